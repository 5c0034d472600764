/*
 * Sets the session's starting flags and fills its table of Roman section numerals.
 */
#include "app/session.h"

QString romanNumeral(int n)
{
    static const char *const thousands[] = {"", "M", "MM", "MMM"};
    static const char *const hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char *const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char *const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    // Keeps the thousands index within its four entries; zero has no numeral.
    if (n < 1 || n > 3999)
        return {};
    // Each decimal digit picks its own string: 1994 gives M, CM, XC and IV, so MCMXCIV.
    return QString::fromLatin1(thousands[n / 1000]) + QString::fromLatin1(hundreds[n / 100 % 10])
           + QString::fromLatin1(tens[n / 10 % 10]) + QString::fromLatin1(units[n % 10]);
}

void InitTables(Session &session)
{
    session.SectionListUpdating = false;
    session.PageSeekActive = false;
    for (int n = 1; n <= Session::sectionCount; ++n)
        session.SectionNumerals[static_cast<size_t>(n)] = romanNumeral(n);
}
