#pragma once

#include "store/booklocator.h"

#include <functional>

class BookConnection;
class ReadingSession;
class UiServices;

// Finds the book where the reader looks for it, checks it is one (converting a book of the earlier
// Windows edition once the reader agrees), makes a copy the reader can write notes to when the one found
// cannot be written, and gives it to the reading session. False, after a message, when the program must
// end: no book, a file that is no book, or a conversion that failed.
//
// With a claim, each book is claimed before anything reads or writes it; when another reader has it,
// `handedOver` is set and LoadDataBase gives false without a message of its own (`take` says what it must).
struct BookClaim
{
    std::function<bool(const QString &path)> take;
    bool handedOver = false;
};
bool LoadDataBase(const BookPlaces &places, UiServices &ui, ReadingSession &reading, BookClaim *claim = nullptr);

// The book named on the command line, claimed and checked as LoadDataBase claims and checks the one it
// finds, and given to the reading session where it is: a named book is never copied, so one whose folder
// cannot be written is refused by name with the reason. False, after a message (none when handed over),
// when the program must end.
bool loadNamedBook(const QString &path, UiServices &ui, ReadingSession &reading, BookClaim *claim = nullptr,
                   const std::function<bool(const QString &folder)> &canWrite = canWriteFolder);

// A book the reader chose in the window (Open Book, Recent Books, a drop), checked on `probe` as
// loadNamedBook checks one, an Access book offered for conversion. False after a message naming it (none
// when the reader declines a conversion); the book open stays open.
bool checkChosenBook(const QString &path, UiServices &ui, BookConnection &probe,
                     const std::function<bool(const QString &folder)> &canWrite = canWriteFolder);

// The canonical path whose group of the settings file keeps a named book's bookmarks: empty for no
// name, and for the very book the places lead to, whose bookmarks are the default book's.
QString ownBookmarksPath(const QString &namedBook, const BookPlaces &places);

// Opens the whole book on its first page; false, after a message, when it cannot be read.
bool openBook(UiServices &ui, ReadingSession &reading);
