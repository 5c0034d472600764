#pragma once

#include "criteria.h"
#include "base/storeresult.h"

#include <QString>
#include <QVariantList>

// A WHERE condition built by the store: SQL text from our own column names only, with every operand
// the reader typed held apart as a bound parameter.
struct SqlCondition
{
    QString sql;            // empty: no condition (the whole table)
    QVariantList parameters; // bound in order to the condition's '?' marks

    bool isEmpty() const { return sql.isEmpty(); }
};

// With `useIndex`, a LIKE on body or note first narrows the rows to the search index's candidates
// (where the pattern allows it); the LIKE function still decides every one of them.
SqlCondition sqlCondition(const Criteria &criteria, bool useIndex = false);
// Terms joined as written: SQL's AND binds before OR, as the query language's does.
SqlCondition sqlCondition(const Query &query, bool useIndex = false);

// A malformed LIKE pattern is refused before the engine runs, so that the answer never depends on whether
// the engine happened to reach a row to try it on. Nothing for a criterion of another kind.
StoreResult checkLikePattern(const Criteria &criteria);
