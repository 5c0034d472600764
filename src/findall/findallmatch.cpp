#include "findall/findallmatch.h"

#include <algorithm>

namespace FindAllMatch {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// In one pass: a line's worth of text is made for every section found.
QString flattened(QStringView text)
{
    QString flat(text.size(), Qt::Uninitialized);
    QChar *out = flat.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        *out++ = (c == u'\r' || c == u'\n' || c == u'\t') ? QChar(u' ') : c;
    }
    flat.truncate(out - flat.constData());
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
