#pragma once

#include "importedbook.h"

#include <QString>
#include <QStringList>
#include <optional>

// Making a book from a file of another kind, as makebook --from-epub and the window's New Book from File
// both do: the file read whole and checked first, then the book written through NewBookFile, so that a
// refused file or a stop leaves nothing behind.
namespace BookImport {

enum class Kind { Epub, Markdown, Text };

// By the file's extension (.epub; .md or .markdown; .txt), none for another.
std::optional<Kind> kindOf(const QString &path);

ImportOutcome read(Kind kind, const QString &path, ImportedBook *book, const ImportProgress &progress = {});

// Reads `in` and writes the book `out`, replacing a file there only once the new book is complete (the
// caller has asked). `notices` gets what the reader should be told about how the book was made.
ImportOutcome make(Kind kind, const QString &in, const QString &out, QStringList *notices = nullptr,
                   const ImportProgress &progress = {});

} // namespace BookImport
