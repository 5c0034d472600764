#pragma once

// The one table of a book file. Book order is ascending ID; the reader only ever writes `note`.
namespace BookSchema {
inline constexpr const char *tableName = "tblMain";
inline constexpr const char *createTable =
    "CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, roman TEXT, page INTEGER NOT NULL, "
    "body TEXT, note TEXT)";
inline constexpr const char *fileName = "velluna.mdb";
// Set before the first table. Sections of a few kilobytes fill pages of 32 KB well (pages of 4 KB
// hold one each, a quarter empty), and a search that reads every text reads a tenth as many pages:
// at the limit book a two-letter Find took 67 ms with 4 KB pages and 31 ms with these.
inline constexpr const char *pageSize = "PRAGMA page_size = 32768";
inline constexpr int maxSectionId = 32767; // IDs must fit a 16-bit signed integer
// The longest text (and row) the store reads or writes, in bytes: a section or a note is a few
// kilobytes, and a page of longer text would take the window minutes and gigabytes to lay out.
inline constexpr int textLimit = 16 * 1024 * 1024;
}
