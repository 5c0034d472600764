#pragma once

#include "settings/bookmarktable.h"
#include "settings/displaysettings.h"
#include "settings/loadsavesettings.h"
#include "settings/settingsstore.h"

#include <QString>
#include <QStringList>
#include <array>

// What every window of one run shares. Owned by main() and handed on by reference; there are no globals.
// The state of reading itself (the page, the query in force) belongs to the reading session, not here.
struct Session
{
    SettingsStore settings; // where the display settings, community name and bookmarks persist
    DisplayModel display; // observed: a change is put in force by its observers
    QString CommunityName = defaultCommunityName();
    BookmarkTable bookmarks;
    QString bookGroup = bookmarksGroupFor({}); // where what is the open book's own is kept: bookmarks, the last page
    static constexpr int feastCount = 19;
    std::array<QString, feastCount + 1> FeastNames; // 1 to 19; entry 0 unused
    std::array<QString, feastCount + 1> FeastDates; // an English month name, a blank and the day, no year
    std::array<QString, 7> SavedQueryTerms;
    QStringList FeastWritings;
};

// The Roman numeral of n (1 to 3999) in capital letters, hundreds first, then tens, then units.
QString romanNumeral(int n);

// Fills the fixed tables (the feasts). The sections and their numerals are the book's own: the reading
// session reads them when it opens the book.
void InitTables(Session &session);
