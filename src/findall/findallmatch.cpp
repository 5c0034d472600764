#include "findall/findallmatch.h"

#include <algorithm>

namespace FindAllMatch {

namespace {

constexpr QChar ellipsis(u'\u2026');

// Copies `text` to `out` in one pass, each line break and tab read as a blank; where it ends.
QChar *flattenedOnto(QChar *out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        *out++ = (c == u'\r' || c == u'\n' || c == u'\t') ? QChar(u' ') : c;
    }
    return out;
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
        const QStringView shown = body.left(width);
        const bool cut = body.size() > width;
        context.line.resize(shown.size() + (cut ? 1 : 0));
        QChar *end = flattenedOnto(context.line.data(), shown);
        if (cut)
            *end++ = ellipsis;
        context.line.truncate(end - context.line.constData());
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
    const QStringView before = body.mid(from, span.start - from);
    const QStringView match = body.mid(span.start, matchShown);
    const QStringView after = body.mid(matchEnd, std::max(0, to - matchEnd));
    context.line.resize(before.size() + match.size() + after.size() + 3);
    QChar *const begin = context.line.data();
    QChar *out = begin;
    if (from > 0)
        *out++ = ellipsis;
    out = flattenedOnto(out, before);
    context.matchAt = int(out - begin);
    out = flattenedOnto(out, match);
    if (matchShown < span.length)
        *out++ = ellipsis;
    context.matchLength = int(out - begin) - context.matchAt;
    out = flattenedOnto(out, after);
    if (to < size)
        *out++ = ellipsis;
    context.line.truncate(out - begin);
    return context;
}

} // namespace FindAllMatch
