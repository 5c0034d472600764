#pragma once

#include "notes/notesmerge.h"
#include "store/booklock.h"
#include "base/storeresult.h"

#include <QString>

// The notes of a book to and from a Markdown notes file, for backups and for another copy of the book:
// what makebook --export-notes and --import-notes do.
namespace NotesExchange {

// Every note of the book as the file `outPath`, in the form its extension asks for (NotesExport), written
// whole or not at all. HTML, ODT and PDF need a QGuiApplication.
StoreResult exportNotes(const QString &bookPath, const QString &outPath);

// Merges the notes file `inPath` into the book (NotesMerge), in one transaction. Nothing is written
// when the file cannot be read whole, or while a running reader holds the book: its lock, the one
// every reader takes, is held here until the merge is in.
StoreResult importNotes(const QString &bookPath, const QString &inPath, MergePlan &plan,
                        const QString &lockFolder = BookLock::defaultFolder());

} // namespace NotesExchange
