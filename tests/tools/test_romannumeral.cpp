/*
 * Checks the conversion between whole numbers and Roman numerals in both directions. Fixed tables
 * pin known pairs, values outside the range and malformed text; a final sweep then takes each
 * value from the minimum to the maximum through both functions. The tables are needed beside the
 * sweep, because two functions that shared one mistake would still agree with each other.
 */
#include "store/romannumeral.h"

#include <QSet>
#include <QTest>

namespace {
// 0 is no numeral's value, so it stands for "not a numeral" in comparisons.
int valueOf(const QString &numeral)
{
    return RomanNumeral::toNumber(numeral).value_or(0);
}
}

class TestRomanNumeral : public QObject
{
    Q_OBJECT

private slots:
    void canonicalNumerals_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("numeral");
        QTest::newRow("one") << 1 << "I";
        QTest::newRow("four") << 4 << "IV";
        QTest::newRow("nine") << 9 << "IX";
        QTest::newRow("fourteen") << 14 << "XIV";
        QTest::newRow("forty") << 40 << "XL";
        QTest::newRow("forty-nine") << 49 << "XLIX";
        QTest::newRow("eighty-eight") << 88 << "LXXXVIII";
        QTest::newRow("ninety-nine") << 99 << "XCIX";
        QTest::newRow("one hundred forty") << 140 << "CXL";
        QTest::newRow("one hundred eighty-four") << 184 << "CLXXXIV";
        // 400, 40 and 4 are each a subtractive pair, CD, XL and IV, so this row tries the pair in
        // three places at once.
        QTest::newRow("four hundred forty-four") << 444 << "CDXLIV";
        QTest::newRow("nine hundred") << 900 << "CM";
        QTest::newRow("1994") << 1994 << "MCMXCIV";
        // The thousands, hundreds, tens and ones are as long as they can be: MMM, DCCC, LXXX and
        // VIII make 3 + 4 + 4 + 4 = 15 letters.
        QTest::newRow("longest") << 3888 << "MMMDCCCLXXXVIII";
        QTest::newRow("largest") << 3999 << "MMMCMXCIX";
    }

    void canonicalNumerals()
    {
        QFETCH(int, value);
        QFETCH(QString, numeral);
        QCOMPARE(RomanNumeral::fromNumber(value), numeral);
        // A numeral that is wrongly refused shows up here as 0 against the expected value.
        QCOMPARE(valueOf(numeral), value);
    }

    void outOfRangeHasNoNumeral_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        QTest::newRow("one past the largest") << 4000;
    }

    void outOfRangeHasNoNumeral()
    {
        QFETCH(int, value);
        // The result has to be a null string; an empty but non-null one would fail here.
        QVERIFY(RomanNumeral::fromNumber(value).isNull());
    }

    void rejectsNonCanonical_data()
    {
        QTest::addColumn<QString>("numeral");
        QTest::newRow("empty") << "";
        QTest::newRow("four ones") << "IIII";
        QTest::newRow("two fives") << "VV";
        QTest::newRow("subtracting from a hundred") << "IC";
        QTest::newRow("subtracting from fifty") << "IL";
        QTest::newRow("five before ten") << "VX";
        QTest::newRow("double subtraction") << "IIV";
        QTest::newRow("ten before a thousand") << "XM";
        // Read by value this would be 900 + 1000 = 1900, whose only accepted form is MCM.
        QTest::newRow("nine hundred written backwards") << "CMM";
        QTest::newRow("four thousand") << "MMMM";
        QTest::newRow("lower case") << "iv";
        QTest::newRow("mixed case") << "Xi";
        QTest::newRow("leading space") << " I";
        QTest::newRow("trailing space") << "I ";
        QTest::newRow("not a letter of the set") << "XIZ";
        QTest::newRow("digits") << "12";
        // Sixteen letters, one more than the longest numeral, 3888.
        QTest::newRow("longer than any numeral") << "MMMDCCCLXXXVIIII";
    }

    void rejectsNonCanonical()
    {
        QFETCH(QString, numeral);
        QCOMPARE(valueOf(numeral), 0);
    }

    // Every value must come back from its own numeral, and no two values may share one.
    void everyValueRoundTrips()
    {
        QSet<QString> seen;
        for (int value = RomanNumeral::minimum; value <= RomanNumeral::maximum; ++value) {
            const QString numeral = RomanNumeral::fromNumber(value);
            QCOMPARE(valueOf(numeral), value);
            QVERIFY2(!seen.contains(numeral), qPrintable(numeral));
            seen.insert(numeral);
        }
    }
};

QTEST_GUILESS_MAIN(TestRomanNumeral)
#include "test_romannumeral.moc"
