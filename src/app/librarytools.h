#pragma once

#include "common/roomcontext.h"
#include "settings/recentbooks.h"
#include "store/booklocator.h"

#include <QObject>
#include <QString>

class BookmarkTools;
class PlaceTools;
class SingleReader;

// The reader's library: File, Open Book (and a book file dropped on the window), Recent Books and New Book
// from File. A book opens in this window: the note being typed is saved first, the rooms' windows close,
// the new book's bookmarks, last page and settings group are used, and this reader's lock moves to it. A
// book another reader holds brings that reader to the front instead; a file that is no book is refused
// by name, and the book open stays.
class LibraryTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryTools)

public:
    LibraryTools(const RoomContext &room, BookmarkTools &bookmarks, PlaceTools &places, SingleReader &single,
                 BookPlaces bookPlaces, QObject *parent = nullptr);

    // The book at `path` in this window; false, after a message (none when another reader has it or the
    // reader declines), when the book open stays.
    bool openBook(const QString &path);
    // The book open goes first in Recent Books (at start, and after every switch).
    void rememberOpenBook();
    // File, New Book from File...: the file, where to save the book, the progress; then the book opens.
    void makeBookFromFile();

    QList<RecentBook> recentBooks() const;

private:
    void chooseBook();
    void fillRecentMenu();
    void openRecent(const RecentBook &book);
    void closeRoomWindows();

    RoomContext m_room;
    BookmarkTools &m_bookmarks;
    PlaceTools &m_places;
    SingleReader &m_single;
    BookPlaces m_bookPlaces;
};
