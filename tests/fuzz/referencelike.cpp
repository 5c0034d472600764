/*
 * Compiles a LIKE pattern into a list of tokens and matches a text by working out, token by token,
 * which prefixes of the text can be taken so far. The work grows with tokens times text length,
 * however many stars the pattern holds. Case is ignored by folding single characters at compile
 * time and text units at match time, while ranges keep their spelling and are tried against
 * several case forms.
 */
#include "referencelike.h"

#include <QChar>

char16_t ReferenceLike::fold(char16_t c)
{
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

std::optional<ReferenceLike> ReferenceLike::compile(QStringView pattern)
{
    ReferenceLike result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        Token token;
        if (c == u'*') {
            token.kind = Token::Kind::Star;
        } else if (c == u'?') {
            token.kind = Token::Kind::AnyOne;
        } else if (c == u'#') {
            token.kind = Token::Kind::Digit;
        } else if (c == u'[') {
            // The search starts right after the bracket and takes the first closing one, so a set
            // cannot hold ']' and "[]" has an empty body.
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0)
                return std::nullopt;
            QStringView body = pattern.sliced(i + 1, close - i - 1);
            i = close;
            if (body.isEmpty()) {
                token.kind = Token::Kind::Nothing;
            } else {
                token.kind = Token::Kind::Set;
                // A lone '!' is an ordinary member: "[!]" takes an exclamation mark, while "[!a]"
                // takes anything but a.
                if (body.size() > 1 && body.front() == u'!') {
                    token.negated = true;
                    body = body.sliced(1);
                }
                for (qsizetype j = 0; j < body.size(); ++j) {
                    // A hyphen makes a range only with a unit on both sides, so "[a-]" holds the
                    // two singles a and '-'.
                    if (j + 2 < body.size() && body[j + 1] == u'-') {
                        if (body[j + 2] < body[j])
                            return std::nullopt;
                        token.ranges.emplace_back(body[j].unicode(), body[j + 2].unicode());
                        j += 2;
                    } else {
                        token.singles.append(QChar(fold(body[j].unicode())));
                    }
                }
            }
        } else {
            token.kind = Token::Kind::Set;
            token.singles.append(QChar(fold(c)));
        }
        result.m_tokens.push_back(std::move(token));
    }
    return result;
}

bool ReferenceLike::takes(const Token &token, char16_t c)
{
    switch (token.kind) {
    case Token::Kind::AnyOne:
        return true;
    case Token::Kind::Digit:
        return c >= u'0' && c <= u'9';
    case Token::Kind::Set: {
        bool found = token.singles.contains(QChar(fold(c)));
        // Range ends are stored unfolded, so "[A-C]" takes 'b' only through its upper-case form.
        const char16_t forms[] = {c, fold(c), char16_t(QChar::toUpper(char32_t(c))),
                                  char16_t(QChar::toLower(char32_t(c)))};
        for (const auto &[low, high] : token.ranges) {
            for (char16_t form : forms)
                found = found || (form >= low && form <= high);
        }
        return found != token.negated;
    }
    case Token::Kind::Star:
    case Token::Kind::Nothing:
        break;
    }
    return false;
}

bool ReferenceLike::matches(QStringView text) const
{
    // can[j]: the tokens read so far can take exactly the first j units of the text.
    const auto n = std::size_t(text.size());
    std::vector<char> can(n + 1, 0);
    can[0] = 1;
    // For "a*" on "ab", can goes from 1,0,0 to 0,1,0 after the a and to 0,1,1 after the star, so
    // the whole text matches.
    for (const Token &token : m_tokens) {
        std::vector<char> next(n + 1, 0);
        for (std::size_t j = 0; j <= n; ++j) {
            if (token.kind == Token::Kind::Star)
                next[j] = can[j] || (j > 0 && next[j - 1]);
            else if (token.kind == Token::Kind::Nothing)
                next[j] = can[j];
            else
                next[j] = j > 0 && can[j - 1] && takes(token, text[qsizetype(j - 1)].unicode());
        }
        can = std::move(next);
    }
    return can[n];
}
