/*
 * Turns a typed search into terms, each a run of stems, and pairs of neighbouring terms that must
 * stand close together, then answers with them in two ways. matchExpression writes them as an FTS5
 * expression, while firstIn and termCounts look for the same stems in the words of a text. Both
 * ways read the lists that parse fills. The words compared must be cut and stemmed as parse's
 * tokenizer did it, or forms of one word would no longer compare equal.
 */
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

// Only a bare NEAR in capitals is the keyword: near, or "NEAR" in quotes, is an ordinary word. A
// straight quote also ends the word before it, so ab"cd ef" gives ab and the phrase cd ef. A quote
// left open runs to the end of the text.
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
            // After an open quote this lands one past the size, which still ends the loop.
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

// FTS5 reads one quoted string of several words as a phrase in that order. A quote inside it has
// to be doubled, or it would end the string early.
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
            // A NEAR with no term before it has no left side and is dropped; one with no term
            // after it is never used.
            nearPending = !query.m_terms.empty();
            continue;
        }
        const QString folded = PlainFold::folded(piece.text);
        Term term;
        // A piece typed without quotes becomes a phrase too when the tokenizer cuts it into
        // several words.
        for (const WordTokenizer::Token &token : stemmer.tokens(folded)) {
            term.stems.push_back(token.word);
            term.utf8.push_back(token.word.toUtf8());
        }
        // Skipping a piece without words keeps every term at one stem or more. A waiting NEAR
        // outlasts the skipped piece and joins the next real term.
        if (term.stems.empty())
            continue;
        for (const QString &word : folded.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            query.m_typed.push_back(word);
        query.m_terms.push_back(std::move(term));
        // The two newest terms make the pair: a b NEAR c gives (1, 2), and a NEAR b NEAR c gives
        // (0, 1) and (1, 2).
        if (nearPending)
            query.m_near.emplace_back(query.m_terms.size() - 2, query.m_terms.size() - 1);
        nearPending = false;
    }
    return query;
}

// For a NEAR b c this gives NEAR("a" "b", 10) AND "c". A paired term is not repeated alone, since
// its NEAR group already demands it.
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

// Overlapping matches count separately: the phrase a a starts at 0 and at 1 in a a a.
std::vector<int> WordQuery::startsOf(const Term &term, const std::vector<WordTokenizer::Token> &words) const
{
    std::vector<int> starts;
    const std::size_t length = term.stems.size();
    // Written as a sum because the sizes are unsigned: words.size() - length would wrap round for
    // a text shorter than the phrase.
    for (std::size_t at = 0; at + length <= words.size(); ++at) {
        bool all = true;
        for (std::size_t k = 0; k < length && all; ++k)
            all = words[at + k].word == term.stems[k];
        if (all)
            starts.push_back(int(at));
    }
    return starts;
}

namespace {

// The UTF-16 units in the first `bytes` bytes of `utf8` (a character of four bytes is two units).
int unitsIn(QByteArrayView utf8, int bytes)
{
    int units = 0;
    for (int i = 0; i < bytes; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

std::optional<WordQuery::Match> WordQuery::firstIn(QStringView folded, const WordTokenizer &stemmer) const
{
    if (m_terms.empty())
        return std::nullopt;
    std::size_t longest = 1;
    for (const Term &term : m_terms)
        longest = std::max(longest, term.utf8.size());
    // The last words read, as many as the longest phrase, in a ring whose buffers are reused.
    struct Word
    {
        std::string text;
        int startByte = 0;
    };
    // Word n lies in slot n % longest. With longest 3, a two-word phrase ending at word 7 is read
    // from slots 0 and 1, holding words 6 and 7.
    std::vector<Word> recent(longest);
    std::vector<std::vector<int>> starts(m_terms.size()); // the word numbers where each term's matches begin
    std::vector<std::pair<int, int>> firstBytes(m_terms.size()); // where each term's first match stands
    std::vector<bool> nearMet(m_near.size(), false);
    std::size_t termsHeld = 0;
    std::size_t nearsMet = 0;
    int number = 0;

    const QByteArray utf8 = folded.toUtf8();
    // Once every term is held and every NEAR met, later words cannot change the answer: each term's
    // first match is already known, and the earliest of them is the match.
    stemmer.eachWord(utf8, [&](QByteArrayView word, int startByte, int endByte) {
        Word &slot = recent[std::size_t(number) % longest];
        slot.text.assign(word.data(), std::size_t(word.size()));
        slot.startByte = startByte;
        for (std::size_t t = 0; t < m_terms.size(); ++t) {
            const std::vector<QByteArray> &stems = m_terms[t].utf8;
            const int length = int(stems.size());
            // Too few words have been read for this phrase to end here, and its first word number
            // would be negative.
            if (number + 1 < length)
                continue;
            bool all = true;
            for (int k = 0; k < length && all; ++k) {
                const std::string &seen = recent[std::size_t(number - length + 1 + k) % longest].text;
                all = QByteArrayView(seen.data(), qsizetype(seen.size())) == QByteArrayView(stems[std::size_t(k)]);
            }
            if (!all)
                continue;
            const int at = number - length + 1;
            // The byte range is taken at the first match, while the phrase's first word is still
            // in the ring; later words overwrite that slot.
            if (starts[t].empty()) {
                ++termsHeld;
                firstBytes[t] = {recent[std::size_t(at) % longest].startByte, endByte};
            }
            starts[t].push_back(at);
            for (std::size_t n = 0; n < m_near.size(); ++n) {
                const auto [a, b] = m_near[n];
                if (nearMet[n] || (a != t && b != t))
                    continue;
                const std::size_t other = a == t ? b : a;
                const int lengthOther = int(m_terms[other].utf8.size());
                // Every earlier start of the other side is tried, so the pair is met by whichever
                // side comes last.
                for (int y : starts[other]) {
                    // The words between the end of the earlier side and the start of the later one.
                    const int between = y <= at ? at - (y + lengthOther) : y - (at + length);
                    // With one-word sides at 3 and 14, 14 - (3 + 1) = 10 words lie between and the
                    // pair is met; at 3 and 15 it is not. Overlapping sides give a negative
                    // number, which also passes.
                    if (between <= nearWords) {
                        nearMet[n] = true;
                        ++nearsMet;
                        break;
                    }
                }
            }
        }
        ++number;
        return termsHeld < m_terms.size() || nearsMet < m_near.size();
    });
    if (termsHeld < m_terms.size() || nearsMet < m_near.size())
        return std::nullopt;
    std::size_t first = 0;
    for (std::size_t t = 1; t < m_terms.size(); ++t) {
        // On equal starts the term typed first wins, and its match sets the end.
        if (starts[t].front() < starts[first].front())
            first = t;
    }
    const auto [startByte, endByte] = firstBytes[first];
    const int start = unitsIn(utf8, startByte);
    // Only the match's own bytes are counted for the end. In "né pain" the word pain has bytes 4
    // to 8, so start is 3 and end 3 + 4 = 7.
    return Match{start, start + unitsIn(QByteArrayView(utf8).sliced(startByte), endByte - startByte)};
}

// One count per term in typed order, 0 for an absent one. A phrase counts as a whole, and NEAR
// pairs play no part.
std::vector<int> WordQuery::termCounts(const std::vector<WordTokenizer::Token> &words) const
{
    std::vector<int> counts;
    for (const Term &term : m_terms)
        counts.push_back(int(startsOf(term, words).size()));
    return counts;
}
