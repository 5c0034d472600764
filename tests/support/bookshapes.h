#pragma once

#include "common/session.h"
#include "support/testbook.h"

#include <vector>

// Books of other shapes than the sample's, built in the test as makebook would build them.
namespace BookShapes {

// A numeral of 40 characters, as a book of another kind may have.
inline const QString longNumeral = QStringLiteral("The Second Epistle General of Peter 3:18");

// `count` sections spread evenly over pages first to last, the first on `first` and the last on `last`.
inline qint64 spreadPage(int n, int count, qint64 first, qint64 last)
{
    return count == 1 ? first : first + (qint64(n) - 1) * (last - first) / (count - 1);
}

// The sample's shape: sections I to CLXXXIV on pages 3 to 339.
inline std::vector<TestRow> sampleShaped()
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= 184; ++n)
        rows.push_back({n, romanNumeral(n), spreadPage(n, 184, 3, 339), QStringLiteral("Section %1.").arg(n)});
    return rows;
}

// A book of chapters: 1,189 sections on pages 1 to 1057, numerals that are no Roman numerals ("Genesis 1",
// "Psalms 23"), one of 40 characters (section 700), one Null (900), one of blanks only (901) and one that
// repeats another's (1000 reads "Genesis 1" again).
inline std::vector<TestRow> chapters()
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= 1189; ++n) {
        QVariant numeral = QStringLiteral("Chapter %1").arg(n);
        if (n <= 50)
            numeral = QStringLiteral("Genesis %1").arg(n);
        if (n == 500)
            numeral = QStringLiteral("Psalms 23");
        if (n == 700)
            numeral = longNumeral;
        if (n == 900)
            numeral = QVariant();
        if (n == 901)
            numeral = QStringLiteral("   ");
        if (n == 1000)
            numeral = QStringLiteral("Genesis 1");
        rows.push_back({n, numeral, spreadPage(n, 1189, 1, 1057), QStringLiteral("Chapter text %1.").arg(n)});
    }
    return rows;
}

// A book of verses: 31,102 sections on pages 1 to 1057, numbered "1:1" style by hundreds.
inline std::vector<TestRow> verses()
{
    std::vector<TestRow> rows;
    rows.reserve(31102);
    for (int n = 1; n <= 31102; ++n)
        rows.push_back({n, QStringLiteral("%1:%2").arg((n - 1) / 100 + 1).arg((n - 1) % 100 + 1),
                        spreadPage(n, 31102, 1, 1057), QStringLiteral("Verse %1.").arg(n)});
    return rows;
}

} // namespace BookShapes
