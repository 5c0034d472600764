#include "plainfold.h"

#include "textfold.h"

#include <algorithm>

namespace {

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool isApostrophe(char16_t c)
{
    return c == u'\'' || c == u'`' || c == u'\u2018' || c == u'\u2019' || c == u'\u02BC';
}

bool isDash(char16_t c)
{
    return c >= u'\u2010' && c <= u'\u2015';
}

// Hangul syllables decompose into their letters without any mark: kept whole, so the index keeps
// its selectivity on Korean text.
bool isHangulSyllable(char16_t c)
{
    return c >= 0xAC00 && c <= 0xD7A3;
}

// The canonical decomposition of c, marks dropped, each unit folded for case.
void appendDecomposed(char32_t c, QString &out)
{
    if (QChar::decompositionTag(c) != QChar::Canonical) {
        if (!isMark(c))
            out.append(QChar(foldUnit(char16_t(c))));
        return;
    }
    for (QChar part : QChar::decomposition(c))
        appendDecomposed(part.unicode(), out);
}

} // namespace

void PlainFold::appendUnit(char16_t unit, QString &out)
{
    if (unit < 0x80) {
        if (isApostrophe(unit))
            return;
        out.append(QChar(foldUnit(unit)));
        return;
    }
    if (QChar::isSurrogate(unit) || isHangulSyllable(unit)) {
        out.append(QChar(foldUnit(unit)));
        return;
    }
    if (isApostrophe(unit))
        return;
    if (isDash(unit)) {
        out.append(QLatin1Char('-'));
        return;
    }
    // Case first, so that two units the LIKE matcher takes for one letter always fold alike.
    appendDecomposed(foldUnit(unit), out);
}

QString PlainFold::folded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        appendUnit(c.unicode(), out);
    return out;
}

PlainFold::Mapped::Mapped(QStringView original) : m_original(original)
{
    m_folded.reserve(original.size());
    m_origin.reserve(std::size_t(original.size()) + 1);
    for (qsizetype i = 0; i < original.size(); ++i) {
        const qsizetype before = m_folded.size();
        appendUnit(original[i].unicode(), m_folded);
        for (qsizetype k = before; k < m_folded.size(); ++k)
            m_origin.push_back(int(i));
    }
    m_origin.push_back(int(original.size()));
}

PlainFold::Mapped::Span PlainFold::Mapped::original(int start, int length) const
{
    const int foldedSize = int(m_folded.size());
    start = std::clamp(start, 0, foldedSize);
    length = std::clamp(length, 0, foldedSize - start);
    const int from = m_origin[std::size_t(start)];
    if (length == 0)
        return {from, 0};
    int to = m_origin[std::size_t(start + length - 1)] + 1;
    // A surrogate pair and the marks after the last letter belong to it.
    if (to < m_original.size() && m_original[to - 1].isHighSurrogate() && m_original[to].isLowSurrogate())
        ++to;
    while (to < m_original.size() && isMark(m_original[to].unicode()))
        ++to;
    return {from, to - from};
}
