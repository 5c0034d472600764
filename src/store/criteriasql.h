#pragma once

#include "criteria.h"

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

SqlCondition sqlCondition(const Criteria &criteria);
// Terms joined as written: SQL's AND binds before OR, as the query language's does.
SqlCondition sqlCondition(const Query &query);
