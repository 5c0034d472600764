#pragma once

#include "reading/findtext.h"

#include <QString>
#include <QStringView>

// Where a find text stands in a section's body, and the few words around it that a list line shows.
namespace FindAllMatch {

// The find's own rules say where a find text stands: the same as the find in the page.
using Span = TextSpan;
using Matcher = FindText::Matcher;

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
