#pragma once

#include "bookassembler.h"
#include "base/storeresult.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// One XHTML document of an EPUB read as a book's text: h1 to h3 start sections, blocks become paragraphs,
// a line break stays one, a list item starts with a bullet or its number, a block quote is indented, and
// every other piece of markup is dropped to its text. Read by a pull parser with a stack of its own, so
// markup nested however deep is read without recursion; entities expand within Qt's limit.
namespace XhtmlText {

// Where the book's page list puts a page in this document: by the id of an element, or "" for its start.
using PageTargets = QHash<QString, qint64>;

// The failure says what the document is ("not well-formed XML (line 3: ...)"), for a message naming it.
StoreResult read(const QByteArray &xhtml, const PageTargets &pages, BookAssembler &book);

} // namespace XhtmlText
