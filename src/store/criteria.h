#pragma once

#include "bookfield.h"

#include <QString>
#include <QVariant>
#include <vector>

// A condition on one field, held as a value: the operand is bound as a parameter, never spliced into SQL.
struct Criteria
{
    enum class Comparison {
        Equal, // numbers compare as numbers, texts without regard to letter case
        Like,  // Jet pattern: * ? # [abc] [!abc], letter case ignored
    };

    BookField field = BookField::Id;
    Comparison comparison = Comparison::Equal;
    QVariant operand;

    static Criteria equal(BookField field, QVariant operand);
    static Criteria like(BookField field, QString pattern);

    // A readable form such as  body LIKE "*love*"  for messages and the record source's description.
    QString describe() const;

    friend bool operator==(const Criteria &, const Criteria &) = default;
};

// Conditions joined left to right by AND and OR; AND binds before OR, as in the query language.
struct Query
{
    enum class Connector { And, Or };

    struct Term
    {
        Connector connector = Connector::And; // ignored on the first term
        Criteria criteria;
        friend bool operator==(const Term &, const Term &) = default;
    };

    std::vector<Term> terms;

    bool isEmpty() const { return terms.empty(); }
    QString describe() const;

    friend bool operator==(const Query &, const Query &) = default;
};

// What a record cursor holds: the whole book table, or the sections that satisfy a query.
class RecordSource
{
public:
    RecordSource() = default; // the whole table
    static RecordSource wholeTable() { return {}; }
    static RecordSource fromQuery(Query query);

    bool isWholeTable() const { return m_query.isEmpty(); }
    const Query &query() const { return m_query; }
    // "tblMain", or the text of the query, for display and comparisons.
    QString describe() const;

    friend bool operator==(const RecordSource &, const RecordSource &) = default;

private:
    Query m_query;
};
