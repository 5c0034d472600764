#pragma once

#include <QString>
#include <QStringList>
#include <span>

struct sqlite3;

// Every object the store writes into a book, by type, name and the SQL it is made with, in one list.
// Whatever else a book's schema holds is the book's own: a trigger or a view of its own that touches one
// of these objects, or that takes one of their names, could change or hide the reader's notes when the
// reader writes, so such a book is opened for reading only.
//
// A feature that adds a table, an index or a trigger to books puts its SQL here as a constant, makes
// the object with that constant, and adds a row to the list in bookobjects.cpp (and a row for every
// form an earlier version wrote, so that books made then still open as they did).
namespace BookObjects {

// The SQL of the search index (TextIndex).
inline constexpr const char *bodyIndex =
    "CREATE VIRTUAL TABLE tblMainBodyIndex USING fts5(body, content='', detail=none, "
    "tokenize='trigram case_sensitive 1')";
// Notes change, so this one keeps its (folded) text and a row can be taken out by its ID.
inline constexpr const char *noteIndex =
    "CREATE VIRTUAL TABLE tblMainNoteIndex USING fts5(note, detail=none, tokenize='trigram case_sensitive 1')";
// merged: the build has finished merging the index's segments (searches use it before that).
inline constexpr const char *indexState =
    "CREATE TABLE tblMainIndexState (version INTEGER NOT NULL, inStep INTEGER NOT NULL, builtTo INTEGER, "
    "merged INTEGER NOT NULL DEFAULT 1)";
inline constexpr const char *indexInsertTrigger =
    "CREATE TRIGGER tblMainIndexInsert AFTER INSERT ON tblMain "
    "BEGIN UPDATE tblMainIndexState SET inStep = 0, builtTo = NULL; END";
inline constexpr const char *indexDeleteTrigger =
    "CREATE TRIGGER tblMainIndexDelete AFTER DELETE ON tblMain "
    "BEGIN UPDATE tblMainIndexState SET inStep = 0, builtTo = NULL; END";
inline constexpr const char *indexUpdateTrigger =
    "CREATE TRIGGER tblMainIndexUpdate AFTER UPDATE OF ID, body, note ON tblMain "
    "BEGIN UPDATE tblMainIndexState SET inStep = 0, builtTo = NULL; END";
inline constexpr const char *pageOrdering = "CREATE INDEX IF NOT EXISTS tblMainPage ON tblMain(page)";
// Listing the sections in book order, and their numerals for the section list, reads this instead of
// every text.
inline constexpr const char *numeralsOrdering = "CREATE INDEX IF NOT EXISTS tblMainNumerals ON tblMain(ID, roman)";
// Every version of every note (NoteHistory), made by the first note write that keeps one.
inline constexpr const char *noteVersions =
    "CREATE TABLE IF NOT EXISTS tblNoteVersions (versionId INTEGER PRIMARY KEY, sectionId INTEGER NOT NULL, "
    "passageId INTEGER, startedAt INTEGER, savedAt INTEGER, cause TEXT NOT NULL, note TEXT)";
inline constexpr const char *noteVersionsOrdering =
    "CREATE INDEX IF NOT EXISTS tblNoteVersionsNote ON tblNoteVersions(sectionId, passageId, versionId)";

// The SQL of the word index (WordIndex): the words of every body, folded and stemmed, for Find All's
// word forms; the book's words as written, for "did you mean"; its state, and the triggers that put
// it out of step when a body is written.
inline constexpr const char *wordIndex =
    "CREATE VIRTUAL TABLE tblMainWordIndex USING fts5(body, content='', "
    "tokenize='porter unicode61 remove_diacritics 2')";
inline constexpr const char *wordList =
    "CREATE TABLE tblMainWords (word TEXT PRIMARY KEY, sections INTEGER NOT NULL) WITHOUT ROWID";
inline constexpr const char *wordIndexState =
    "CREATE TABLE tblMainWordIndexState (version INTEGER NOT NULL, inStep INTEGER NOT NULL, builtTo INTEGER)";
inline constexpr const char *wordIndexInsertTrigger =
    "CREATE TRIGGER tblMainWordIndexInsert AFTER INSERT ON tblMain "
    "BEGIN UPDATE tblMainWordIndexState SET inStep = 0, builtTo = NULL; END";
inline constexpr const char *wordIndexDeleteTrigger =
    "CREATE TRIGGER tblMainWordIndexDelete AFTER DELETE ON tblMain "
    "BEGIN UPDATE tblMainWordIndexState SET inStep = 0, builtTo = NULL; END";
inline constexpr const char *wordIndexUpdateTrigger =
    "CREATE TRIGGER tblMainWordIndexUpdate AFTER UPDATE OF ID, body ON tblMain "
    "BEGIN UPDATE tblMainWordIndexState SET inStep = 0, builtTo = NULL; END";

// The reader's highlights: one row a passage (its ID stays its own), one row for each section it covers.
inline constexpr const char *highlightTable =
    "CREATE TABLE IF NOT EXISTS tblMainHighlight (ID INTEGER PRIMARY KEY, colour INTEGER NOT NULL, note TEXT, "
    "made TEXT NOT NULL, changed TEXT NOT NULL)";
inline constexpr const char *highlightPieceTable =
    "CREATE TABLE IF NOT EXISTS tblMainHighlightPiece (highlight INTEGER NOT NULL, piece INTEGER NOT NULL, "
    "sectionId INTEGER NOT NULL, startAt INTEGER NOT NULL, endAt INTEGER NOT NULL, quote TEXT NOT NULL, "
    "found INTEGER NOT NULL DEFAULT 1, PRIMARY KEY (highlight, piece))";
// A page reads the highlights of its sections only.
inline constexpr const char *highlightPlaceIndex =
    "CREATE INDEX IF NOT EXISTS tblMainHighlightPlace ON tblMainHighlightPiece(sectionId)";
// The book's facts (BookFacts): its title, one row a fact.
inline constexpr const char *bookFacts =
    "CREATE TABLE IF NOT EXISTS tblBookFacts (name TEXT PRIMARY KEY NOT NULL, value TEXT)";

// One object of ours. `sql` is how it is made; a null `sql` is an object whose SQL the engine writes
// itself (the search index's own tables), known by its type and name only. tblMain is ours by name
// too: its fields are checked apart, since other programs make it in forms of their own.
struct Object
{
    const char *type; // as sqlite_master says it: "table", "index" or "trigger"
    const char *name;
    const char *sql;
};

std::span<const Object> all();

// What a book's schema holds beyond our own objects that could reach them. Empty for a book that
// may be written.
struct Inspection
{
    QStringList found; // each a phrase: "the trigger tblMainTidy on tblMain"
    QString error;     // the schema could not be read
    bool isClean() const { return found.isEmpty() && error.isEmpty(); }
};

// Reads the schema only (sqlite_master), never the sections.
Inspection inspect(sqlite3 *db);

// The message a book opened for reading only is shown with, naming the file and what was found, then
// cleanBook().
QString readOnlyMessage(const QString &path, const QStringList &found);
// How to make a clean book of it, notes and all.
QString cleanBook(const QString &path);
// Why a write to such a book is refused, as the cause of a failed save.
QString readOnlyCause(const QStringList &found);

} // namespace BookObjects
