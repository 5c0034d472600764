#pragma once

#include "bookmarks/bookmarkslot.h"
#include "bookmarks/bookmarktools.h"
#include "support/readingfixture.h"

#include <QAction>
#include <QStringList>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(BookmarkSlot)
Q_DECLARE_METATYPE(BookmarkTable)

// A table whose filled 0, 1, 2 ... hold `filled`; every other slot holds empty texts, as at a first start.
inline BookmarkTable tableOf(const std::vector<BookmarkSlot> &filled)
{
    BookmarkTable table;
    for (std::size_t k = 0; k < filled.size(); ++k)
        BookmarkSlots::setSlot(table, static_cast<int>(k), filled[k]);
    return table;
}

// A bookmark on section n of pagedRows().
inline BookmarkSlot bookmarkOn(int n, const QString &text)
{
    return {text, romanNumeral(n), QString::number(3 + (n - 1) / 2), QString::number(n)};
}

// A reading session on a fixture book with the bookmark room attached to a table already loaded, as
// start-up has it: settings first, then the room, then the book.
struct BookmarkReader
{
    explicit BookmarkReader(const std::vector<TestRow> &rows, const BookmarkTable &table = {}, int perPage = 1)
        : reader(rows, perPage)
    {
        reader.session.bookmarks = table;
        tools = std::make_unique<BookmarkTools>(reader.room());
    }

    bool start() { return reader.start(); }
    TestShell &window() { return reader.shell; }
    BookmarkTable &table() { return reader.session.bookmarks; }
    // The BookMark menu's items by their index: 0 add, 1 edit, 3 to 11 the bookmarks of slots 0 to 8.
    QAction *item(int index)
    {
        if (index == 0)
            return reader.item(MenuAction::AddBookmark);
        if (index == 1)
            return reader.item(MenuAction::EditBookmarks);
        return reader.item(MenuAction::Bookmark, index - 3);
    }
    qint64 currentId() const { return reader.currentId(); }
    bool goTo(qint64 id) { return reader.goTo(id); }

    // The captions of the bookmark items the menu shows, in menu order.
    QStringList shownBookmarks()
    {
        QStringList captions;
        for (int i = 3; i <= 11; ++i) {
            if (item(i)->isVisible())
                captions << item(i)->text();
        }
        return captions;
    }

    Reading reader;
    std::unique_ptr<BookmarkTools> tools;
};
