#pragma once

#include "import/jetdatabase.h"
#include "store/booksection.h"
#include "base/storeresult.h"

#include <QString>
#include <cstddef>
#include <vector>

// Reads the book of the earlier Windows edition from its Access file: the table tblMain and its five fields,
// found by name in any column order and letter case; other columns and tables are left alone. The sections come
// in book order (ascending ID), with Null, empty and blank texts kept apart and every character kept.
class JetBookReader
{
public:
    // On failure there are no sections, and the result is a clause that names what is missing or wrong,
    // such as "it has no table tblMain (its only table is Contacts)".
    static StoreResult read(const QString &path, std::vector<BookSection> *sections,
                            std::size_t readSize = JetDatabase::defaultReadSize);
};
