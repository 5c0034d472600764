#pragma once

#include "settings/bookmarktable.h"
#include "settings/displaysettings.h"
#include "store/storeresult.h"

#include <QString>

class SettingsStore;

// What a first start offers the feast wizard; the trailing blank is for the reader to add the place.
QString defaultCommunityName();

// Said before LoadSettings reads: a settings path that holds no regular file (a pipe, a folder ...) gives a
// message naming it, and nothing is then read from it or saved to it for the rest of the run.
StoreResult CheckSettingsFile(SettingsStore &store);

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
