#pragma once

#include "settings/bookmarktable.h"
#include "settings/displaysettings.h"
#include "store/storeresult.h"

#include <QString>
#include <optional>

class SettingsStore;

// What a first start offers the feast wizard; the trailing blank is for the reader to add the place.
QString defaultCommunityName();

// Fills the record, the community name and the bookmark table from the store. A value that is missing,
// does not convert or lies outside its field's range gives that field's default, so start-up goes on.
void LoadSettings(const SettingsStore &store, DisplaySettings &display, QString &communityName,
                  BookmarkTable &bookmarks);

// Writes every key at once, unchanged values and free bookmark slots included.
StoreResult SaveSettings(SettingsStore &store, const DisplaySettings &display, const QString &communityName,
                         const BookmarkTable &bookmarks);

// The bookmarks alone, the moment they change, so that a bookmark outlives a program that is killed.
StoreResult SaveBookmarks(SettingsStore &store, const BookmarkTable &bookmarks);

// The feast wizard keeps the community name the moment the reader leaves its first step.
StoreResult SaveCommunityName(SettingsStore &store, const QString &communityName);

// Reopening where the reader left off: whether the program does (true when never set), and the ID of
// the first section of the page shown at the last close (nothing when missing or not a whole number;
// whether the book holds it is for the caller to find out).
bool LoadReopenAtLastPage(const SettingsStore &store);
std::optional<qint64> LoadLastSectionID(const SettingsStore &store);
StoreResult SaveReopenAtLastPage(SettingsStore &store, bool reopen);
StoreResult SaveLastSectionID(SettingsStore &store, qint64 id);
