/*
 * Runs a reading session against small books made for each test and checks the page it composes,
 * the signals it sends and what it writes back. Opening the book and each move lead to a newly
 * composed page that starts at the cursor's section, and the tests read that page rather than the
 * cursor. Spies are attached after the setup moves, or before open() where opening itself is
 * measured, so that their counts cover one action. Narrowing to a query changes which sections are
 * reached, and a note typed on a page is written by the next move or after a pause.
 */
#include "reading/readingsession.h"
#include "settings/displaysettings.h"
#include "store/bookconnection.h"
#include "store/bookfacts.h"
#include "support/bookshapes.h"
#include "support/testbook.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

#include <sqlite3.h>

namespace {

// Sections two to a page from page 3; "light" in 2, 5 and 9, a note on 4.
std::vector<TestRow> bookRows()
{
    std::vector<TestRow> rows;
    // Sections 1 and 2 fall on page 3, 3 and 4 on page 4, and so on to 9 and 10 on page 7. The
    // page captions expected below follow from this.
    for (int n = 1; n <= 10; ++n) {
        const QString body = (n == 2 || n == 5 || n == 9) ? QStringLiteral("Section %1 of light.").arg(n)
                                                          : QStringLiteral("Section %1.").arg(n);
        rows.push_back({n, QStringLiteral("S%1").arg(n), 3 + (n - 1) / 2, body,
                        n == 4 ? QVariant(QStringLiteral("mine")) : QVariant()});
    }
    return rows;
}

// Builds a query of a single clause on the body text, where * matches any run of characters.
Query bodyLike(const QString &pattern)
{
    return Query{{{Query::Connector::And, Criteria::like(BookField::Body, pattern)}}};
}

// Holds a book, its settings and a session that is not opened yet, so a test can write to the
// book, set a find text or attach spies first. Display is declared before the session built on it
// and is destroyed after it. Messages about fruitless searches are gathered in notices, where a
// test can also check that none came.
struct Fixture
{
    explicit Fixture(int perPage = 2) : book(bookRows()), reading(display)
    {
        display.ParagraphsPerPage = static_cast<qint16>(perPage);
        reading.setBookPath(book.path());
        QObject::connect(&reading, &ReadingSession::nothingFound, &reading,
                         [this](const QString &notice) { notices << notice; });
    }

    TestBook book;
    DisplaySettings display;
    ReadingSession reading;
    QStringList notices;
};

} // namespace

class TestReadingSession : public QObject
{
    Q_OBJECT

private slots:
    void openComposesTheFirstPageOnce_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a book without a title") << QString() << "Lumivane - Section: S1  pp.3-4";
        // The title is known before the page is composed, not put in by a second composition.
        QTest::newRow("a book with its title") << "Psalms" << "Psalms - Section: S1  pp.3-4";
    }

    void openComposesTheFirstPageOnce()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        Fixture f(3);
        if (!title.isEmpty()) {
            // Writes the title into the book through a connection of its own, before the session
            // opens it. The block ends that connection's life, so the session has to find the
            // title in the book file.
            BookConnection book;
            QVERIFY(book.open(f.book.path()));
            QVERIFY(BookFacts::writeTitle(book, title));
        }
        // Both spies are in place before open(), so a second composition or an extra move of the
        // cursor while opening would show as a count of 2.
        QSignalSpy pages(&f.reading, &ReadingSession::pageChanged);
        QSignalSpy moves(&f.reading.cursor(), &RecordCursor::repositioned);
        QVERIFY(f.reading.open());
        QCOMPARE(pages.count(), 1);
        QCOMPARE(moves.count(), 1); // composing reads the page's sections without moving over them
        const Page &page = f.reading.page();
        QCOMPARE(page.sectionId, 1);
        // Three sections were asked for, on pages 3, 3 and 4, which gives the pp.3-4 of the
        // caption. Each section is followed by blank lines, the last one too.
        QCOMPARE(page.text, QStringLiteral("Section 1.\r\n\r\nSection 2 of light.\r\n\r\nSection 3.\r\n\r\n"));
        QCOMPARE(page.caption, caption); // section 4 opens the next page
        // The signal carries the page itself, so a listener gets the same content that page()
        // returns.
        QCOMPARE(pages.first().first().value<Page>(), page);
    }

    void movesComposeFromTheNewSection_data()
    {
        QTest::addColumn<int>("move"); // 0 step next, 1 step last, 2 find next "light", 3 find last "light"
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<QString>("caption");
        // A step moves by one section, not by a pageful: from 1 it goes to 2, and the page then
        // holds 2 and 3, from pages 3 and 4.
        QTest::newRow("a step is one section") << 0 << qint64(2) << "Lumivane - Section: S2  pp.3-4";
        QTest::newRow("the last page holds what is left") << 1 << qint64(10) << "Lumivane - Section: S10  p.7";
        QTest::newRow("find next") << 2 << qint64(2) << "Lumivane - Section: S2  pp.3-4";
        // Find last takes the match nearest the end, 9 rather than 2 or 5. The page holds 9 and
        // 10, both on page 7, so the caption names one page.
        QTest::newRow("find last") << 3 << qint64(9) << "Lumivane - Section: S9  p.7";
    }

    void movesComposeFromTheNewSection()
    {
        QFETCH(int, move);
        QFETCH(qint64, shown);
        QFETCH(QString, caption);
        Fixture f;
        QVERIFY(f.reading.open());
        const Criteria light = Criteria::like(BookField::Body, QStringLiteral("*light*"));
        switch (move) {
        case 0: QVERIFY(f.reading.step(ReadingSession::Direction::Next)); break;
        case 1: QVERIFY(f.reading.step(ReadingSession::Direction::Last)); break;
        // The search starts from section 1, which has no "light", and stops at 2.
        case 2: QVERIFY(f.reading.find(light, ReadingSession::Direction::Next).moved()); break;
        case 3: QVERIFY(f.reading.find(light, ReadingSession::Direction::Last).moved()); break;
        }
        QCOMPARE(f.reading.page().sectionId, shown);
        QCOMPARE(f.reading.page().caption, caption);
        QVERIFY(f.notices.isEmpty());
    }

    void findOfNothingTellsAndStays()
    {
        Fixture f;
        QVERIFY(f.reading.open());
        // Leaves section 1 first, so that staying put can be told apart from falling back to the
        // start of the book.
        QVERIFY(f.reading.step(ReadingSession::Direction::Next));
        QSignalSpy pages(&f.reading, &ReadingSession::pageChanged);
        const MoveResult found =
            f.reading.find(Criteria::like(BookField::Body, QStringLiteral("*justice*")), ReadingSession::Direction::Next);
        // Finding nothing is a result of its own, told to the reader by one notice.
        QVERIFY(found.notFound());
        QCOMPARE(f.notices, QStringList{QStringLiteral("No more text found with your attributes.")});
        QCOMPARE(pages.count(), 1); // the page where it was, composed again
        QCOMPARE(f.reading.page().sectionId, 2);
    }

    void seekPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<qint64>("shown");
        // The three outcomes differ from one another because the test starts on section 3: 5 and 1
        // are places moved to, and 3 means it stayed.
        QTest::newRow("a page where sections begin") << 5 << true << qint64(5);
        // No section begins on page 0, so the following pages are tried, and page 3 gives section
        // 1.
        QTest::newRow("past the book's pages, ten on") << 0 << true << qint64(1);
        QTest::newRow("nothing within ten pages") << 100 << false << qint64(3);
    }

    void seekPage()
    {
        QFETCH(int, page);
        QFETCH(bool, moved);
        QFETCH(qint64, shown);
        Fixture f;
        QVERIFY(f.reading.open());
        QVERIFY(f.reading.goTo(3));
        QCOMPARE(f.reading.seekPage(page).moved(), moved);
        QCOMPARE(f.reading.page().sectionId, shown);
        // Holds for the failed seek as well: only the result tells that nothing was found.
        QVERIFY(f.notices.isEmpty()); // the pages tried on the way are no news
    }

    void narrowAndBack()
    {
        Fixture f;
        QVERIFY(f.reading.open());
        QVERIFY(f.reading.narrow(bodyLike(QStringLiteral("*light*"))));
        QVERIFY(f.reading.isQueryActive());
        QCOMPARE(f.reading.sectionCount(), 3);
        // The query starts at its first match, and 2, 5 and 9 are the sections it holds.
        QCOMPARE(f.reading.page().sectionId, 2);
        QCOMPARE(f.reading.page().caption, QStringLiteral("Lumivane - Section: S2  p.3")); // one page in a query

        // A query that finds nothing brings the whole book back, the query still counted as in force.
        QVERIFY(f.reading.narrow(bodyLike(QStringLiteral("*justice*"))));
        // The list is compared whole, so it also shows that the earlier query, which did find
        // sections, gave no notice.
        QCOMPARE(f.notices, QStringList{QStringLiteral(
                                "There were no paragraphs with the text you chose. Try other text, or less text.")});
        // These two are separate states, and both are true here: the sections are the whole book's
        // while the query still counts as in force. Code that needs to know which sections are
        // shown cannot go by isQueryActive() alone.
        QVERIFY(f.reading.isWholeBook());
        QVERIFY(f.reading.isQueryActive());
        QCOMPARE(f.reading.sectionCount(), 10);

        // A pattern the store refuses leaves the sections shown as they were.
        QVERIFY(f.reading.narrow(bodyLike(QStringLiteral("*light*"))));
        // A refused pattern returns false, whereas a query that merely finds nothing returns true.
        QVERIFY(!f.reading.narrow(bodyLike(QStringLiteral("*[ab*"))));
        QCOMPARE(f.reading.sectionCount(), 3);

        // Ends the query and goes to the first section of the book, not back to the section shown
        // before.
        f.reading.unNarrow();
        QVERIFY(!f.reading.isQueryActive());
        QVERIFY(f.reading.isWholeBook());
        QCOMPARE(f.reading.page().sectionId, 1);
    }

    void headersAreReadWithoutMoving_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("cut");
        QTest::newRow("from the page shown") << false << qint64(8) << 5 << QList<qint64>{8, 9, 10} << false;
        // Sections remain after the third, so the list is marked as cut.
        QTest::newRow("cut at the limit") << false << qint64(2) << 3 << QList<qint64>{2, 3, 4} << true;
        // Section 10 is the last, so a full list is not enough to call it cut: the reading has to
        // know whether anything follows.
        QTest::newRow("exactly the limit is not cut") << false << qint64(8) << 3 << QList<qint64>{8, 9, 10} << false;
        // In a query the list begins at its first section, 2, even though 9 is shown. In the whole
        // book it begins at the section shown.
        QTest::newRow("a query's from its first") << true << qint64(9) << 5 << QList<qint64>{2, 5, 9} << false;
    }

    void headersAreReadWithoutMoving()
    {
        QFETCH(bool, query);
        QFETCH(qint64, from);
        QFETCH(int, limit);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, cut);
        Fixture f;
        QVERIFY(f.reading.open());
        if (query)
            QVERIFY(f.reading.narrow(bodyLike(QStringLiteral("*light*"))));
        QVERIFY(f.reading.goTo(from));
        // Attached after goTo(), whose own move would otherwise be counted.
        QSignalSpy moves(&f.reading.cursor(), &RecordCursor::repositioned);
        HeaderList headers;
        QVERIFY(f.reading.readHeaders(limit, headers));
        QList<qint64> listed;
        for (const BookSection &section : headers.sections)
            listed << section.id;
        QCOMPARE(listed, ids);
        QCOMPARE(headers.cut, cut);
        // Listing must leave the reader's place alone: the cursor reports no move and the page
        // still starts where it did.
        QCOMPARE(moves.count(), 0);
        QCOMPARE(f.reading.page().sectionId, from);
    }

    void noteAndFindTextOnThePage()
    {
        Fixture f;
        // Set before the book is open and still applied to the first page. The capitals match
        // "light" in the text, so case is ignored here.
        f.reading.setFindText(FindText(QStringLiteral("LIGHT")));
        QVERIFY(f.reading.open());
        const PageHighlight marked{PageHighlight::Kind::FindHit, 27, 5}; // 14 characters of section 1, then "Section 2 of "
        QCOMPARE(f.reading.page().highlights, std::vector<PageHighlight>{marked});

        QVERIFY(f.reading.goTo(3)); // sections 3 and 4 do not speak of light
        QVERIFY(f.reading.page().highlights.empty());
        QVERIFY(f.reading.goTo(4));
        QCOMPARE(f.reading.page().note, QVariant(QStringLiteral("mine")));
        // The page shows the new note at once, while hasUnsavedNote() tells that it has yet to be
        // written.
        f.reading.setNote(QStringLiteral("mine, and more"));
        QVERIFY(f.reading.hasUnsavedNote());
        QCOMPARE(f.reading.page().note, QVariant(QStringLiteral("mine, and more")));
        // Leaving the section writes the note without waiting for the pause. Returning to 4 then
        // shows it again.
        QVERIFY(f.reading.step(ReadingSession::Direction::Next));
        QVERIFY(!f.reading.hasUnsavedNote());
        QVERIFY(f.reading.goTo(4));
        QCOMPARE(f.reading.page().note, QVariant(QStringLiteral("mine, and more")));
    }

    // The page controls and the section list reach the whole of any book, and the sample's 3 to 339 at least.
    void outlineOfTheBook_data()
    {
        QTest::addColumn<int>("shape"); // 0 sample-sized, 1 chapters, 2 verses, 3 a short book, 4 an empty one,
                                        // 5 pages out of all measure
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QList<int>>("probedRows");
        QTest::addColumn<QStringList>("numerals");
        QTest::newRow("sample-sized: 3 to 339, I to CLXXXIV") << 0 << 3 << 339 << 184 << QList<int>{0, 3, 87, 139, 183}
            << QStringList{"I", "IV", "LXXXVIII", "CXL", "CLXXXIV"};
        QTest::newRow("chapters: pages 1 to 1057, numerals of its own")
            << 1 << 1 << 1057 << 1189 << QList<int>{0, 2, 499, 699, 899, 900, 999, 1188}
            << QStringList{"Genesis 1", "Genesis 3", "Psalms 23", BookShapes::longNumeral, "", "", "Genesis 1",
                           "Chapter 1189"};
        QTest::newRow("verses: 31,102 sections") << 2 << 1 << 1057 << 31102 << QList<int>{0, 99, 100, 31101}
                                                 << QStringList{"1:1", "1:100", "2:1", "312:2"};
        QTest::newRow("a short book keeps 3 to 339") << 3 << 3 << 339 << 2 << QList<int>{0, 1}
                                                     << QStringList{"A", "B"};
        // With no sections there is no first or last page to go by, so the range stays at its
        // usual 3 to 339.
        QTest::newRow("an empty book keeps 3 to 339") << 4 << 3 << 339 << 0 << QList<int>{} << QStringList{};
        // A page no book has stays inside what the controls can hold, a page seek's ten pages after it too.
        QTest::newRow("pages beyond any book") << 5 << -7 << 1000000000 << 2 << QList<int>{0, 1}
                                               << QStringList{"A", "B"};
    }

    void outlineOfTheBook()
    {
        QFETCH(int, shape);
        QFETCH(int, firstPage);
        QFETCH(int, lastPage);
        QFETCH(int, sections);
        QFETCH(QList<int>, probedRows);
        QFETCH(QStringList, numerals);
        // IDs 5 and 9 stand at rows 0 and 1, so a row number cannot pass for an ID. The spaces
        // around B have to be trimmed, as the numeral expected is "B".
        const std::vector<TestRow> shortBook{{5, QStringLiteral("A"), 40, QStringLiteral("a")},
                                             {9, QStringLiteral(" B "), 41, QStringLiteral("b")}};
        // The second page number does not fit a 32-bit int, so it has to be limited before it
        // reaches the page range.
        const std::vector<TestRow> hugePages{{1, QStringLiteral("A"), -7, QStringLiteral("a")},
                                             {2, QStringLiteral("B"), 5000000000000, QStringLiteral("b")}};
        const std::vector<std::vector<TestRow>> shapes{BookShapes::sampleShaped(), BookShapes::chapters(),
                                                       BookShapes::verses(), shortBook, {}, hugePages};
        // The shape column is an index into the list above, whose order has to match the numbers
        // given in the data.
        const std::vector<TestRow> &rows = shapes[std::size_t(shape)];
        TestBook book(rows);
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        DisplaySettings display;
        ReadingSession reading(display);
        reading.setBookPath(book.path());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(reading.pageRange(), (PageRange{3, 339})); // before the book is open
        QSignalSpy opened(&reading, &ReadingSession::bookOpened);
        QVERIFY(reading.open());
        QCOMPARE(opened.count(), 1);

        QCOMPARE(reading.pageRange(), (PageRange{firstPage, lastPage}));
        const BookOutline &outline = reading.outline();
        QCOMPARE(outline.sectionCount(), sections);
        // An empty book has no first or last page to dereference, nor rows to take them from.
        if (!rows.empty()) {
            // The outline keeps the book's own page numbers even where the range is limited: with
            // the huge pages the range ends at 1000000000, while lastPage stays 5000000000000. The
            // short book shows the other side, with 40 and 41 here and 3 to 339 in the range.
            QCOMPARE(*outline.firstPage, rows.front().page);
            QCOMPARE(*outline.lastPage, rows.back().page);
        }
        for (qsizetype i = 0; i < probedRows.size(); ++i) {
            const int row = probedRows[i];
            QCOMPARE(outline.numeral(row), numerals[i]);
            QCOMPARE(outline.sectionId(row), rows[std::size_t(row)].id); // in book order, IDs and all
        }
    }

    // A burst of keys is one write, about a second after the last; the reader's connection counts the
    // updates of tblMain (a trigger of the test's own would make the book one to read only).
    void typingIsSavedOnceAfterThePause()
    {
        Fixture f;
        QVERIFY(f.reading.open());
        std::vector<sqlite3_int64> updated;
        // The hook reports only changes made through the connection it is set on, so it has to be
        // the session's own. A lambda without captures converts to the plain function pointer
        // SQLite takes, which is why the list travels as the user pointer.
        sqlite3_update_hook(
            f.reading.cursor().connection().handle(),
            [](void *ids, int operation, const char *, const char *table, sqlite3_int64 row) {
                if (operation == SQLITE_UPDATE && std::strcmp(table, "tblMain") == 0)
                    static_cast<std::vector<sqlite3_int64> *>(ids)->push_back(row);
            },
            &updated);
        QSignalSpy saved(&f.reading, &ReadingSession::noteSaved);
        QElapsedTimer clock;
        // Started before the first key, so the time measured below covers the typing as well as
        // the pause.
        clock.start();
        QString typed;
        // Nine keys about 20 ms apart fall well within the save delay, and each wait runs the
        // event loop, so a save due too early would have its chance to happen.
        for (const QChar c : QStringLiteral("a thought")) {
            typed += c;
            f.reading.setNote(typed);
            QTest::qWait(20);
        }
        QVERIFY(f.reading.hasUnsavedNote());
        // Keeps the event loop running until the save is signalled, for up to five seconds;
        // without a running loop no timer would fire.
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
        QVERIFY(clock.elapsed() >= ReadingSession::noteSaveDelayMs);
        QVERIFY(!f.reading.hasUnsavedNote());
        // Waits out another full delay, so that a second save left pending by an earlier key would
        // be seen.
        QTest::qWait(ReadingSession::noteSaveDelayMs + 200);
        QCOMPARE(saved.count(), 1);

        // One entry, for row 1, the section shown since opening: nine keys led to a single update
        // of the table.
        QCOMPARE(updated, std::vector<sqlite3_int64>{1});
        // The hook holds a pointer to updated, which is destroyed before the fixture and its
        // session, so it is taken off while the list still exists.
        sqlite3_update_hook(f.reading.cursor().connection().handle(), nullptr, nullptr);
    }

    void emptyBookShowsAnEmptyPage()
    {
        // Made without rows. Opening still succeeds and announces one page, so listeners get an
        // empty page to show rather than no signal at all.
        TestBook book;
        DisplaySettings display;
        ReadingSession reading(display);
        reading.setBookPath(book.path());
        QSignalSpy pages(&reading, &ReadingSession::pageChanged);
        QVERIFY(reading.open());
        QCOMPARE(pages.count(), 1);
        QVERIFY(reading.page().isEmpty());
        // With no section to move to, neither Next nor Last is offered.
        QVERIFY(!reading.canStep(ReadingSession::Direction::Next));
        QVERIFY(!reading.canStep(ReadingSession::Direction::Last));
    }
};

QTEST_GUILESS_MAIN(TestReadingSession)
#include "test_readingsession.moc"
