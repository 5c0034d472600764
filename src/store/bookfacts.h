#pragma once

#include "base/storeresult.h"

#include <QString>

class BookConnection;

// What is known of a book as a whole, kept in a table of its own beside tblMain (name, value rows), so
// that tblMain keeps its five fields and an older reader, which knows nothing of it, reads the book as ever.
namespace BookFacts {
inline constexpr const char *tableName = "tblBookFacts";
inline constexpr const char *titleFact = "title";

// The title of the sample book, which the book found without a name has when its file says none.
inline constexpr const char *sampleTitle = "Lumivane: Study Tool";

// Puts the title into a book being made (the table too, when it has none). Only the book writer calls it.
StoreResult writeTitle(const BookConnection &book, const QString &title);

// The title the book file holds, its blanks run together; empty when it holds none, or cannot be read.
QString storedTitle(const BookConnection &book);

// The title a reader sees: the stored one, else the file's name without its extension, where the
// book file of the sample's name (velluna.mdb) is the sample itself, as it was before books had titles.
QString titleFor(const QString &stored, const QString &path);
QString titleOf(const BookConnection &book);
}
