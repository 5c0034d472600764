#pragma once

// The one table of a book file. Book order is ascending ID; the reader only ever writes `note`.
namespace BookSchema {
inline constexpr const char *tableName = "tblMain";
inline constexpr const char *createTable =
    "CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, roman TEXT, page INTEGER NOT NULL, "
    "body TEXT, note TEXT)";
inline constexpr const char *fileName = "velluna.mdb";
inline constexpr int maxSectionId = 32767; // IDs must fit a 16-bit signed integer
}
