#pragma once

#include "bookassembler.h"
#include "importedbook.h"

#include <QByteArray>
#include <QString>

// A plain text file (UTF-8, a byte order mark allowed) read as a book. A text with Markdown headings
// ('#' to '###' at a line's start) has a section per heading, read as Markdown; any other text has its
// paragraphs (blank lines between them, a paragraph's lines joined) grouped into sections of about
// sectionCharacters characters, numbered I, II, III.
namespace PlainTextBook {

inline constexpr int sectionCharacters = BookAssembler::charactersPerPage;
// A file larger than a book can sensibly hold is refused before it is read.
inline constexpr qint64 maxFileBytes = qint64(512) * 1024 * 1024;

ImportOutcome read(const QString &path, ImportedBook *book);

// Reads a text file whole, refusing one that cannot be read, is too large, empty, or not UTF-8, with a
// message naming it as `kind` ("text file", "Markdown file").
ImportOutcome load(const QString &path, const QString &kind, QByteArray *bytes, QString *text);
ImportOutcome holdsNoText(const QString &path, const QString &kind);

// Whether a line is a Markdown heading that starts a section.
bool isHeadingLine(QStringView line);

} // namespace PlainTextBook
