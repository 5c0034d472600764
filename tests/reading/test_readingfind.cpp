#include "reading/pagesections.h"
#include "support/readingfixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Direction = ReadingSession::Direction;

// Three sections a page: several matches of "grace" in a section and several such sections on a page.
std::vector<TestRow> graceRows()
{
    return {row(1, 3, "Grace and grace again."),
            row(2, 3, "No word here, and none there."),
            row(3, 4, "Then grace."),
            row(4, 4, "Quiet, quite quiet."),
            row(5, 5, "grace upon grace"),
            row(6, 5, "Still, gracefully."),
            row(7, 6, "Last grace.")};
}

// Where the page's hit stands, as "section:offset in that section's body"; "-" for no hit.
QString hitShown(const ReadingSession &reading)
{
    const PageHighlight *hit = reading.page().findHit();
    if (!hit)
        return QStringLiteral("-");
    const std::vector<PageSection> sections = reading.pageSections();
    const PageSection *section = PageSections::holding(sections, hit->start);
    return QStringLiteral("%1:%2").arg(section->id).arg(hit->start - section->bodyOffset());
}

// How the reader asks again: Enter in the find box leaves only the caret where the hit began; a click
// on a button keeps the hit selected.
enum class Again { Enter, Button };

} // namespace

Q_DECLARE_METATYPE(Direction)

// The find of the "Text to look for" frame, decided in the reading session alone: where each press lands,
// which match it marks, and that a match once shown is never shown again.
class TestReadingFind : public QObject
{
    Q_OBJECT

private slots:
    void presses_data()
    {
        QTest::addColumn<bool>("numeralsShown"); // each section after its numeral line: the same walk
        QTest::addColumn<qint64>("startId");
        QTest::addColumn<bool>("markedBefore"); // the find text was in the box when the page was composed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("again");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QStringList>("shown"); // after each press; "none" for nothing found

        const int enter = int(Again::Enter);
        const int button = int(Again::Button);
        for (const bool numerals : {false, true}) {
            const auto name = [numerals](const char *tag) { return QByteArray(tag) + (numerals ? " / numerals" : ""); };
            QTest::newRow(name("Enter in the find box: every match once, in book order, then none").constData())
                << numerals << qint64(1) << false << "grace" << false << enter << Direction::Next
                << QStringList{"3:5", "5:0", "5:11", "6:7", "7:5", "none"};
            QTest::newRow(name("Next by the button: the same walk").constData())
                << numerals << qint64(1) << false << "grace" << false << button << Direction::Next
                << QStringList{"3:5", "5:0", "5:11", "6:7", "7:5", "none"};
            QTest::newRow(name("Next from a hit the page marked as it was composed").constData())
                << numerals << qint64(1) << true << "grace" << false << enter << Direction::Next
                << QStringList{"1:10", "3:5", "5:0"};
            QTest::newRow(name("Previous: every match once, backwards, then none").constData())
                << numerals << qint64(7) << true << "grace" << false << button << Direction::Previous
                << QStringList{"6:7", "5:11", "5:0", "3:5", "1:10", "1:0", "none"};
            QTest::newRow(name("a hit on a later page").constData())
                << numerals << qint64(1) << false << "upon" << false << enter << Direction::Next
                << QStringList{"5:6", "none"};
            QTest::newRow(name("First lands on a later page").constData())
                << numerals << qint64(1) << false << "STILL" << false << enter << Direction::First
                << QStringList{"6:0"};
            QTest::newRow(name("Last marks the section's first match").constData())
                << numerals << qint64(1) << false << "grace" << false << enter << Direction::Last << QStringList{"7:5"};
            QTest::newRow(name("a one-letter find marks one letter at a time").constData())
                << numerals << qint64(1) << false << "q" << false << enter << Direction::Next
                << QStringList{"4:0", "4:7", "4:13", "none"};
            QTest::newRow(name("a one-letter find backwards").constData())
                << numerals << qint64(5) << false << "Q" << false << enter << Direction::Previous
                << QStringList{"4:13", "4:7", "4:0", "none"};
            QTest::newRow(name("Whole Word: only with a blank on either side").constData())
                << numerals << qint64(1) << false << "and" << true << enter << Direction::Next
                << QStringList{"2:13", "none"};
            QTest::newRow(name("Whole Word, First").constData())
                << numerals << qint64(3) << false << " grace " << true << enter << Direction::First
                << QStringList{"1:9"};
            QTest::newRow(name("a pattern that matches nowhere").constData())
                << numerals << qint64(1) << false << "q[!u]" << false << enter << Direction::Next
                << QStringList{"none"};
            QTest::newRow(name("a pattern through the book").constData())
                << numerals << qint64(1) << false << "l?st" << false << enter << Direction::Next
                << QStringList{"7:0", "none"};
            // The numeral lines are the program's, not the book's: the find never lands in them.
            QTest::newRow(name("a numeral is not found in the text").constData())
                << numerals << qint64(1) << false << "II" << false << enter << Direction::Next << QStringList{"none"};
        }
    }

    void presses()
    {
        QFETCH(bool, numeralsShown);
        QFETCH(qint64, startId);
        QFETCH(bool, markedBefore);
        QFETCH(QString, typed);
        QFETCH(bool, wholeWord);
        QFETCH(int, again);
        QFETCH(Direction, direction);
        QFETCH(QStringList, shown);

        Reading r(graceRows(), 3);
        r.reading.showNumerals(numeralsShown);
        QStringList notices;
        connect(&r.reading, &ReadingSession::nothingFound, this, [&notices](const QString &n) { notices << n; });
        const FindText findText = FindText(typed, wholeWord).searched();
        if (markedBefore)
            r.reading.setFindText(findText);
        QVERIFY(r.reading.open());
        QVERIFY(r.reading.goTo(startId));

        QStringList seen;
        for (qsizetype press = 0; press < shown.size(); ++press) {
            const Page before = r.reading.page();
            const PageHighlight *hit = before.findHit();
            TextSpan from{0, 0};
            if (hit)
                from = TextSpan{hit->start, again == int(Again::Enter) ? 0 : hit->length};
            QSignalSpy moves(&r.reading.cursor(), &RecordCursor::repositioned);
            const qsizetype noticesBefore = notices.size();

            const MoveResult found = r.reading.find(findText, direction, from);

            QVERIFY(!found.failed());
            QCOMPARE(r.reading.findText().typed(), findText.pattern()); // what the find box shows
            if (found.notFound()) {
                seen << QStringLiteral("none");
                QCOMPARE(r.reading.page().sectionId, before.sectionId);
                QCOMPARE(notices.size(), noticesBefore + 1);
                continue;
            }
            seen << hitShown(r.reading);
            const PageHighlight *now = r.reading.page().findHit();
            QVERIFY(now);
            QCOMPARE(r.reading.page().highlights.size(), std::size_t(1));
            // A hit within the page shown moves nothing.
            if (r.reading.page().sectionId == before.sectionId)
                QCOMPARE(moves.count(), 0);
            if (!findText.pattern().contains(u'?') && !findText.pattern().contains(u'['))
                QCOMPARE(r.reading.page().text.mid(now->start, now->length).toLower(), findText.pattern().toLower());
        }
        QCOMPARE(seen, shown);
    }

    // The window draws the hit that the session marks: a hit within the page says so with
    // highlightsChanged alone, a landing with one pageChanged that already carries it.
    void oneHighlightOneSignal()
    {
        Reading r(graceRows(), 3);
        QVERIFY(r.reading.open());
        QSignalSpy pages(&r.reading, &ReadingSession::pageChanged);
        QSignalSpy highlights(&r.reading, &ReadingSession::highlightsChanged);
        const FindText grace(QStringLiteral("grace"));
        QVERIFY(r.reading.find(grace, Direction::First).moved());
        QCOMPARE(pages.count(), 1);
        QCOMPARE(highlights.count(), 0);
        QCOMPARE(pages.first().first().value<Page>().findHit()->start, 0);

        QVERIFY(r.reading.find(grace, Direction::Next, {0, 5}).moved());
        QCOMPARE(pages.count(), 1);
        QCOMPARE(highlights.count(), 1);
        QCOMPARE(highlights.first().first().value<Page>().findHit()->start, 10);
        QCOMPARE(r.reading.page().findHit()->start, 10);
    }

    // A page the display cuts: Next goes on to the section the cut fell in, past what was shown of it,
    // the numeral lines shown or not.
    void aCutPageGoesOnBehindWhatWasShown_data()
    {
        QTest::addColumn<bool>("numeralsShown");
        QTest::newRow("bodies alone") << false;
        QTest::newRow("numerals in the text") << true;
    }
    void aCutPageGoesOnBehindWhatWasShown()
    {
        QFETCH(bool, numeralsShown);
        // The second section begins 10016 characters in; its second "grace" lies past the cut at 31500
        // until the section begins the page.
        const QString first = QStringLiteral("grace first ") + QString(10000, u'a');
        const QString second = QString(10000, u'x') + QStringLiteral(" grace ") + QString(15000, u'y')
                               + QStringLiteral(" grace");
        Reading r({row(1, 3, first), row(2, 3, second), row(3, 4, "no more")}, 3);
        r.reading.showNumerals(numeralsShown);
        QVERIFY(r.reading.open());
        const FindText grace(QStringLiteral("grace"));
        QVERIFY(r.reading.find(grace, Direction::First).moved());
        QCOMPARE(hitShown(r.reading), QStringLiteral("1:0"));
        const auto press = [&] {
            const PageHighlight *hit = r.reading.page().findHit();
            return r.reading.find(grace, Direction::Next, hit ? TextSpan{hit->start, 0} : TextSpan{0, 0});
        };
        QVERIFY(press().moved());
        QCOMPARE(hitShown(r.reading), QStringLiteral("2:10001"));
        QCOMPARE(r.reading.page().sectionId, qint64(1));
        QVERIFY(press().moved());
        QCOMPARE(hitShown(r.reading), QStringLiteral("2:25008"));
        QCOMPARE(r.reading.page().sectionId, qint64(2));
        QVERIFY(press().notFound());
    }

    // Find All's Go to hands over a span in the section's body; with the numeral line before the body it
    // still marks those characters, and switching the numerals off and on keeps the hit on them.
    void aMatchFoundElsewhereLandsOnTheBody()
    {
        Reading r(graceRows(), 3);
        r.reading.showNumerals(true);
        QVERIFY(r.reading.open());
        QVERIFY(r.reading.goToMatch(5, FindText(QStringLiteral("grace")), {}, TextSpan{11, 5}).moved());
        QCOMPARE(hitShown(r.reading), QStringLiteral("5:11"));
        QVERIFY(r.reading.page().text.startsWith(QStringLiteral("V\r\ngrace upon grace")));
        r.reading.setFindText(FindText(QStringLiteral("upon")));
        for (const bool shown : {false, true}) {
            r.reading.showNumerals(shown);
            QCOMPARE(hitShown(r.reading), QStringLiteral("5:6"));
            const PageHighlight *hit = r.reading.page().findHit();
            QCOMPARE(r.reading.page().text.mid(hit->start, hit->length), QStringLiteral("upon"));
        }
    }
};

QTEST_MAIN(TestReadingFind)
#include "test_readingfind.moc"
