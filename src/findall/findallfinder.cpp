#include "findall/findallfinder.h"

#include "reading/findtext.h"
#include "store/plainfold.h"

namespace {

// A body of plain ASCII without apostrophes folds to itself but for letter case, which the matcher
// ignores anyway: most bodies of an English book are matched as they stand, without a folded copy.
bool foldsToItself(QStringView body)
{
    for (QChar c : body) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80 || unit == u'\'' || unit == u'`')
            return false;
    }
    return true;
}

} // namespace

FindAllFinder::FindAllFinder(const FindAllRequest &request, std::unique_ptr<WordTokenizer> stemmer)
    : m_byWords(request.wordForms), m_folding(request.ignoreAccents),
      m_patternFoldsToItself(PlainFold::folded(request.findText).compare(request.findText, Qt::CaseInsensitive) == 0),
      m_exact(request.ignoreAccents && !m_patternFoldsToItself ? PlainFold::folded(request.findText) : request.findText),
      m_folded(PlainFold::folded(request.findText)), m_stemmer(std::move(stemmer))
{
    const QString pattern = FindText::containing(BookField::Body, request.findText).operand.toString();
    m_candidatePattern = PlainFold::folded(pattern);
    if (m_stemmer)
        m_words = WordQuery::parse(request.typedText, *m_stemmer);
}

FindAllMatch::Span FindAllFinder::first(QStringView body) const
{
    if (m_byWords)
        return firstInWords(body);
    if (!m_folding)
        return m_exact.first(body);
    // A plain pattern found as it stands is a match whatever else the body holds: most sections of a
    // common word are decided without looking at the rest of their text, nor folding it.
    if (m_patternFoldsToItself) {
        if (FindAllMatch::Span found = m_exact.first(body); found.isFound()) {
            // The marks on its last letter are part of what the reader sees matched.
            while (found.end() < body.size() && body[found.end()].isMark())
                ++found.length;
            return found;
        }
        if (foldsToItself(body))
            return {};
    } else if (foldsToItself(body)) {
        return m_exact.first(body);
    }
    return firstFolded(body);
}

FindAllMatch::Span FindAllFinder::firstFolded(QStringView body) const
{
    const PlainFold::Mapped mapped(body);
    const FindAllMatch::Span found = m_folded.first(mapped.folded());
    if (!found.isFound())
        return {};
    const PlainFold::Mapped::Span original = mapped.original(found.start, found.length);
    return {original.start, original.length};
}

FindAllMatch::Span FindAllFinder::firstInWords(QStringView body) const
{
    if (!m_stemmer || m_words.isEmpty())
        return {};
    // A body that folds to itself is cut into the same words as its folded copy, at the same places.
    if (foldsToItself(body)) {
        const std::optional<WordQuery::Match> match = m_words.firstIn(body, *m_stemmer);
        return match ? FindAllMatch::Span{match->start, match->end - match->start} : FindAllMatch::Span{};
    }
    const PlainFold::Mapped mapped(body);
    const std::optional<WordQuery::Match> match = m_words.firstIn(mapped.folded(), *m_stemmer);
    if (!match)
        return {};
    const PlainFold::Mapped::Span original = mapped.original(match->start, match->end - match->start);
    return {original.start, original.length};
}
