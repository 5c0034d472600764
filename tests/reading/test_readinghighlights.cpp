#include "reading/highlightmarks.h"
#include "support/readingfixture.h"

#include <QTest>

namespace {

// Two sections a page: "Grace be unto you" (17), the blank lines (4), then "and peace from God".
std::vector<TestRow> rows()
{
    return {row(1, 3, "Grace be unto you"), row(2, 3, "and peace from God"), row(3, 4, "and peace again")};
}

std::vector<PageHighlight> readerRuns(const Page &page)
{
    std::vector<PageHighlight> runs;
    for (const PageHighlight &highlight : page.highlights) {
        if (highlight.kind == PageHighlight::Kind::Reader)
            runs.push_back(highlight);
    }
    return runs;
}

} // namespace

// The reader's highlights as the reading session keeps them: written at once, on every page composed,
// under the find's hit.
class TestReadingHighlights : public QObject
{
    Q_OBJECT

private slots:
    void aHighlightOverTwoSectionsIsOnThePageUnderTheFindHit()
    {
        Reading r(rows(), 2);
        QVERIFY(r.start());
        HighlightRecord made;
        QVERIFY(r.reading.makeHighlight(9, 21 + 9, 3, QVariant(), made)); // "unto you" ... "and peace"
        QCOMPARE(made.quote(), QStringLiteral("unto you\nand peace"));
        const quint32 pink = HighlightMarks::defaultColours[3].rgb;
        const std::vector<PageHighlight> expected{{PageHighlight::Kind::Reader, 9, 8, pink, made.id},
                                                  {PageHighlight::Kind::Reader, 21, 9, pink, made.id}};
        QCOMPARE(readerRuns(r.reading.page()), expected);

        // Away and back, with a find text in the box: read again from the book, the hit painted last.
        r.reading.setFindText(FindText(QStringLiteral("peace"), false));
        QVERIFY(r.step(ReadingSession::Direction::Next));
        QVERIFY(r.step(ReadingSession::Direction::Previous));
        const Page &page = r.reading.page();
        QCOMPARE(readerRuns(page), expected);
        QVERIFY(page.findHit());
        QCOMPARE(page.findHit()->start, 21 + 4);
        QCOMPARE(page.highlights.back().kind, PageHighlight::Kind::FindHit);
        QCOMPARE(r.reading.pageHighlights().size(), 1u);
    }

    // With numerals in the text a selection over them marks the bodies alone, and the highlight stays on
    // the same words with the numerals gone.
    void aHighlightOverTheNumeralsMarksTheBodies()
    {
        Reading r(rows(), 2);
        r.reading.showNumerals(true);
        QVERIFY(r.start());
        const QString &text = r.reading.page().text;
        QCOMPARE(text.left(28), QStringLiteral("I\r\nGrace be unto you\r\n\r\nII\r\n"));
        QCOMPARE(r.reading.quoteOf(0, 28 + 9), QStringLiteral("Grace be unto you\nand peace"));
        HighlightRecord made;
        QVERIFY(r.reading.makeHighlight(0, 28 + 9, 0, QVariant(), made));
        QCOMPARE(made.quote(), QStringLiteral("Grace be unto you\nand peace"));
        for (const bool shown : {true, false}) {
            r.reading.showNumerals(shown);
            const std::vector<PageHighlight> runs = readerRuns(r.reading.page());
            QCOMPARE(runs.size(), std::size_t(2));
            const QString &page = r.reading.page().text;
            QCOMPARE(page.mid(runs[0].start, runs[0].length), QStringLiteral("Grace be unto you"));
            QCOMPARE(page.mid(runs[1].start, runs[1].length), QStringLiteral("and peace"));
        }
    }

    void nothingIsMarkedWhenNothingCanBe_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("no selection") << 4 << 4 << false;
        QTest::newRow("the blank lines only") << 17 << 21 << false;
        QTest::newRow("a book open for reading only") << 0 << 5 << true;
    }
    void nothingIsMarkedWhenNothingCanBe()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, readOnly);
        Reading r(rows(), 2);
        if (readOnly) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(r.path.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TRIGGER tblMainTidy AFTER UPDATE ON tblMain BEGIN SELECT 1; END",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        QVERIFY(r.start());
        HighlightRecord made;
        const StoreResult result = r.reading.makeHighlight(start, end, 0, QVariant(), made);
        QVERIFY(!result);
        QVERIFY2(result.message().contains(QStringLiteral("could not be saved")), qPrintable(result.message()));
        QVERIFY(readerRuns(r.reading.page()).empty());
        QVERIFY(r.reading.pageHighlights().empty());
    }
};

QTEST_MAIN(TestReadingHighlights)
#include "test_readinghighlights.moc"
