/*
 * Pins down, character by character, the texts of the feast wizard: the lines of the selection
 * list, a finished writing, the output file, and the messages about the result. The functions are
 * called directly with QVariant values as they come from a record, null included, so no window or
 * book is needed. Tables of rows feed the tests that have several cases. Blanks and line breaks
 * count in the comparisons, so a change of wording has to be made here too.
 */
#include "feast/feasttexts.h"
#include "output/textfile.h"

#include <QTest>

namespace {

// Compared byte for byte with the file text, so it has to agree with the program's marker to the
// letter.
const QString marker = QStringLiteral("---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------");

} // namespace

class TestFeastTexts : public QObject
{
    Q_OBJECT

private slots:
    // A line is the page, four blanks, the trimmed body cut to 70 characters, and three dots. The
    // dots are added whether or not anything was cut, so a text ending in a full stop shows four.
    void selectLine_data()
    {
        QTest::addColumn<QVariant>("page");
        QTest::addColumn<QVariant>("body");
        QTest::addColumn<QString>("line");

        QTest::newRow("a short text is whole, dots all the same")
            << QVariant(12) << QVariant(QStringLiteral("Love is patient.")) << "Page: 12    Love is patient....";
        QTest::newRow("a long text is cut at 70")
            << QVariant(3)
            << QVariant(QStringLiteral("The Beloved's light shines upon every heart that turns to it in the early morning."))
            << "Page: 3    The Beloved's light shines upon every heart that turns to it in the ea...";
        // Trimming comes first, so leading blanks do not use up any of the 70 characters.
        QTest::newRow("blanks at both ends go before the cut")
            << QVariant(4) << QVariant(QStringLiteral("   Unity.   ")) << "Page: 4    Unity....";
        QTest::newRow("exactly 70 characters") << QVariant(5) << QVariant(QString(70, QLatin1Char('x')))
                                               << "Page: 5    " + QString(70, QLatin1Char('x')) + "...";
        // The two characters \r\n become a single blank, which keeps an entry on one line of the
        // list.
        QTest::newRow("a paragraph break shows as a blank")
            << QVariant(6) << QVariant(QStringLiteral("First.\r\nSecond.")) << "Page: 6    First. Second....";
        QTest::newRow("a null text") << QVariant(7) << QVariant() << "Page: 7    ...";
    }

    void selectLine()
    {
        QFETCH(QVariant, page);
        QFETCH(QVariant, body);
        QFETCH(QString, line);
        QCOMPARE(FeastTexts::selectLine(page, body), line);
    }

    // A writing is the heading, the trimmed numeral, two blanks, the body as stored, an empty line
    // and the page. Null values count as empty text, and the fixed parts around them stay.
    void writing_data()
    {
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<QVariant>("body");
        QTest::addColumn<QString>("writing");

        const QString heading = QStringLiteral("The Assembly of Velluna  -  The Feast of Honour (December 31)\r\n\r\n");
        QTest::newRow("numeral and text") << QVariant(QStringLiteral("XII")) << QVariant(QStringLiteral("Love is patient."))
                                          << heading + "XII  Love is patient.\r\n\r\nLumivane p.34";
        QTest::newRow("a null numeral leaves the two blanks")
            << QVariant() << QVariant(QStringLiteral("Love.")) << heading + "  Love.\r\n\r\nLumivane p.34";
        // " IV " loses its blanks, then come the two separating blanks and the body's own leading
        // one: three blanks between IV and Love.
        QTest::newRow("the numeral is trimmed, the text is not")
            << QVariant(QStringLiteral(" IV ")) << QVariant(QStringLiteral(" Love.\r\nLight. "))
            << heading + "IV   Love.\r\nLight. \r\n\r\nLumivane p.34";
        QTest::newRow("a null text") << QVariant(QStringLiteral("I")) << QVariant()
                                     << heading + "I  \r\n\r\nLumivane p.34";
    }

    void writing()
    {
        QFETCH(QVariant, roman);
        QFETCH(QVariant, body);
        QFETCH(QString, writing);
        QCOMPARE(FeastTexts::writing(QStringLiteral("The Assembly of Velluna"), QStringLiteral("Honour (December 31)"),
                                     roman, body, QVariant(34)),
                 writing);
    }

    // The empty first entry of the list yields neither text nor marker. Each writing is followed
    // by an empty line, the marker and another empty line, the last writing included, and a list
    // without writings gives an empty text.
    void fileTextFollowsEveryWritingWithTheMarker()
    {
        const QStringList writings{QString(), QStringLiteral("One\r\nfirst"), QStringLiteral("Two")};
        const QByteArray expected = "One\r\nfirst\r\n\r\n" + marker.toLatin1() + "\r\n\r\nTwo\r\n\r\n" + marker.toLatin1()
                                    + "\r\n\r\n";
        // Comparing the encoded bytes also shows that \r\n is not doubled and that nothing is put
        // in front of the text.
        QCOMPARE(TextFile::encode(FeastTexts::fileText(writings)), expected);
        QCOMPARE(FeastTexts::fileText({QString()}), QString());
        QCOMPARE(FeastTexts::fileText({}), QString());
    }

    // The number requested comes after two blanks, and the question starts after an empty line;
    // both are part of the compared text.
    void fewerFoundQuestion_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("requested");
        QTest::addColumn<QString>("text");
        QTest::newRow("3 of 19") << 3 << 19 << "Only 3 Writtings were found, while you requested  19\r\n\r\nContinue on?";
        QTest::newRow("4 of 5") << 4 << 5 << "Only 4 Writtings were found, while you requested  5\r\n\r\nContinue on?";
    }

    void fewerFoundQuestion()
    {
        QFETCH(int, found);
        QFETCH(int, requested);
        QFETCH(QString, text);
        QCOMPARE(FeastTexts::fewerFoundQuestion(found, requested), text);
    }

    void doneMessageNamesThePathAfterAnEmptyLine()
    {
        QCOMPARE(FeastTexts::doneMessage(QStringLiteral("/home/reader/feast.txt")),
                 QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or Lotus Word Pro, "
                                "or WordPerfect etc. and load the file: \r\n\r\n/home/reader/feast.txt to edit it."));
    }

    // Only the blank character is removed at the ends. QString::trimmed() would also take tabs and
    // line breaks, which have to survive here.
    void trimBlanksTakesOnlyBlanks()
    {
        QCOMPARE(FeastTexts::trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
        QCOMPARE(FeastTexts::trimBlanks(QStringLiteral("\tlove\r\n")), QStringLiteral("\tlove\r\n"));
        QCOMPARE(FeastTexts::trimBlanks(QStringLiteral("   ")), QString());
    }
};

// No widgets are involved, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestFeastTexts)
#include "test_feasttexts.moc"
