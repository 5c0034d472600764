#pragma once

#include "store/foldedfinder.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

// Where a find text stands in a section's body, and the few words around it that a list line shows.
namespace FindAllMatch {

struct Span
{
    int start = -1; // -1: not found
    int length = 0;
    bool isFound() const { return start >= 0; }
    friend bool operator==(const Span &, const Span &) = default;
};

// The first place the find text matches in a body as the find's pattern "*text*" does: letter case
// ignored as the LIKE matcher ignores it, and *, ?, # and [..] acting as patterns. Made once for a
// search and asked of every section it finds.
class Matcher
{
public:
    explicit Matcher(const QString &findText);
    Span first(QStringView body) const;

private:
    bool m_literal = true;
    FoldedFinder m_finder;
    QRegularExpression m_expression;
};

Span first(QStringView body, const QString &findText);

// About `width` characters around the match: the text before it, the match and the text after it,
// each line break read as a blank, with an ellipsis where the body goes on. Without a match, the
// body's first characters.
struct Context
{
    QString before;
    QString match;
    QString after;
    QString plain() const { return before + match + after; }
};
inline constexpr int contextWidth = 80;
Context around(QStringView body, const Span &span, int width = contextWidth);

} // namespace FindAllMatch
