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
// body's first characters. Kept as one line with the match's place in it: a list of thousands of
// lines makes one string for each.
struct Context
{
    QString line;
    int matchAt = 0;
    int matchLength = 0;
    QString before() const { return line.first(matchAt); }
    QString match() const { return line.sliced(matchAt, matchLength); }
    QString after() const { return line.sliced(matchAt + matchLength); }
    const QString &plain() const { return line; }
};
inline constexpr int contextWidth = 80;
Context around(QStringView body, const Span &span, int width = contextWidth);

} // namespace FindAllMatch
