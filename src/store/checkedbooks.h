#pragma once

#include "bookoutline.h"
#include "bookstamp.h"

#include <QString>
#include <optional>

// The books this user's program has checked whole and found sound, each with the stamp the file had
// then, kept between runs in a small state file of the user's (never in the book, never in the
// settings), so that a book is read through only when it is new here or has changed since.
//
// A state file that is missing, unreadable or not what this class writes means "not checked": the
// price of losing it is one more check. The store's own writes carry the record forward (ownWrite),
// so writing a note does not make the next start check the book again. The record also keeps what is
// known of the book's sections (BookOutline::Facts): they hold for as long as the stamp does.
class CheckedBooks
{
public:
    // $XDG_STATE_HOME/velluna/checked-books.json, with ~/.local/state where XDG_STATE_HOME is unset
    // or not an absolute path.
    static QString stateFile();

    // True when the book at `canonicalPath` stands exactly as it did when it was last found sound.
    static bool isSound(const QString &canonicalPath, const BookStamp &stamp);
    // After a whole check that found the book sound; written to the state file at once.
    static void rememberSound(const QString &canonicalPath, const BookStamp &stamp);
    // After a committed write of this program's own that found the file at `before` and left it at
    // `after`: when `before` is what was found sound, `after` is now; otherwise the record is dropped.
    // Kept in memory until save().
    static void ownWrite(const QString &canonicalPath, const BookStamp &before, const BookStamp &after);
    // The facts of the book's sections kept for it as it stood at `stamp`; none when none were kept
    // then or the book has changed since.
    static std::optional<BookOutline::Facts> outlineFacts(const QString &canonicalPath, const BookStamp &stamp);
    // Keeps the facts read of the book as it stands at `stamp`: with its record when that is of the same
    // stamp (written with the next save()), else until the book is found sound at that stamp.
    static void rememberOutline(const QString &canonicalPath, const BookStamp &stamp, const BookOutline::Facts &facts);
    // Drops the record of a path that no longer names the book it was kept for (a temporary file renamed
    // or removed), so that it cannot push out a real book's record; written to the state file at once.
    static void forget(const QString &canonicalPath);
    // Writes what own writes changed since the state file was last written; nothing when nothing did.
    static void save();
};
