#pragma once

#include "bookassembler.h"
#include "importedbook.h"

#include <QByteArray>
#include <QString>

// A Markdown file read as a book through md4c: '#', '##' and '###' headings start sections, emphasis and
// links are kept as their text, list items and block quotes read as in the EPUB reader, images and raw
// HTML are dropped. Pages fall every BookAssembler::charactersPerPage characters.
namespace MarkdownBook {

ImportOutcome read(const QString &path, ImportedBook *book);

// The same over text already in memory (UTF-8, checked by the caller).
void readText(const QByteArray &utf8, BookAssembler &book);

} // namespace MarkdownBook
