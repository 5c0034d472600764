/*
 * Builds Roman numerals digit by digit from lookup tables, and fills a session's feast names and
 * dates from a fixed list.
 */
#include "common/session.h"

QString romanNumeral(int n)
{
    static const char *const thousands[] = {"", "M", "MM", "MMM"};
    static const char *const hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char *const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char *const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    // Anything outside 1 to 3999 gives a null string, which also keeps n / 1000 within the four
    // entries of thousands.
    if (n < 1 || n > 3999)
        return {};
    // For 1949 the digits 1, 9, 4 and 9 pick M, CM, XL and IX, giving MCMXLIX; a digit of zero
    // picks the empty entry.
    return QString::fromLatin1(thousands[n / 1000]) + QString::fromLatin1(hundreds[n / 100 % 10])
           + QString::fromLatin1(tens[n / 10 % 10]) + QString::fromLatin1(units[n % 10]);
}

void InitTables(Session &session)
{
    static const char *const feasts[Session::feastCount][2] = {
        {"Splendor", "March 21"},      {"Glory", "April 9"},         {"Beauty", "April 28"},
        {"Grandeur", "May 17"},        {"Light", "June 5"},          {"Mercy", "June 24"},
        {"Words", "July 13"},          {"Perfection", "August 1"},   {"Names", "August 20"},
        {"Might", "September 8"},      {"Will", "September 27"},     {"Knowledge", "October 16"},
        {"Power", "November 4"},       {"Speech", "November 23"},    {"Questions", "December 12"},
        {"Honour", "December 31"},     {"Sovereignty", "January 19"}, {"Dominion", "February 7"},
        {"Loftiness", "March 2"}};
    // The list counts from 0 and the session from 1: feasts[0] goes to entry 1 and feasts[18] to
    // entry 19, leaving entry 0 untouched.
    for (int i = 1; i <= Session::feastCount; ++i) {
        session.FeastNames[static_cast<size_t>(i)] = QString::fromLatin1(feasts[i - 1][0]);
        session.FeastDates[static_cast<size_t>(i)] = QString::fromLatin1(feasts[i - 1][1]);
    }
}
