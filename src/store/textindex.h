#pragma once

#include "booksection.h"
#include "criteriasql.h"
#include "storeresult.h"

#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

// The book's search index: the trigrams of every body and every note, folded as the LIKE matcher
// folds them, kept in FTS5 tables beside tblMain, with indexes on page and on ID so that page seeks
// and listing the sections do not read every text. It only ever narrows a search to candidates; the
// LIKE matcher still decides each one, so a search answers exactly as the plain scan does.
//
// Triggers mark the index out of step whenever anything else writes tblMain; the store's own writes
// bring it back in step in the same transaction. An index out of step is never used, and is built
// again the next time the book is opened where the file is writable.
namespace TextIndex {

// Bumped whenever the folding or the tables change, so older indexes are built again.
inline constexpr int version = 1;

// Builds the index when the book lacks it or it is out of step; a connection that cannot write, or
// an engine without FTS5, leaves the book as it is (searches then scan). No row of tblMain changes.
StoreResult ensure(sqlite3 *db);

// The index's tables on a new, empty book.
StoreResult create(sqlite3 *db);

// True when the index is there and in step with tblMain.
bool isCurrent(sqlite3 *db);

// Inside the caller's transaction, after its write to tblMain: when the index was in step before
// that write (`wasCurrent`), the index takes the change and is marked in step again.
void sectionsInserted(sqlite3 *db, const std::vector<BookSection> &sections, bool wasCurrent);
void noteWritten(sqlite3 *db, qint64 id, const QVariant &note, bool wasCurrent);

// The condition that picks out the candidates for a LIKE criterion on body or note: the sections
// whose text holds every trigram of the pattern's plain runs. Nothing when the criterion is of
// another kind or the pattern has no run of three characters the index can look for.
std::optional<SqlCondition> candidates(const Criteria &criteria);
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
