#include "findall/findallmatch.h"

#include <algorithm>

namespace FindAllMatch {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

QString flattened(QStringView text)
{
    QString flat = text.toString();
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : flat) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return flat;
}

} // namespace

Span first(QStringView body, const QString &findText)
{
    return Matcher(findText).first(body);
}

Context around(QStringView body, const Span &span, int width)
{
    Context context;
    if (!span.isFound()) {
        context.after = flattened(body.left(width));
        if (body.size() > width)
            context.after += ellipsis;
        return context;
    }
    // A long match is shown cut; the rest of the room is shared, two fifths of it before the match, and
    // what the body's end leaves unused after it goes before it.
    const int matchShown = std::min(span.length, width);
    const int room = width - matchShown;
    const int matchEnd = span.start + span.length;
    const int size = int(body.size());
    int from = std::max(0, span.start - room * 2 / 5);
    int to = std::min(size, matchEnd + room - (span.start - from));
    from = std::max(0, std::min(from, span.start - (room - (to - matchEnd))));
    // Whole words at the cut ends where a blank lies near.
    if (from > 0) {
        const qsizetype blank = body.mid(from, std::max(0, span.start - from)).indexOf(u' ');
        if (blank >= 0 && blank < 12)
            from += int(blank) + 1;
    }
    if (to < size) {
        const qsizetype blank = body.mid(matchEnd, std::max(0, to - matchEnd)).lastIndexOf(u' ');
        if (blank >= 0 && to - (matchEnd + blank) < 12)
            to = matchEnd + int(blank);
    }
    context.before = flattened(body.mid(from, span.start - from));
    context.match = flattened(body.mid(span.start, matchShown));
    if (matchShown < span.length)
        context.match += ellipsis;
    context.after = flattened(body.mid(matchEnd, std::max(0, to - matchEnd)));
    if (from > 0)
        context.before.prepend(ellipsis);
    if (to < size)
        context.after += ellipsis;
    return context;
}

} // namespace FindAllMatch
