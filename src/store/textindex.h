#pragma once

#include "booksection.h"
#include "criteriasql.h"
#include "base/storeresult.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

struct sqlite3;

// The book's search index: the trigrams of every body and every note, folded the forgiving way
// (plainfold.h: marks, case, apostrophes, dashes), which keeps whatever the LIKE matcher takes for one
// letter alike, in FTS5 tables beside tblMain, with indexes on page and on ID so that page seeks and
// listing the sections do not read every text. It only ever narrows a search to candidates; the
// LIKE matcher still decides each one, so a search answers exactly as the plain scan does.
//
// Triggers mark the index out of step whenever anything else writes tblMain; the store's own writes
// bring it back in step in the same transaction. An index out of step is never used. It is built
// again in chunks (buildSome, run by TextIndexBuilder in the background), each chunk a transaction of
// its own that records how far the build has come, so that a build cut short by a kill goes on from
// there and a note saved meanwhile waits for one chunk at most. The triggers also throw away that
// progress, so a section another program changes under a half-built index is never missed.
namespace TextIndex {

// Bumped whenever the folding or the tables change, so older indexes are built again.
inline constexpr int version = 3;

// The index's tables on a new, empty book.
StoreResult create(sqlite3 *db);

// True when the index is there and in step with tblMain.
bool isCurrent(sqlite3 *db);
// True while a build has work left: the index out of step, its segments not yet merged, or the page
// and ID indexes missing.
bool needsBuilding(sqlite3 *db);

// Where the index stands, read inside a write transaction before the write it is to follow.
struct State
{
    bool current = false;
    // While a build is under way: every section up to this ID is in the index.
    std::optional<qint64> builtTo;
};
State state(sqlite3 *db);

// Inside the caller's transaction, after its write to tblMain, with the state read before that
// write: an index in step takes the change and is marked in step again; a build under way takes it
// for the sections it has passed and keeps its place (it reads the others itself later).
void sectionsInserted(sqlite3 *db, const std::vector<BookSection> &sections, const State &before);
void noteWritten(sqlite3 *db, qint64 id, const QVariant &note, const State &before);

struct BuildProgress
{
    StoreResult result;    // a failure ends the build; the book keeps what the chunks before committed
    bool inStep = false;   // searches use the index from now on
    bool finished = false; // nothing is left to do (the segments are merged too)
    qint64 done = 0;       // sections in the index
    qint64 total = 0;      // sections in the book
};
// One chunk of the build, in a write transaction of its own (WriteTransaction): as many sections as
// `budget` allows (at least one, at most about 12 ms of them), or until `cancelled` is set, and a
// bounded step of merging; once in step, chunks merge what is left. Adding the page index and the ID
// index a book lacks is a chunk each, the chunks that may take longer (each reads the table once).
BuildProgress buildSome(sqlite3 *db, std::chrono::milliseconds budget, const std::atomic<bool> *cancelled = nullptr);
// The whole build at once, for tools: builds when the index is missing or out of step; a
// connection that cannot write, or an engine without FTS5, leaves the book as it is.
StoreResult ensure(sqlite3 *db);

// The condition that picks out the candidates for a LIKE criterion on body or note: the sections
// whose text holds every trigram of the pattern's plain runs. Nothing when the criterion is of
// another kind or the pattern has no run of three characters the index can look for.
// A walk shared out by slices reads the candidates once instead (candidateRowids).
std::optional<SqlCondition> candidates(const Criteria &criteria);
// The index search alone behind candidates(criteria): "SELECT rowid ... ORDER BY rowid" and its
// parameter, for a walk that reads the candidates once and then shares them out.
std::optional<SqlCondition> candidateRowids(const Criteria &criteria);
// The same for a whole query on body, as one index search, so that each candidate is read once
// however many terms the query has. Nothing when some AND group of it has no term to look for.
std::optional<SqlCondition> candidates(const Query &query);

// The FTS5 expression for a pattern's runs, or nothing when no trigram can be taken from them.
std::optional<QString> matchExpression(const std::vector<std::u16string> &runs);
// The distinct trigrams of the runs the index can look for, in order, at most a few dozen.
std::vector<std::u16string> trigrams(const std::vector<std::u16string> &runs);

// Makes the index's term counts readable on this connection, for candidateShare().
void attachVocabulary(sqlite3 *db);
// About what share of the book the index would leave as candidates for `query` (0 to 1), from how
// many sections hold each trigram. Near 1 the index only adds its own cost to a scan that must read
// nearly every text anyway, so the store then scans.
double candidateShare(sqlite3 *db, const Query &query);
// Above this share the store scans instead of asking the index.
inline constexpr double scanShare = 0.5;

QString folded(QStringView text);

} // namespace TextIndex
