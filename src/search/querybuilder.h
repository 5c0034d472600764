#pragma once

#include "store/criteria.h"

#include <QString>
#include <array>
#include <optional>

// The pure pieces of searching: the "contains" pattern and the query built from the query dialog's boxes.
namespace QueryBuilder {

inline constexpr int termCount = 7;
using Terms = std::array<QString, termCount>;
using Connectors = std::array<Query::Connector, termCount - 1>;

// A LIKE comparison of `field` with "*", the text as typed and "*": the text may stand anywhere, and
// its own pattern characters still act as patterns.
Criteria containing(BookField field, const QString &text);

// The query of the term boxes: the first box must not be empty (a box of spaces is not empty), each
// later box that holds text joins with the connector beside it, and an empty box plays no part.
// Terms are taken as typed, never trimmed. Gives nothing when the first box is empty.
std::optional<Query> MakeSQLString(const Terms &terms, const Connectors &connectors);

} // namespace QueryBuilder
