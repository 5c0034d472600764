#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// A deliberately plain Jet LIKE matcher for the fuzzer to hold the real one against: it tokenises the
// pattern and fills a dynamic-programming table, with none of the real matcher's shortcuts.
class ReferenceLike
{
public:
    // No pattern for an unclosed '[' or a range written high to low.
    static std::optional<ReferenceLike> compile(QStringView pattern);
    bool matches(QStringView text) const;

private:
    struct Token
    {
        enum class Kind { Star, AnyOne, Digit, Set, Nothing } kind = Kind::AnyOne;
        bool negated = false;
        QString singles;
        std::vector<std::pair<char16_t, char16_t>> ranges;
    };

    static char16_t fold(char16_t c);
    static bool takes(const Token &token, char16_t c);

    std::vector<Token> m_tokens;
};
