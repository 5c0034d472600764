#include "likepattern.h"

#include "bytefinder.h"
#include "foldedfinder.h"
#include "textfold.h"
#include "utf8text.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct CharSet
{
    bool negated = false;
    std::u16string singles; // folded
    std::vector<std::pair<char16_t, char16_t>> ranges; // as written
    std::array<bool, 128> ascii{}; // the answer for each ASCII unit, worked out once

    void prepare()
    {
        for (char16_t c = 0; c < 128; ++c)
            ascii[c] = decide(c);
    }

    bool contains(char16_t c) const { return c < 128 ? ascii[c] : decide(c); }

private:
    bool decide(char16_t c) const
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
    // The longest literal run, searched for first so that only its places are tried in full.
    FoldedFinder finder;
    qsizetype finderOffset = 0;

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

    // For *run*run*...* with ASCII runs only: the runs, searched for in the UTF-8 bytes in turn, and
    // the UTF-8 forms of the characters outside ASCII that fold into one of their letters.
    bool bytesDirect = false;
    std::vector<ByteFinder> byteRuns;
    std::vector<std::string> wideForms;

    void prepareBytes()
    {
        bytesDirect = hasStar && segments.front().tokens.empty() && segments.back().tokens.empty();
        std::u16string used;
        for (std::size_t i = 1; bytesDirect && i + 1 < segments.size(); ++i) {
            std::string run;
            for (const Token &token : segments[i].tokens) {
                if (token.kind != Token::Kind::Literal || token.unit >= 0x80 || token.unit == 0)
                    bytesDirect = false;
                run.push_back(char(token.unit));
                used.push_back(token.unit);
            }
            byteRuns.emplace_back(std::move(run));
        }
        if (!bytesDirect) {
            byteRuns.clear();
            return;
        }
        for (const auto &[folded, utf8] : ByteFinder::foldsIntoAscii()) {
            if (used.find(folded) != std::u16string::npos)
                wideForms.push_back(utf8);
        }
    }

    bool matchesBytes(QByteArrayView text, bool &certain) const
    {
        qsizetype at = 0;
        bool found = true;
        for (const ByteFinder &run : byteRuns) {
            const qsizetype place = run.find(text, at);
            if (place < 0) {
                found = false;
                break;
            }
            at = place + run.size();
        }
        certain = true;
        if (found)
            return true;
        for (const std::string &form : wideForms) {
            if (ByteFinder::holds(text, form))
                certain = false;
        }
        return false;
    }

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
        const qsizetype lastStart = to - segment.size();
        if (segment.finder.size() > 0) {
            const qsizetype offset = segment.finderOffset;
            const qsizetype runEnd = lastStart + offset + segment.finder.size();
            for (qsizetype run = segment.finder.find(text, from + offset, runEnd); run >= 0;
                 run = segment.finder.find(text, run + 1, runEnd)) {
                if (segmentMatchesAt(segment, text, run - offset))
                    return run - offset;
            }
            return -1;
        }
        // No literal to look for (as in *[xz]* or *#*): test the first token inline, the rest only
        // where it fits.
        const Token &first = segment.tokens.front();
        const char16_t *units = text.utf16();
        for (qsizetype start = from; start <= lastStart; ++start) {
            if (tokenMatches(first, units[start]) && segmentMatchesAt(segment, text, start))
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
    std::u16string longest;
    std::u16string run;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= segment.size(); ++i) {
        const bool literal = i < segment.size() && segment.tokens[std::size_t(i)].kind == Token::Kind::Literal;
        if (literal) {
            if (run.empty())
                runStart = i;
            run.push_back(segment.tokens[std::size_t(i)].unit);
            continue;
        }
        if (i < segment.size())
            segment.allLiteral = false;
        if (run.size() > longest.size()) {
            longest = run;
            segment.finderOffset = runStart;
        }
        run.clear();
    }
    segment.finder = FoldedFinder(std::move(longest));
}

} // namespace

LikePattern::LikePattern(std::shared_ptr<const Compiled> compiled) : m_compiled(std::move(compiled)) {}

LikePattern::~LikePattern() = default;

std::optional<LikePattern> LikePattern::compile(QStringView pattern, QString *error)
{
    if (pattern.size() > maxLength) {
        if (error)
            *error = QStringLiteral("The pattern is %1 characters long; Lumivane looks for at most %2 at a time.")
                         .arg(pattern.size())
                         .arg(maxLength);
        return std::nullopt;
    }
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
                set.prepare();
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
    compiled->prepareBytes();
    if (error)
        error->clear();
    return LikePattern(std::move(compiled));
}

bool LikePattern::matches(QStringView text) const
{
    return m_compiled->matches(text);
}

bool LikePattern::matchesUtf8(QByteArrayView text, QString &scratch) const
{
    if (m_compiled->bytesDirect) {
        bool certain = false;
        const bool matched = m_compiled->matchesBytes(text, certain);
        if (certain)
            return matched;
    }
    return m_compiled->matches(decodedInto(scratch, text));
}

std::vector<std::u16string> LikePattern::literalRuns() const
{
    std::vector<std::u16string> runs;
    for (const Segment &segment : m_compiled->segments) {
        std::u16string run;
        for (const Token &token : segment.tokens) {
            if (token.kind == Token::Kind::Literal) {
                run.push_back(token.unit);
            } else if (!run.empty()) {
                runs.push_back(std::move(run));
                run.clear();
            }
        }
        if (!run.empty())
            runs.push_back(std::move(run));
    }
    return runs;
}
