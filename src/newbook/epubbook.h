#pragma once

#include "importedbook.h"

#include <QString>

// An EPUB (2 or 3) read as a book: its documents in spine order, the title from dc:title, pages from the
// book's page list (the EPUB 3 navigation document's, else the EPUB 2 NCX's) when it has one. The archive
// is read through BoundedZip, in memory; a protected, damaged or incomplete EPUB is refused by name.
namespace EpubBook {

ImportOutcome read(const QString &path, ImportedBook *book, const ImportProgress &progress = {});

} // namespace EpubBook
