/*
 * Turns what the reader typed into a pattern for the store's LIKE search and finds where such a
 * pattern stands in a text. The typed text is stripped of blanks, padded for a whole word and
 * wrapped in asterisks for the store. A Matcher locates a pattern in page text; its constructor
 * chooses between a folded literal search and a regular expression, and the later calls follow
 * that choice. For ASCII literals it can also answer from UTF-8 bytes, or report that the text has
 * to be decoded first.
 */
#include "reading/findtext.h"

#include "store/likepattern.h"
#include "store/textfold.h"

#include <algorithm>

namespace {

bool hasPatternCharacters(const QString &text)
{
    // A ']', '!' or '-' has a meaning only after a '[', so these four are enough to tell a pattern
    // from plain text.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == u'*' || c == u'?' || c == u'#' || c == u'['; });
}

// The same pattern language as a regular expression, only to find where a match lies: which sections
// match is for the LIKE matcher alone to say.
QString expressionOf(const QString &pattern)
{
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'*') {
            // Lazy, so that the span ends at the nearest place that fits: "a*b" in "a1b2b" marks
            // "a1b".
            expression += QLatin1String(".*?");
        } else if (c == u'?') {
            expression += QLatin1Char('.');
        } else if (c == u'#') {
            expression += QLatin1String("[0-9]");
        } else if (c == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 2);
            if (close < 0) {
                // A '[' never closed has no set to offer, so it and all that follows are taken
                // literally.
                expression += QRegularExpression::escape(pattern.mid(i));
                break;
            }
            QString set = pattern.mid(i + 1, close - i - 1);
            const bool negated = set.startsWith(u'!');
            if (negated)
                set.remove(0, 1);
            QString escaped;
            // The hyphen stays bare to keep ranges working, while the other members are escaped so
            // that a '^' or a backslash has no meaning of its own: "[!0-9]" becomes "[^0-9]".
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

} // namespace

QString FindText::stripBlanks(const QString &text)
{
    // For text of blanks only, `from` runs up to `to`, the second loop does nothing and the result
    // is empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString FindText::pattern() const
{
    const QString text = stripBlanks(m_typed);
    // Stripping comes before padding, so a pattern fed back through searched() does not gather
    // more blanks: "cat" and " cat " both give " cat ".
    return m_wholeWord ? QLatin1Char(' ') + text + QLatin1Char(' ') : text;
}

Criteria FindText::containing(BookField field, const QString &text)
{
    return Criteria::like(field, QLatin1Char('*') + text + QLatin1Char('*'));
}

Criteria FindText::criteria(BookField field) const
{
    return containing(field, pattern());
}

QString FindText::patternError() const
{
    QString error;
    // Compiles the operand criteria() builds, asterisks included, so the verdict is on the same
    // text the search uses.
    if (LikePattern::compile(criteria().operand.toString(), &error))
        return {};
    return error;
}

TextSpan FindText::markedIn(QStringView pageText) const
{
    if (m_typed.size() <= 1)
        return {};
    // Takes the typed text itself rather than pattern(): its blanks count and the whole-word
    // setting does not.
    return Matcher(m_typed).first(pageText);
}

FindText::Matcher::Matcher(const QString &pattern) : m_literal(!hasPatternCharacters(pattern))
{
    if (m_literal) {
        std::u16string folded;
        folded.reserve(std::size_t(pattern.size()));
        for (const QChar c : pattern)
            folded.push_back(foldUnit(c.unicode()));
        // The test for an empty pattern is needed because all_of is true of an empty range.
        m_bytesDirect = !folded.empty()
                        && std::all_of(folded.begin(), folded.end(), [](char16_t c) { return c != 0 && c < 0x80; });
        if (m_bytesDirect) {
            m_bytes = ByteFinder(std::string(folded.begin(), folded.end()));
            // A form that folds into a letter the pattern lacks cannot take part in a match, so it
            // is left out and does not force a decode.
            for (const auto &[into, utf8] : ByteFinder::foldsIntoAscii()) {
                if (folded.find(into) != std::u16string::npos)
                    m_widerForms.push_back(utf8);
            }
        }
        // Moving `folded` away has to come last: the byte finder and the wider forms are both made
        // from it.
        m_finder = FoldedFinder(std::move(folded));
        return;
    }
    // The dot takes line breaks too, so a '*' or '?' can reach across the CR LF between lines.
    m_expression = QRegularExpression(expressionOf(pattern), QRegularExpression::CaseInsensitiveOption
                                                                 | QRegularExpression::DotMatchesEverythingOption
                                                                 | QRegularExpression::UseUnicodePropertiesOption);
}

TextSpan FindText::Matcher::first(QStringView text, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    // A start right at the end is still allowed: the pattern "*" matches there with a found span
    // of length 0.
    if (from > text.size())
        return {};
    if (m_literal) {
        if (m_finder.size() == 0)
            return {};
        const qsizetype at = m_finder.find(text, from, text.size());
        return at < 0 ? TextSpan{} : TextSpan{int(at), int(m_finder.size())};
    }
    const QRegularExpressionMatch match = m_expression.match(text, from);
    if (!match.hasMatch())
        return {};
    return {int(match.capturedStart()), int(match.capturedLength())};
}

TextSpan FindText::Matcher::last(QStringView text, qsizetype lastStart) const
{
    // A page is short: the matches are walked from its start, one place on from each, so that two
    // matches that overlap are both seen.
    TextSpan found;
    // For "aa" in "aaa" with `lastStart` 2 the walk sees 0, then 1, then nothing, and answers 1.
    // Stepping past the end is harmless, since first() then finds nothing.
    for (TextSpan span = first(text, 0); span.isFound() && span.start <= lastStart; span = first(text, span.start + 1))
        found = span;
    return found;
}

FindText::Matcher::InBytes FindText::Matcher::firstInUtf8(QByteArrayView text) const
{
    using Answer = InBytes::Answer;
    if (!m_bytesDirect)
        return {};
    const qsizetype at = m_bytes.find(text);
    // A match holding a wider form would begin before the place found and end within it.
    const QByteArrayView before = at < 0 ? text : text.first(at + m_bytes.size() - 1);
    // With no byte match the whole text is examined, as a wider form anywhere could make one. With
    // a 4-byte pattern found at 10, the first 13 bytes are.
    for (const std::string &form : m_widerForms) {
        if (ByteFinder::holds(before, form))
            return {};
    }
    if (at < 0)
        return {Answer::None};
    return {Answer::Found, at, m_bytes.size()};
}
