#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3;

// What tells one state of a book file from another without reading the book: the file system's size,
// times and identity of the file, and the change counter and page count SQLite keeps in its header.
// Any write through SQLite moves the counter; a write past SQLite moves the status change time, which
// no program can set back the way it can set back the modification time.
struct BookStamp
{
    qint64 size = -1;
    qint64 modified = 0;      // nanoseconds since the epoch where the system keeps them, else milliseconds
    qint64 statusChanged = 0; // the same for the status change time (ctime)
    quint64 device = 0;
    quint64 inode = 0;
    quint32 changeCounter = 0;
    quint32 pageCount = 0;    // as the header says; 0 when the header does not vouch for it
    quint32 pageSize = 0;

    bool isValid() const { return size >= 0 && pageSize > 0; }
    // A book at rest is its pages and nothing else: a file cut short or grown past them is not.
    bool pagesFillFile() const { return pageCount > 0 && qint64(pageCount) * pageSize == size; }

    friend bool operator==(const BookStamp &, const BookStamp &) = default;

    // The stamp of the book open on `db` at `path`. The caller holds at least a read lock on it, so that
    // no writer changes the file while it is taken. Invalid when the header cannot be read.
    static BookStamp of(sqlite3 *db, const QString &path);
};
