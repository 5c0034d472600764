/*
 * Builds a query on the body text from the term boxes.
 */
#include "search/querybuilder.h"

#include "reading/findtext.h"

namespace QueryBuilder {

Criteria containing(BookField field, const QString &text)
{
    return FindText::containing(field, text);
}

std::optional<Query> MakeSQLString(const Terms &terms, const Connectors &connectors)
{
    if (terms[0].isEmpty())
        return std::nullopt;
    Query query;
    query.terms.push_back({Query::Connector::And, containing(BookField::Body, terms[0])});
    for (std::size_t k = 1; k < terms.size(); ++k) {
        // connectors[k - 1] stands before box k, so an empty box drops its connector too: "a", "",
        // "b" joins "b" by connectors[1].
        if (!terms[k].isEmpty())
            query.terms.push_back({connectors[k - 1], containing(BookField::Body, terms[k])});
    }
    return query;
}

} // namespace QueryBuilder
