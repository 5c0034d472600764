#pragma once

#include "booksection.h"
#include "criteriasql.h"
#include "textindex.h"
#include "wordquery.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

struct sqlite3;

// The book's word index, for Find All's Word forms and Best matches first: every body folded the
// forgiving way (plainfold.h) and cut into words by FTS5's porter tokenizer over unicode61
// (tblMainWordIndex, contentless, rowid = ID, with positions for phrases and NEAR), and the distinct
// words as written with the number of sections holding each (tblMainWords), for "did you mean".
// Triggers mark it out of step when anything writes a body; it is built again in chunks in the
// background after the search index, exactly as that one is, and never used while out of step.
namespace WordIndex {

// Bumped whenever the folding, the tokenizer or the tables change.
inline constexpr int version = 1;

// The index's tables on a new, empty book, in step.
StoreResult create(sqlite3 *db);

bool isCurrent(sqlite3 *db);
bool needsBuilding(sqlite3 *db);

// One chunk of the build in a write transaction of its own; the same contract as TextIndex::buildSome.
TextIndex::BuildProgress buildSome(sqlite3 *db, std::chrono::milliseconds budget,
                                   const std::atomic<bool> *cancelled = nullptr);

// Inside the caller's transaction, after its insert into tblMain: an index in step before it takes the
// new sections and is marked in step again.
void sectionsInserted(sqlite3 *db, const std::vector<BookSection> &sections, bool wasCurrent);

// The sections the index says hold every term of `query`; withinSlice: only the rowids from parameter
// ?1 to ?2, a walk's slice.
SqlCondition candidates(const WordQuery &query, bool withinSlice = false);

} // namespace WordIndex
