#pragma once

#include "base/storeresult.h"

#include <QString>
#include <QStringList>
#include <functional>

// Whether a file exists at `path`: true when it opens for reading, or when opening is refused because
// the file is locked or its permissions deny us; a folder or an absent file gives false.
bool FileExists(const QString &path);

// Where the program looks for its book, and the environment those places are read from.
struct BookPlaces
{
    QString dataHome;          // stands for drive c:\  ($XDG_DATA_HOME, default ~/.local/share)
    QStringList dataDirs;      // each stands for drive d:\  ($XDG_DATA_DIRS, default /usr/local/share:/usr/share)
    QString currentDirectory;  // the process's current directory
    QString programDirectory;  // the folder of the running program

    static BookPlaces fromEnvironment(const QString &programDirectory);

    // Every path to try, in order: the ten fixed places (with d:\ expanded to every data dir), then
    // the program's own folder. Candidate 3 stays the bare relative name "velluna.mdb".
    QStringList candidates() const;
    // The per-user place a read-only book is copied to: the first candidate.
    QString userBookPath() const;
};

// The first candidate that FileExists, or an empty text when there is none.
QString locateBook(const BookPlaces &places);

// A book in a folder the reader cannot write is copied to the per-user place (once: an existing copy
// there is used as it is) so that notes can be saved. Gives the path to open, or a failure naming
// both paths (then `path` is still the found book, which can be read but not written).
struct WritableBook
{
    QString path;
    bool copied = false;
    StoreResult result;
};
WritableBook ensureWritableBook(const QString &foundPath, const BookPlaces &places,
                                const std::function<bool(const QString &folder)> &canWriteFolder);
// Whether a file can be made in the folder, found by making and removing one: permission bits do
// not tell (root ignores them, and so does a read-only mount).
bool canWriteFolder(const QString &folder);
