/*
 * Checks how typed text becomes a search pattern, which part of a page gets marked, and what the
 * matcher finds going forwards and backwards. Each test with a _data function runs once per row of
 * it. A TextSpan is a start and a length in the decoded text, and a default one means nothing was
 * found. The last test searches UTF-8 bytes instead, and holds each decided answer against the
 * same matcher's result on the text.
 */
#include "reading/findtext.h"

#include <QTest>

// Lets a TextSpan be a column of test data, which is stored in a QVariant.
Q_DECLARE_METATYPE(TextSpan)

// What is looked for, and where it stands in a text: the one set of rules every finder takes.
class TestFindText : public QObject
{
    Q_OBJECT

private slots:
    void pattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("empty");
        QTest::newRow("as typed") << "love" << false << "love" << false;
        QTest::newRow("blanks go, a tab stays") << "  \tlove " << false << "\tlove" << false;
        QTest::newRow("whole word") << " love" << true << " love " << false;
        QTest::newRow("only blanks") << "   " << false << "" << true;
        // The blanks are stripped to nothing, then whole word puts one on either side, giving two.
        // The search still counts as empty, so the pattern's length alone does not tell.
        QTest::newRow("only blanks, whole word") << "   " << true << "  " << true;
    }

    void pattern()
    {
        QFETCH(QString, typed);
        QFETCH(bool, wholeWord);
        QFETCH(QString, pattern);
        QFETCH(bool, empty);
        const FindText text(typed, wholeWord);
        QCOMPARE(text.pattern(), pattern);
        QCOMPARE(text.isEmpty(), empty);
        QCOMPARE(text.searched(), FindText(pattern, wholeWord));
        // The pattern " love " already has its blanks; searching again must strip and add them
        // anew, not grow to two on each side.
        QCOMPARE(text.searched().searched(), text.searched()); // a second press looks for the same
        QCOMPARE(text.criteria().operand.toString(), QLatin1Char('*') + pattern + QLatin1Char('*'));
    }

    void patternError()
    {
        QVERIFY(FindText(QStringLiteral("[ae]")).patternError().isEmpty());
        // The first bracket opens a set that holds the second one, and the set is closed, so this
        // is no error.
        QVERIFY(FindText(QStringLiteral("[[]ab")).patternError().isEmpty());
        QVERIFY(FindText(QStringLiteral("[ab")).patternError().contains(QStringLiteral("never closed")));
    }

    // What a page composed by any move marks.
    void markedIn_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<TextSpan>("marked");
        QTest::newRow("one character marks nothing") << "a love" << "l" << TextSpan{};
        QTest::newRow("empty") << "a love" << "" << TextSpan{};
        QTest::newRow("any letter case") << "Of LOVE and light" << "love" << TextSpan{3, 4};
        QTest::newRow("at the very start") << "Love and love" << "love" << TextSpan{0, 4};
        QTest::newRow("accented letters") << "Le café ÉTÉ" << "été" << TextSpan{8, 3};
        // Unlike in pattern(), the trailing blank is kept here: five characters are marked, not
        // four.
        QTest::newRow("the typed blanks count") << "love and more" << "love " << TextSpan{0, 5};
        QTest::newRow("absent") << "Mercy" << "justice" << TextSpan{};
    }

    void markedIn()
    {
        QFETCH(QString, page);
        QFETCH(QString, typed);
        QFETCH(TextSpan, marked);
        QCOMPARE(FindText(typed).markedIn(page), marked);
    }

    void matcher_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("from");
        QTest::addColumn<TextSpan>("first");
        QTest::addColumn<int>("lastStart");
        QTest::addColumn<TextSpan>("last");
        // lastStart limits where a match may begin, not where it ends. LOVE begins at 12, past 11,
        // so the last match is the one at 6.
        QTest::newRow("literal") << "Love, love, LOVE" << "love" << 1 << TextSpan{6, 4} << 11 << TextSpan{6, 4};
        QTest::newRow("literal, the last of all") << "Love, love, LOVE" << "love" << 0 << TextSpan{0, 4} << 99
                                                 << TextSpan{12, 4};
        QTest::newRow("overlapping matches are each seen") << "aaaa" << "aa" << 1 << TextSpan{1, 2} << 2
                                                           << TextSpan{2, 2};
        QTest::newRow("a set") << "bat bet bit" << "b[ei]t" << 0 << TextSpan{4, 3} << 8 << TextSpan{8, 3};
        // From 7, inside "23", the next two digits are at 13; backwards from 12 the match at 6 is
        // found.
        QTest::newRow("a digit") << "psalm 23 and 91" << "##" << 7 << TextSpan{13, 2} << 12 << TextSpan{6, 2};
        QTest::newRow("none before the start") << "a love" << "love" << 3 << TextSpan{} << 1 << TextSpan{};
        QTest::newRow("from past the end") << "love" << "love" << 9 << TextSpan{} << -1 << TextSpan{};
    }

    void matcher()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(int, from);
        QFETCH(TextSpan, first);
        QFETCH(int, lastStart);
        QFETCH(TextSpan, last);
        const FindText::Matcher matcher(pattern);
        QCOMPARE(matcher.first(text, from), first);
        QCOMPARE(matcher.last(text, lastStart), last);
    }

    // The bytes decide where they can, and where they do, they agree with the text decoded.
    void matcherOnBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        // Kept as an int, so the enum needs no meta-type declaration.
        QTest::addColumn<int>("answer"); // FindText::Matcher::InBytes::Answer
        QTest::addColumn<int>("at");     // in bytes
        const int found = int(FindText::Matcher::InBytes::Answer::Found);
        const int none = int(FindText::Matcher::InBytes::Answer::None);
        const int undecided = int(FindText::Matcher::InBytes::Answer::Undecided);
        QTest::newRow("letter case ignored") << "The LIGHT of it" << "light" << found << 4;
        // The é takes two bytes and the dove four, so light begins at byte 11 but at index 8 of
        // the text.
        QTest::newRow("after letters of two and four bytes")
            << QStringLiteral("café 🕊 light") << "light" << found << 11;
        QTest::newRow("not there") << "nothing" << "love" << none << -1;
        // The plain "king" further on can be seen in the bytes, but it may not be the first match,
        // so no answer is given.
        QTest::newRow("the Kelvin sign may begin an earlier match")
            << QStringLiteral("King or king") << "king" << undecided << -1;
        QTest::newRow("a long s folds to no letter of the pattern")
            << QStringLiteral("ſome light") << "light" << found << 6;
        // A letter after the match cannot make an earlier one, so the answer stands.
        QTest::newRow("a long s after the match") << QStringLiteral("is ſ") << "is" << found << 0;
        QTest::newRow("a long s where the bytes find nothing") << QStringLiteral("ſun") << "s" << undecided << -1;
        QTest::newRow("a pattern character") << "light" << "l?ght" << undecided << -1;
        QTest::newRow("an accented pattern") << QStringLiteral("café") << QStringLiteral("café") << undecided << -1;
    }

    void matcherOnBytes()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(int, answer);
        QFETCH(int, at);
        const FindText::Matcher matcher(pattern);
        const QByteArray utf8 = text.toUtf8();
        const FindText::Matcher::InBytes inBytes = matcher.firstInUtf8(utf8);
        QCOMPARE(int(inBytes.answer), answer);
        // An undecided answer promises no position, so there is nothing more to compare.
        if (inBytes.answer == FindText::Matcher::InBytes::Answer::Undecided)
            return;
        QCOMPARE(inBytes.at, qsizetype(at));
        const TextSpan inText = matcher.first(text);
        if (at < 0) {
            QVERIFY(!inText.isFound());
        } else {
            // The bytes before the match are decoded and counted to turn the byte offset into a
            // text index, 11 into 8 in the dove's row. The length needs no such step, as the
            // patterns found here are plain ASCII.
            QCOMPARE(inText, (TextSpan{int(QString::fromUtf8(utf8.first(at)).size()), int(inBytes.length)}));
        }
    }
};

// No widgets or fonts are used, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestFindText)
#include "test_findtext.moc"
