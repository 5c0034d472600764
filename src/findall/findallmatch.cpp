#include "findall/findallmatch.h"

#include "store/textfold.h"

#include <algorithm>

namespace FindAllMatch {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

bool hasPatternCharacters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'*' || c == u'?' || c == u'#' || c == u'[';
    });
}

// The same pattern language as a regular expression, only to find where a match lies: which sections
// match is for the LIKE matcher alone to say.
QString expressionOf(const QString &pattern)
{
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'*') {
            expression += QLatin1String(".*?");
        } else if (c == u'?') {
            expression += QLatin1Char('.');
        } else if (c == u'#') {
            expression += QLatin1String("[0-9]");
        } else if (c == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 2);
            if (close < 0) {
                expression += QRegularExpression::escape(pattern.mid(i));
                break;
            }
            QString set = pattern.mid(i + 1, close - i - 1);
            const bool negated = set.startsWith(u'!');
            if (negated)
                set.remove(0, 1);
            QString escaped;
            for (const QChar member : set)
                escaped += (member == u'-') ? QString(member) : QRegularExpression::escape(QString(member));
            expression += QLatin1Char('[') + (negated ? QStringLiteral("^") : QString()) + escaped + QLatin1Char(']');
            i = close;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return expression;
}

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

Matcher::Matcher(const QString &findText) : m_literal(!hasPatternCharacters(findText))
{
    if (m_literal) {
        std::u16string folded;
        folded.reserve(std::size_t(findText.size()));
        for (const QChar c : findText)
            folded.push_back(foldUnit(c.unicode()));
        m_finder = FoldedFinder(std::move(folded));
        return;
    }
    m_expression = QRegularExpression(expressionOf(findText), QRegularExpression::CaseInsensitiveOption
                                                                  | QRegularExpression::DotMatchesEverythingOption
                                                                  | QRegularExpression::UseUnicodePropertiesOption);
}

Span Matcher::first(QStringView body) const
{
    if (m_literal) {
        if (m_finder.size() == 0)
            return {};
        const qsizetype at = m_finder.find(body, 0, body.size());
        return at < 0 ? Span{} : Span{int(at), int(m_finder.size())};
    }
    const QRegularExpressionMatch match = m_expression.match(body);
    if (!match.hasMatch())
        return {};
    return {int(match.capturedStart()), int(match.capturedLength())};
}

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
