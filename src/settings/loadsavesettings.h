#pragma once

#include "settings/bookmarktable.h"
#include "settings/displaysettings.h"
#include "base/storeresult.h"

#include <QString>
#include <QStringList>
#include <optional>

class SettingsStore;

// What a first start offers the feast wizard; the trailing blank is for the reader to add the place.
QString defaultCommunityName();

// Said before LoadSettings reads: a settings path that holds no regular file (a pipe, a folder ...) gives a
// message naming it, and nothing is then read from it or saved to it for the rest of the run.
StoreResult CheckSettingsFile(SettingsStore &store);

// The group of the settings file that keeps the bookmarks of the book at `canonicalBookPath`: [Settings]
// for the default book (an empty path), and for any other book a group of its own named after its path,
// so that no book is shown another's bookmarks. The name reads back as itself under the file's
// letter-case-blind group names: every character but small letters, digits and / . _ - is written as
// %XX escapes of its UTF-8 bytes ("/home/ann/KJV.mdb" keeps its bookmarks in [Book /home/ann/%4B%4A%56.mdb]).
QString bookmarksGroupFor(const QString &canonicalBookPath);

// Fills the bookmark table from one group of the store, as LoadSettings does from [Settings].
void LoadBookmarks(const SettingsStore &store, const QString &group, BookmarkTable &bookmarks);

// Fills the record, the community name and the bookmark table from the store. A value that is missing,
// does not convert or lies outside its field's range gives that field's default, so start-up goes on.
void LoadSettings(const SettingsStore &store, DisplaySettings &display, QString &communityName,
                  BookmarkTable &bookmarks);
// The same into the run's display model, whose observers then follow.
void LoadSettings(const SettingsStore &store, DisplayModel &display, QString &communityName, BookmarkTable &bookmarks);

// Writes every key at once, unchanged values and free bookmark slots included; the bookmarks into
// `bookmarksGroup` (see bookmarksGroupFor), everything else into [Settings].
StoreResult SaveSettings(SettingsStore &store, const DisplaySettings &display, const QString &communityName,
                         const BookmarkTable &bookmarks, const QString &bookmarksGroup = bookmarksGroupFor({}));

// The bookmarks alone, the moment they change, so that a bookmark outlives a program that is killed;
// into `bookmarksGroup`, as SaveSettings writes them.
StoreResult SaveBookmarks(SettingsStore &store, const BookmarkTable &bookmarks,
                          const QString &bookmarksGroup = bookmarksGroupFor({}));

// The feast wizard keeps the community name the moment the reader leaves its first step.
StoreResult SaveCommunityName(SettingsStore &store, const QString &communityName);

// Reopening where the reader left off: whether the program does (true when never set), and the ID of
// the first section of the page shown at the last close (nothing when missing or not a whole number;
// whether the book holds it is for the caller to find out). The ID belongs to its book, so it is kept in
// the book's own group, beside its bookmarks.
bool LoadReopenAtLastPage(const SettingsStore &store);
std::optional<qint64> LoadLastSectionID(const SettingsStore &store, const QString &bookGroup = bookmarksGroupFor({}));
StoreResult SaveReopenAtLastPage(SettingsStore &store, bool reopen);
StoreResult SaveLastSectionID(SettingsStore &store, qint64 id, const QString &bookGroup = bookmarksGroupFor({}));

// View, Section Numerals in Text, as the reader last chose it for the book of `bookGroup`; nothing when
// never chosen (or not True or False), so the book's own default holds.
std::optional<bool> LoadNumeralsInText(const SettingsStore &store, const QString &bookGroup);
StoreResult SaveNumeralsInText(SettingsStore &store, bool shown, const QString &bookGroup);

// Find All's choices, kept between runs: how it looks (ignoring accents, by word forms, best matches
// first) and the texts last looked for, newest first.
struct FindAllChoices
{
    static constexpr int historySize = 20;
    bool ignoreAccents = true;
    bool wordForms = false;
    bool bestFirst = false;
    QStringList history;
};
FindAllChoices LoadFindAllChoices(const SettingsStore &store);
StoreResult SaveFindAllChoices(SettingsStore &store, const FindAllChoices &choices);
