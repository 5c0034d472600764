/*
 * Builds conditions, queries and record sources as plain values and describes them as readable
 * text. The text is put together from the inside out: operand, condition, query, then source.
 */
#include "criteria.h"

#include <QStringList>

namespace {
QString quoted(const QString &text)
{
    // Doubling the inner quotes keeps the end of the text recognisable: say "hi" becomes "say
    // ""hi""".
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString describeOperand(const QVariant &operand)
{
    // Comes first because an invalid QVariant would otherwise be shown as an empty quoted text.
    if (!operand.isValid())
        return QStringLiteral("Null");
    switch (operand.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return operand.toString();
    default:
        return quoted(operand.toString());
    }
}
}

Criteria Criteria::equal(BookField field, QVariant operand)
{
    return Criteria{field, Comparison::Equal, std::move(operand)};
}

Criteria Criteria::like(BookField field, QString pattern)
{
    return Criteria{field, Comparison::Like, QVariant(std::move(pattern))};
}

QString Criteria::describe() const
{
    const QString column = QLatin1StringView(columnName(field));
    if (comparison == Comparison::Like)
        return column + QLatin1String(" LIKE ") + quoted(operand.toString());
    return column + QLatin1String(" = ") + describeOperand(operand);
}

QString Query::describe() const
{
    QString text;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        // A term's connector joins it to the term before it, so the first one's is not shown.
        if (i > 0)
            text += terms[i].connector == Connector::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
        text += terms[i].criteria.describe();
    }
    return text;
}

RecordSource RecordSource::fromQuery(Query query)
{
    // An empty query gives a source equal to wholeTable().
    RecordSource source;
    source.m_query = std::move(query);
    return source;
}

QString RecordSource::describe() const
{
    return isWholeTable() ? QString::fromLatin1("tblMain") : m_query.describe();
}
