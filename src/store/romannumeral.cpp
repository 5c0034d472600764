/*
 * Converts between whole numbers and Roman numerals over one shared range. fromNumber spends the
 * value on a table of symbols, largest first; toNumber adds the letters up and then calls
 * fromNumber to confirm the spelling, so the writer alone defines what the reader accepts.
 */
#include "store/romannumeral.h"

#include <array>

namespace {
struct Symbol
{
    int value;
    const char *letters;
};

// Must stay in falling order, with the subtractive pairs among the single letters: were IV placed
// after I, 4 would come out as IIII.
constexpr std::array<Symbol, 13> symbols{{{1000, "M"},
                                          {900, "CM"},
                                          {500, "D"},
                                          {400, "CD"},
                                          {100, "C"},
                                          {90, "XC"},
                                          {50, "L"},
                                          {40, "XL"},
                                          {10, "X"},
                                          {9, "IX"},
                                          {5, "V"},
                                          {4, "IV"},
                                          {1, "I"}}};

int letterValue(QChar letter)
{
    switch (letter.unicode()) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
    }
}

// MMMDCCCLXXXVIII is the longest numeral in range; anything longer cannot be canonical.
constexpr qsizetype longestNumeral = 15;
}

QString RomanNumeral::fromNumber(int value)
{
    if (value < minimum || value > maximum)
        return {};
    QString numeral;
    for (const Symbol &symbol : symbols) {
        // 1994 takes M, CM, XC and IV in turn, leaving 994, 94, 4 and 0, which gives MCMXCIV.
        while (value >= symbol.value) {
            numeral += QLatin1StringView(symbol.letters);
            value -= symbol.value;
        }
    }
    return numeral;
}

std::optional<int> RomanNumeral::toNumber(QStringView numeral)
{
    if (numeral.isEmpty() || numeral.size() > longestNumeral)
        return std::nullopt;
    int total = 0;
    for (qsizetype i = 0; i < numeral.size(); ++i) {
        const int value = letterValue(numeral[i]);
        if (value == 0)
            return std::nullopt;
        const int next = i + 1 < numeral.size() ? letterValue(numeral[i + 1]) : 0;
        total += next > value ? -value : value;
    }
    // Summing accepts IIII and IC as well; only the numeral written back the same way is canonical.
    if (fromNumber(total) != numeral)
        return std::nullopt;
    return total;
}
