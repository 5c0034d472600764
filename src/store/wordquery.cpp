#include "wordquery.h"

#include "plainfold.h"

#include <QStringList>

#include <algorithm>

namespace {

// The text's pieces: "quoted phrases", the keyword NEAR, and the words between blanks.
struct Piece
{
    QString text;
    bool isNear = false;
};

std::vector<Piece> piecesOf(QStringView text)
{
    std::vector<Piece> pieces;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        if (text[i] == u'"' || text[i] == u'\u201C' || text[i] == u'\u201D') {
            qsizetype end = i + 1;
            while (end < text.size() && text[end] != u'"' && text[end] != u'\u201C' && text[end] != u'\u201D')
                ++end;
            pieces.push_back({text.mid(i + 1, end - i - 1).toString()});
            i = end + 1;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace() && text[end] != u'"')
            ++end;
        const QStringView word = text.mid(i, end - i);
        pieces.push_back({word.toString(), word == u"NEAR"});
        i = end;
    }
    return pieces;
}

QString quoted(const QStringList &words)
{
    QString phrase = words.join(QLatin1Char(' '));
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

} // namespace

WordQuery WordQuery::parse(QStringView text, const WordTokenizer &stemmer)
{
    WordQuery query;
    bool nearPending = false;
    for (const Piece &piece : piecesOf(text)) {
        if (piece.isNear) {
            nearPending = !query.m_terms.empty();
            continue;
        }
        const QString folded = PlainFold::folded(piece.text);
        Term term;
        for (const WordTokenizer::Token &token : stemmer.tokens(folded))
            term.stems.push_back(token.word);
        if (term.stems.empty())
            continue;
        for (const QString &word : folded.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            query.m_typed.push_back(word);
        query.m_terms.push_back(std::move(term));
        if (nearPending)
            query.m_near.emplace_back(query.m_terms.size() - 2, query.m_terms.size() - 1);
        nearPending = false;
    }
    return query;
}

QString WordQuery::matchExpression() const
{
    QStringList parts;
    std::vector<bool> inNear(m_terms.size(), false);
    for (const auto &[a, b] : m_near) {
        parts << QStringLiteral("NEAR(%1 %2, %3)")
                     .arg(quoted(QStringList(m_terms[a].stems.begin(), m_terms[a].stems.end())),
                          quoted(QStringList(m_terms[b].stems.begin(), m_terms[b].stems.end())))
                     .arg(nearWords);
        inNear[a] = inNear[b] = true;
    }
    for (std::size_t i = 0; i < m_terms.size(); ++i) {
        if (!inNear[i])
            parts << quoted(QStringList(m_terms[i].stems.begin(), m_terms[i].stems.end()));
    }
    return parts.join(QLatin1String(" AND "));
}

std::vector<int> WordQuery::startsOf(const Term &term, const std::vector<WordTokenizer::Token> &words) const
{
    std::vector<int> starts;
    const std::size_t length = term.stems.size();
    for (std::size_t at = 0; at + length <= words.size(); ++at) {
        bool all = true;
        for (std::size_t k = 0; k < length && all; ++k)
            all = words[at + k].word == term.stems[k];
        if (all)
            starts.push_back(int(at));
    }
    return starts;
}

std::optional<WordQuery::Match> WordQuery::match(const std::vector<WordTokenizer::Token> &words) const
{
    if (m_terms.empty())
        return std::nullopt;
    std::vector<std::vector<int>> starts;
    for (const Term &term : m_terms) {
        starts.push_back(startsOf(term, words));
        if (starts.back().empty())
            return std::nullopt;
    }
    for (const auto &[a, b] : m_near) {
        const int lengthA = int(m_terms[a].stems.size());
        const int lengthB = int(m_terms[b].stems.size());
        bool met = false;
        for (int x : starts[a]) {
            for (int y : starts[b]) {
                // The words between the end of the earlier side and the start of the later one.
                const int between = x <= y ? y - (x + lengthA) : x - (y + lengthB);
                met = met || between <= nearWords;
            }
        }
        if (!met)
            return std::nullopt;
    }
    Match first{int(words.size()), 0};
    for (std::size_t i = 0; i < m_terms.size(); ++i) {
        if (starts[i].front() < first.firstToken)
            first = {starts[i].front(), starts[i].front() + int(m_terms[i].stems.size())};
    }
    return first;
}

std::vector<int> WordQuery::termCounts(const std::vector<WordTokenizer::Token> &words) const
{
    std::vector<int> counts;
    for (const Term &term : m_terms)
        counts.push_back(int(startsOf(term, words).size()));
    return counts;
}
