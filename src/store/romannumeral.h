#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Section numerals as the book prints them: capital letters, subtractive pairs, I to MMMCMXCIX.
namespace RomanNumeral {
inline constexpr int minimum = 1;
inline constexpr int maximum = 3999;

// The canonical numeral for value, or a null string outside minimum..maximum.
QString fromNumber(int value);

// The value of a canonical numeral; anything else (IIII, IC, lower case, stray letters) has none,
// so every accepted numeral is the one fromNumber would have written.
std::optional<int> toNumber(QStringView numeral);
}
