#include "likepattern.h"

#include "textfold.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// Every unit that folds to a given folded unit (for 'k': k, K and the Kelvin sign), so that the
// substring search can look for raw units with the vectorised single-character search.
class FoldVariants
{
public:
    static const FoldVariants &instance()
    {
        static const FoldVariants table;
        return table;
    }

    std::vector<char16_t> of(char16_t folded) const
    {
        std::vector<char16_t> variants{folded};
        const auto range = std::equal_range(m_pairs.begin(), m_pairs.end(),
                                            std::pair<char16_t, char16_t>(folded, 0), byFolded);
        for (auto it = range.first; it != range.second; ++it)
            variants.push_back(it->second);
        return variants;
    }

private:
    FoldVariants()
    {
        for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
            const char16_t folded = foldUnit(char16_t(unit));
            if (folded != unit)
                m_pairs.emplace_back(folded, char16_t(unit));
        }
        std::sort(m_pairs.begin(), m_pairs.end());
    }

    static bool byFolded(const std::pair<char16_t, char16_t> &a, const std::pair<char16_t, char16_t> &b)
    {
        return a.first < b.first;
    }

    std::vector<std::pair<char16_t, char16_t>> m_pairs; // (folded, raw unit that folds to it)
};

// How often a character turns up in running text: the substring search anchors on the rarest one.
int commonness(char16_t folded)
{
    static constexpr char byFrequency[] = "zqjxkvbpgwyfmculdhrsnioate";
    if (folded == u' ')
        return 100;
    if (folded >= u'a' && folded <= u'z') {
        for (int i = 0; byFrequency[i]; ++i) {
            if (byFrequency[i] == folded)
                return 10 + i;
        }
    }
    return 0;
}

// Case-blind search for a literal run, without folding a copy of the text: it jumps between
// occurrences of the run's rarest character (in any of its letter cases) and compares only there.
class FoldedFinder
{
public:
    FoldedFinder() = default;
    explicit FoldedFinder(std::u16string folded) : m_needle(std::move(folded))
    {
        if (m_needle.empty())
            return;
        int best = commonness(m_needle[0]);
        for (std::size_t i = 1; i < m_needle.size(); ++i) {
            const int score = commonness(m_needle[i]);
            if (score < best) {
                best = score;
                m_anchor = i;
            }
        }
        m_anchorVariants = FoldVariants::instance().of(m_needle[m_anchor]);
    }

    qsizetype size() const { return qsizetype(m_needle.size()); }

    bool matchesAt(QStringView text, qsizetype at) const
    {
        const char16_t *units = text.utf16() + at;
        for (std::size_t i = 0; i < m_needle.size(); ++i) {
            if (foldUnit(units[i]) != m_needle[i])
                return false;
        }
        return true;
    }

    // The leftmost start in [from, to - size()] where the run matches, or -1.
    qsizetype find(QStringView text, qsizetype from, qsizetype to) const
    {
        const qsizetype length = size();
        const qsizetype lastStart = to - length;
        if (lastStart < from)
            return -1;
        if (length == 0)
            return from;
        const qsizetype anchor = qsizetype(m_anchor);
        const QStringView window = text.first(lastStart + anchor + 1);

        constexpr std::size_t maxVariants = 8;
        const std::size_t count = m_anchorVariants.size();
        if (count > maxVariants)
            return slowFind(text, from, lastStart);
        std::array<qsizetype, maxVariants> next{};
        for (std::size_t v = 0; v < count; ++v)
            next[v] = window.indexOf(QChar(m_anchorVariants[v]), from + anchor);

        for (;;) {
            std::size_t nearest = count;
            for (std::size_t v = 0; v < count; ++v) {
                if (next[v] >= 0 && (nearest == count || next[v] < next[nearest]))
                    nearest = v;
            }
            if (nearest == count)
                return -1;
            const qsizetype start = next[nearest] - anchor;
            if (matchesAt(text, start))
                return start;
            next[nearest] = window.indexOf(QChar(m_anchorVariants[nearest]), next[nearest] + 1);
        }
    }

private:
    qsizetype slowFind(QStringView text, qsizetype from, qsizetype lastStart) const
    {
        for (qsizetype start = from; start <= lastStart; ++start) {
            if (matchesAt(text, start))
                return start;
        }
        return -1;
    }

    std::u16string m_needle;
    std::size_t m_anchor = 0;
    std::vector<char16_t> m_anchorVariants;
};

struct CharSet
{
    bool negated = false;
    std::u16string singles; // folded
    std::vector<std::pair<char16_t, char16_t>> ranges; // as written

    bool contains(char16_t c) const
    {
        const char16_t folded = foldUnit(c);
        bool found = singles.find(folded) != std::u16string::npos;
        if (!found) {
            // [a-z] must take 'Q' and [A-Z] must take 'q': try the unit in each of its cases.
            const char16_t forms[] = {c, folded, char16_t(QChar::toUpper(char32_t(c))),
                                      char16_t(QChar::toLower(char32_t(c)))};
            for (const auto &[low, high] : ranges) {
                for (char16_t form : forms) {
                    if (form >= low && form <= high)
                        found = true;
                }
            }
        }
        return found != negated;
    }
};

struct Token
{
    enum class Kind { Literal, AnyOne, Digit, Set };
    Kind kind = Kind::Literal;
    char16_t unit = 0; // folded, for Literal
    int set = -1;      // index into the sets, for Set
};

// Tokens that each take exactly one character, between two stars (or a pattern end).
struct Segment
{
    std::vector<Token> tokens;
    bool allLiteral = true;
    FoldedFinder finder; // set when allLiteral

    qsizetype size() const { return qsizetype(tokens.size()); }
};

} // namespace

struct LikePattern::Compiled
{
    // segments[0] is anchored at the start, segments.back() at the end; with no star there is one
    // segment that must cover the whole text.
    std::vector<Segment> segments;
    std::vector<CharSet> sets;
    bool hasStar = false;

    bool tokenMatches(const Token &token, char16_t c) const
    {
        switch (token.kind) {
        case Token::Kind::Literal:
            return foldUnit(c) == token.unit;
        case Token::Kind::AnyOne:
            return true;
        case Token::Kind::Digit:
            return c >= u'0' && c <= u'9';
        case Token::Kind::Set:
            return sets[std::size_t(token.set)].contains(c);
        }
        return false;
    }

    bool segmentMatchesAt(const Segment &segment, QStringView text, qsizetype at) const
    {
        if (segment.allLiteral)
            return segment.finder.matchesAt(text, at);
        for (qsizetype i = 0; i < segment.size(); ++i) {
            if (!tokenMatches(segment.tokens[std::size_t(i)], text[at + i].unicode()))
                return false;
        }
        return true;
    }

    qsizetype findSegment(const Segment &segment, QStringView text, qsizetype from, qsizetype to) const
    {
        if (segment.allLiteral)
            return segment.finder.find(text, from, to);
        for (qsizetype start = from; start + segment.size() <= to; ++start) {
            if (segmentMatchesAt(segment, text, start))
                return start;
        }
        return -1;
    }

    // Each run between stars is fixed in length, so taking the leftmost place for each middle run
    // is never worse than any later one: the greedy search with a restart at the last star, done
    // run by run, in time linear in the text for literal runs and never exponential.
    bool matches(QStringView text) const
    {
        const qsizetype length = text.size();
        const Segment &head = segments.front();
        if (!hasStar)
            return length == head.size() && segmentMatchesAt(head, text, 0);

        const Segment &tail = segments.back();
        if (length < head.size() + tail.size())
            return false;
        if (!segmentMatchesAt(head, text, 0) || !segmentMatchesAt(tail, text, length - tail.size()))
            return false;
        qsizetype position = head.size();
        const qsizetype end = length - tail.size();
        for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
            const qsizetype found = findSegment(segments[i], text, position, end);
            if (found < 0)
                return false;
            position = found + segments[i].size();
        }
        return true;
    }
};

namespace {

QString malformed(QStringView pattern, const QString &problem)
{
    return QStringLiteral("The pattern %1 has %2.").arg(pattern.toString(), problem);
}

// Reads the set that opens at pattern[open] ('['); gives the index of its ']' or -1 with the error.
qsizetype parseSet(QStringView pattern, qsizetype open, CharSet &set, QString *error)
{
    const qsizetype close = pattern.indexOf(u']', open + 1);
    if (close < 0) {
        if (error)
            *error = malformed(pattern, QStringLiteral("a '[' that is never closed"));
        return -1;
    }
    QStringView body = pattern.sliced(open + 1, close - open - 1);
    // "[!]" has nothing to exclude, so the '!' stands for itself.
    if (body.size() > 1 && body.front() == u'!') {
        set.negated = true;
        body = body.sliced(1);
    }
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char16_t c = body[i].unicode();
        if (i + 2 < body.size() && body[i + 1] == u'-') {
            const char16_t high = body[i + 2].unicode();
            if (high < c) {
                if (error)
                    *error = malformed(pattern, QStringLiteral("a range %1-%2 whose ends are the wrong way round")
                                                    .arg(QChar(c), QChar(high)));
                return -1;
            }
            set.ranges.emplace_back(c, high);
            i += 2;
        } else {
            set.singles.push_back(foldUnit(c));
        }
    }
    return close;
}

void finishSegment(Segment &segment)
{
    std::u16string literal;
    for (const Token &token : segment.tokens) {
        if (token.kind != Token::Kind::Literal) {
            segment.allLiteral = false;
            return;
        }
        literal.push_back(token.unit);
    }
    segment.finder = FoldedFinder(std::move(literal));
}

} // namespace

LikePattern::LikePattern(std::shared_ptr<const Compiled> compiled) : m_compiled(std::move(compiled)) {}

LikePattern::~LikePattern() = default;

std::optional<LikePattern> LikePattern::compile(QStringView pattern, QString *error)
{
    auto compiled = std::make_shared<Compiled>();
    compiled->segments.emplace_back();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        Segment &current = compiled->segments.back();
        switch (c) {
        case u'*':
            compiled->hasStar = true;
            if (i == 0 || pattern[i - 1] != u'*')
                compiled->segments.emplace_back();
            break;
        case u'?':
            current.tokens.push_back({Token::Kind::AnyOne});
            break;
        case u'#':
            current.tokens.push_back({Token::Kind::Digit});
            break;
        case u'[': {
            CharSet set;
            const qsizetype close = parseSet(pattern, i, set, error);
            if (close < 0)
                return std::nullopt;
            if (close == i + 1) {
                // "[]" is a set of nothing and takes no character.
            } else if (set.ranges.empty() && set.singles.size() == 1 && !set.negated) {
                current.tokens.push_back({Token::Kind::Literal, set.singles.front()});
            } else {
                compiled->sets.push_back(std::move(set));
                current.tokens.push_back({Token::Kind::Set, 0, int(compiled->sets.size() - 1)});
            }
            i = close;
            break;
        }
        default:
            current.tokens.push_back({Token::Kind::Literal, foldUnit(c)});
            break;
        }
    }
    for (Segment &segment : compiled->segments)
        finishSegment(segment);
    if (error)
        error->clear();
    return LikePattern(std::move(compiled));
}

bool LikePattern::matches(QStringView text) const
{
    return m_compiled->matches(text);
}
