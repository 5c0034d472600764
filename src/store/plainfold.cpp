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

namespace {

// Folds `text` into `out`, written in place; `origin`, when given, gets for every unit written the
// index of the unit it came from. Plain ASCII, most of an English text, takes the short way.
void foldInto(QStringView text, QString &out, std::vector<int> *origin)
{
    out.resize(text.size()); // most texts keep their length
    qsizetype written = 0;
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const auto room = [&](qsizetype units) {
        if (written + units > out.size()) {
            out.resize(std::max(out.size() * 2, written + units));
            to = reinterpret_cast<char16_t *>(out.data());
        }
    };
    QString longWay;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80 && !isApostrophe(unit)) {
            room(1);
            to[written++] = (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit;
            if (origin)
                origin->push_back(int(i));
            continue;
        }
        longWay.clear();
        PlainFold::appendUnit(unit, longWay);
        room(longWay.size());
        for (QChar c : std::as_const(longWay)) {
            to[written++] = c.unicode();
            if (origin)
                origin->push_back(int(i));
        }
    }
    out.truncate(written);
}

} // namespace

QString PlainFold::folded(QStringView text)
{
    QString out;
    foldInto(text, out, nullptr);
    return out;
}

PlainFold::Mapped::Mapped(QStringView original) : m_original(original)
{
    m_origin.reserve(std::size_t(original.size()) + 1);
    foldInto(original, m_folded, &m_origin);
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
