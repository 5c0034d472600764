#pragma once

#include "bookmarks/bookmarkslot.h"
#include "bookmarks/bookmarktools.h"
#include "reader/readerfixture.h"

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

// A main window on a fixture book with the bookmark tools attached to a table already loaded, as
// start-up has it: settings first, then the tools, then the window's load.
struct BookmarkReader
{
    explicit BookmarkReader(const std::vector<TestRow> &rows, const BookmarkTable &table = {}, int perPage = 1)
        : reader(rows, perPage)
    {
        reader.session.bookmarks = table;
        tools = std::make_unique<BookmarkTools>(*reader.window);
    }

    bool start() { return reader.start(); }
    MainWindow &window() const { return *reader.window; }
    BookmarkTable &table() { return reader.session.bookmarks; }
    QAction *item(int index) const
    {
        return reader.window->findChild<QAction *>(QStringLiteral("mnuBookMark_%1").arg(index));
    }
    qint64 currentId() const { return reader.window->datMain().field(BookField::Id).toLongLong(); }

    // The captions of the bookmark items the menu shows, in menu order.
    QStringList shownBookmarks() const
    {
        QStringList captions;
        for (int i = 3; i <= 11; ++i) {
            if (item(i)->isVisible())
                captions << item(i)->text();
        }
        return captions;
    }

    Reader reader;
    std::unique_ptr<BookmarkTools> tools;
};
