/*
 * Turns criteria and queries into SQL conditions with `?` placeholders and a parameter list in the
 * same order. When the index is allowed and TextIndex offers a condition for candidates, that
 * condition is put in front and the full comparison still follows, so the index narrows the search
 * but does not decide a match. checkLikePattern() reports a pattern that does not compile as a
 * failure with its message.
 */
#include "criteriasql.h"

#include "bookconnection.h"
#include "likepattern.h"
#include "textindex.h"

#include <cmath>

namespace {
// Numbers compare as numbers; a text that is not a whole number can never equal an ID or a page,
// and a NULL operand makes the comparison match nothing.
QVariant integerOperand(const QVariant &operand)
{
    if (!operand.isValid())
        return {};
    switch (operand.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant::fromValue<qint64>(operand.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Kept as a double: 12.5 then equals no whole number, where a cast would make it 12.
        return operand.toDouble();
    default:
        break;
    }
    const QString text = operand.toString().trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return QVariant::fromValue<qint64>(whole);
    const double number = text.toDouble(&ok);
    // Accepts "12.0" and "1.2e1" as 12 and turns "12.5" into Null. The bound lies below 2^63, so
    // the cast cannot overflow.
    if (ok && std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e18)
        return QVariant::fromValue<qint64>(static_cast<qint64>(number));
    return {};
}
}

SqlCondition sqlCondition(const Criteria &criteria, bool useIndex)
{
    const QString column = QLatin1StringView(columnName(criteria.field));
    if (criteria.comparison == Criteria::Comparison::Like) {
        const QVariant pattern = criteria.operand.isValid() ? QVariant(criteria.operand.toString())
                                                            : QVariant();
        SqlCondition like{QLatin1StringView(BookSql::likeFunction) + QLatin1String("(?, ") + column
                              + QLatin1Char(')'),
                          {pattern}};
        if (!useIndex)
            return like;
        std::optional<SqlCondition> candidates = TextIndex::candidates(criteria);
        if (!candidates)
            return like;
        // The candidates' parameters go first because their placeholders do.
        return {QLatin1Char('(') + candidates->sql + QLatin1String(" AND ") + like.sql + QLatin1Char(')'),
                candidates->parameters + like.parameters};
    }
    if (isTextField(criteria.field)) {
        const QVariant text = criteria.operand.isValid() ? QVariant(criteria.operand.toString())
                                                         : QVariant();
        return {column + QLatin1String(" = ? COLLATE ") + QLatin1StringView(BookSql::textCollation),
                {text}};
    }
    return {column + QLatin1String(" = ?"), {integerOperand(criteria.operand)}};
}

SqlCondition sqlCondition(const Query &query, bool useIndex)
{
    // A query of one term is left to the loop below, where the criterion asks for its own
    // candidates.
    if (useIndex && query.terms.size() > 1) {
        if (std::optional<SqlCondition> candidates = TextIndex::candidates(query)) {
            const SqlCondition plain = sqlCondition(query, false);
            // The brackets are needed: without them "c AND a OR b" would let rows matching b past
            // the candidates. The plain part is built without the index so that it is not applied
            // twice.
            return {candidates->sql + QLatin1String(" AND (") + plain.sql + QLatin1Char(')'),
                    candidates->parameters + plain.parameters};
        }
    }
    // Stays empty for a query without terms, so a caller must not put it after WHERE.
    SqlCondition condition;
    // Terms are joined without brackets, which leaves it to SQL to bind AND before OR as Query
    // requires.
    for (std::size_t i = 0; i < query.terms.size(); ++i) {
        const Query::Term &term = query.terms[i];
        if (i > 0)
            condition.sql += term.connector == Query::Connector::And ? QLatin1String(" AND ")
                                                                     : QLatin1String(" OR ");
        const SqlCondition part = sqlCondition(term.criteria, useIndex);
        condition.sql += part.sql;
        condition.parameters += part.parameters;
    }
    return condition;
}

StoreResult checkLikePattern(const Criteria &criteria)
{
    // Equality has no pattern to compile, and a Null pattern is accepted.
    if (criteria.comparison != Criteria::Comparison::Like || !criteria.operand.isValid())
        return {};
    QString error;
    if (!LikePattern::compile(criteria.operand.toString(), &error))
        return StoreResult::failure(error);
    return {};
}
