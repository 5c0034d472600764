/*
 * Checks the index window that lists a line per section, with its page number and the start of its
 * text, and that moves the reader to the section chosen. A test builds a book in a Searcher,
 * starts it, moves to a section, opens the index and compares its rows, ids and title. Without a
 * query the walk runs from the current section to the end of the book; with one it runs from the
 * query's first record. The window must be fetched again from s.tools after each opening, because
 * a new opening replaces it.
 */
#include "search/headerswindow.h"
#include "search/querydialog.h"
#include "search/querymode.h"
#include "searchfixture.h"
#include "support/bookshapes.h"
#include "support/spokenname.h"

#include "common/textbox.h"

#include <QAction>
#include <QGroupBox>
#include <QPointer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

namespace {

// Two neighbouring sections share a page, counted from 3: by integer division section 12 stands on
// page 3 + 11 / 2 = 8 and section 20 on 3 + 19 / 2 = 12. The ids run from 1 without a gap, so an
// expected id, row or count can be worked out from the section number alone.
std::vector<TestRow> numberedRows(int count)
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back(row(n, 3 + (n - 1) / 2, QStringLiteral("Section %1 of the book.").arg(n)));
    return rows;
}

// Opens a second connection to the book's file and removes a row behind the reader's back, so that
// a record the open set still expects is gone when the walk gets there. A failed QCOMPARE returns
// from this helper alone: the calling test runs on, already marked as failed.
void deleteSection(const QString &path, qint64 id)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "DELETE FROM tblMain WHERE ID = " + QByteArray::number(id);
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Runs a one-term query the way a reader does, through the button and the dialog. It leaves the
// query active and the result message in s.ui, so a test that checks messages later has to clear
// s.ui first. The dialog is fetched after the click, since the click is what opens it.
void runQuery(Searcher &s, const QString &term)
{
    s.window->queryButton(0)->click();
    QueryDialog *dialog = s.tools.query().dialog();
    QVERIFY(dialog);
    dialog->termBox(0)->setText(term);
    dialog->button(QueryDialog::Ok)->click();
    QVERIFY(s.reading.isQueryActive());
}

} // namespace

// Qt Test calls the private slots as tests, and runs a slot whose name ends in _data before the
// test of the same name to fill its table of rows. A test that needs a book builds its own
// Searcher, so no window or message passes from one test to the next.
class TestHeaders : public QObject
{
    Q_OBJECT

private slots:
    // The body is a QVariant so that a null field can be given as well as a text. The expected
    // lines hold the rule: page, two blanks, the section name and two blanks if there is one, then
    // at most seventy characters of the stripped text and three dots, whether or not anything was
    // cut. "Mercy." therefore ends in four dots.
    void listLine_data()
    {
        QTest::addColumn<QVariant>("body");
        QTest::addColumn<QString>("numeral"); // what a book whose numerals are not Roman names
        QTest::addColumn<QString>("line");
        const QString seventy = QString(70, QLatin1Char('a'));
        QTest::newRow("short text whole, dots all the same") << QVariant("Mercy.") << "" << " Page: 34  Mercy....";
        QTest::newRow("blanks stripped first") << QVariant("   Mercy   ") << "" << " Page: 34  Mercy...";
        QTest::newRow("exactly seventy") << QVariant(seventy) << "" << " Page: 34  " + seventy + "...";
        QTest::newRow("cut at seventy") << QVariant(seventy + "bcd") << "" << " Page: 34  " + seventy + "...";
        // Shows the order of the steps: the two blanks go first, which leaves 71 characters, and
        // the cut then takes the b. Cutting first would leave 68 letters after the strip.
        QTest::newRow("cut after stripping") << QVariant("  " + seventy + "b") << "" << " Page: 34  " + seventy + "...";
        QTest::newRow("a line break reads as a blank") << QVariant("One.\r\nTwo.") << "" << " Page: 34  One. Two....";
        QTest::newRow("no text") << QVariant() << "" << " Page: 34  ...";
        QTest::newRow("the section named") << QVariant("To the chief Musician") << "Psalms 31"
                                           << " Page: 34  Psalms 31  To the chief Musician...";
        QTest::newRow("a numeral of blanks names nothing") << QVariant("Mercy.") << "   " << " Page: 34  Mercy....";
    }

    void listLine()
    {
        QFETCH(QVariant, body);
        QFETCH(QString, numeral);
        QFETCH(QString, line);
        QCOMPARE(HeadersWindow::listLine(QVariant(34), body, numeral), line);
    }

    // The sample's lines name no section; a book of chapters names each, a missing numeral names none.
    void theLinesNameTheSectionOfABookNotInRoman_data()
    {
        QTest::addColumn<int>("shape"); // 0 sample-sized, 1 chapters
        QTest::addColumn<qint64>("from");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("sample-sized") << 0 << qint64(7) << QStringList{" Page: 14  Section 7....", " Page: 15  Section 8...."};
        // Sections 900 and 901 have no numeral, so the two blanks after the page number lead
        // straight to the text. Sections 901 and 902 share page 801 and still get a line each.
        QTest::newRow("1,189 chapters") << 1 << qint64(899)
                                        << QStringList{" Page: 799  Chapter 899  Chapter text 899....",
                                                       " Page: 800  Chapter text 900....",
                                                       " Page: 801  Chapter text 901....",
                                                       " Page: 801  Chapter 902  Chapter text 902...."};
    }

    void theLinesNameTheSectionOfABookNotInRoman()
    {
        QFETCH(int, shape);
        QFETCH(qint64, from);
        QFETCH(QStringList, lines);
        Searcher s(shape == 0 ? BookShapes::sampleShaped() : BookShapes::chapters(), 1);
        QVERIFY(s.start());
        QVERIFY(s.goTo(from));
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QVERIFY(headers);
        QStringList shown;
        // Compares just the leading rows, as the walk goes on past them. The list must have at
        // least as many rows as expected, because item() gives null past the last one.
        for (int i = 0; i < lines.size(); ++i)
            shown << headers->list()->item(i)->text();
        QCOMPARE(shown, lines);
    }

    // Nine lines are due: 20 - 12 + 1. The note is typed before the index opens, to show that the
    // walk over the later records does not lose it.
    void theWalkStartsAtTheCurrentPage()
    {
        Searcher s(numberedRows(20), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(12));
        s.window->notePane()->setText(QStringLiteral("a note on twelve"));
        const QString caption = s.window->windowTitle();
        // Set after goTo(12), so that the page change made there is not counted as a redraw.
        QSignalSpy redraws(s.window->pagePane(), &QPlainTextEdit::textChanged);

        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QVERIFY(headers);
        QVERIFY(headers->isVisible());
        QCOMPARE(headers->windowTitle(), QStringLiteral("All headers from current page onward (9 displayed)"));
        QCOMPARE(headers->list()->count(), 9);
        QCOMPARE(headers->list()->item(0)->text(), QStringLiteral(" Page: 8  Section 12 of the book...."));
        QCOMPARE(headers->list()->item(8)->text(), QStringLiteral(" Page: 12  Section 20 of the book...."));
        QCOMPARE(headers->headerIds().front(), qint64(12));
        QCOMPARE(headers->headerIds().back(), qint64(20));
        QCOMPARE(headers->list()->currentRow(), 0);
        QVERIFY(!headers->limitNotice()->isVisible());

        // The page shown stays, undrawn; its note, and the note typed, come back with it.
        QCOMPARE(s.currentId(), qint64(12));
        QCOMPARE(redraws.count(), 0);
        QCOMPARE(s.window->windowTitle(), caption);
        QCOMPARE(s.window->notePane()->text(), QStringLiteral("a note on twelve"));
        QCOMPARE(s.ui.busyDepth, 0);
        QVERIFY(s.ui.busyCalls > 0);
        QVERIFY(s.ui.messages.isEmpty());
    }

    void aQueryIsListedFromItsFirstRecord()
    {
        Searcher s(numberedRows(30), 1);
        QVERIFY(s.start());
        runQuery(s, "Section 2");  // 2 and 20 to 29
        s.ui.clear();
        // Moves to the far end of the result, where a walk from the current section would list 29
        // alone instead of the eleven.
        QVERIFY(s.step(ReadingSession::Direction::Last));
        QCOMPARE(s.currentId(), qint64(29));

        s.item(MenuAction::HeadersIndex)->trigger();
        HeadersWindow *headers = s.tools.headersWindow();
        QVERIFY(headers);
        QCOMPARE(headers->windowTitle(), QStringLiteral("Headers from your 'Query' (11 displayed)"));
        QCOMPARE(headers->headerIds(), (std::vector<qint64>{2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
        QCOMPARE(s.currentId(), qint64(29));
        QVERIFY(s.ui.messages.isEmpty());
    }

    // The limit is on lines shown, and the notice is for lines left out: 500 sections fill the
    // list with nothing lost and stay silent, while 501 give the same 500 lines and the notice.
    void theWalkIsCutAtFiveHundred_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<bool>("query");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("told");
        QTest::newRow("499") << 499 << false << 499 << false;
        QTest::newRow("exactly 500: nothing cut") << 500 << false << 500 << false;
        QTest::newRow("501: cut, and told") << 501 << false << 500 << true;
        QTest::newRow("a query of 501: cut, and told") << 501 << true << 500 << true;
    }

    void theWalkIsCutAtFiveHundred()
    {
        QFETCH(int, sections);
        QFETCH(bool, query);
        QFETCH(int, lines);
        QFETCH(bool, told);
        Searcher s(numberedRows(sections), 10);
        QVERIFY(s.start());
        if (query)
            runQuery(s, "of the book");
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QCOMPARE(headers->list()->count(), lines);
        QCOMPARE(headers->headerIds().size(), std::size_t(lines));
        const QString form = query ? QStringLiteral("Headers from your 'Query' (")
                                   : QStringLiteral("All headers from current page onward (");
        QCOMPARE(headers->windowTitle(), form + QString::number(lines) + QStringLiteral(" displayed)"));
        QCOMPARE(headers->limitNotice()->isVisible(), told);
        if (told) {
            QVERIFY(headers->limitNotice()->text().startsWith(QStringLiteral("Only 500 headers can be shown")));
            QCOMPARE(spokenName(headers->limitNotice()), headers->limitNotice()->text());
        }
        QCOMPARE(s.currentId(), qint64(1));
    }

    void choosingALineShowsItsSection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("double click") << "double click";
        QTest::newRow("go to this text") << "button";
        QTest::newRow("enter in the list") << "enter";
    }

    void choosingALineShowsItsSection()
    {
        QFETCH(QString, how);
        Searcher s(numberedRows(12), 3);
        QVERIFY(s.start());
        // The list starts at section 4, so row 5 is section 4 + 5 = 9. A choice that took the row
        // number for an id would end up elsewhere.
        QVERIFY(s.goTo(4));
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QListWidget *list = headers->list();
        list->setCurrentRow(5); // section 9
        if (how == QLatin1String("double click")) {
            const QRect place = list->visualItemRect(list->item(5));
            // A reader's double click begins with a click; the item view takes a lone one for a press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        } else if (how == QLatin1String("button")) {
            headers->goButton()->click();
        } else {
            QTest::keyClick(list, Qt::Key_Return);
        }
        QCOMPARE(s.currentId(), qint64(9));
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Lumivane - Section: IX  pp.7-8"));
        QVERIFY(s.window->pagePane()->text().startsWith(QStringLiteral("Section 9 of the book.")));
        QTRY_VERIFY(!s.tools.headersWindow());
        QVERIFY(s.ui.messages.isEmpty());
    }

    void withoutASelectionNothingHappens()
    {
        Searcher s(numberedRows(6), 3);
        QVERIFY(s.start());
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        // clearSelection drops the selection but leaves the current row at 0, so the button must
        // go by the selection. Row 0 is section 1, which is already shown; that the window stays
        // open is what tells the press did nothing.
        headers->list()->clearSelection();
        headers->goButton()->click();
        QCOMPARE(s.currentId(), qint64(1));
        QVERIFY(headers->isVisible());
    }

    void closingLeavesThePage_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close") << false;
        QTest::newRow("esc") << true;
    }

    void closingLeavesThePage()
    {
        QFETCH(bool, escape);
        Searcher s(numberedRows(12), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(7));
        const QString page = s.window->pagePane()->text();
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        // Row 3 is section 10; leaving by Close or Escape must not take the reader there.
        headers->list()->setCurrentRow(3);
        if (escape)
            QTest::keyClick(headers->list(), Qt::Key_Escape);
        else
            headers->closeButton()->click();
        QTRY_VERIFY(!s.tools.headersWindow());
        QCOMPARE(s.currentId(), qint64(7));
        QCOMPARE(s.window->pagePane()->text(), page);
    }

    void aWalkFromPastTheEndListsNothing()
    {
        Searcher s(numberedRows(3), 3);
        QVERIFY(s.start());
        // Last and then Next take the cursor past the last record. No record is current there, so
        // the walk has no start: the list is empty, the title has no count, and the cursor is left
        // at the end.
        QVERIFY(s.step(ReadingSession::Direction::Last));
        QVERIFY(s.step(ReadingSession::Direction::Next));
        QVERIFY(s.reading.cursor().eof());
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QCOMPARE(headers->list()->count(), 0);
        QCOMPARE(headers->windowTitle(), QStringLiteral("All Headers"));
        QVERIFY(s.reading.cursor().eof());
        headers->goButton()->click();
        QVERIFY(s.ui.messages.isEmpty());
    }

    // With a query the walk starts at section 1, not at the current 5, lists 1 to 7 and fails on
    // 8, which was deleted after the query had found it. Reloading the whole table then counts 12
    // - 1 = 11 sections and shows the first. The query flag stays on through the reload, so it
    // does not tell which records are loaded.
    void aFailedWalkFallsBackToTheWholeBook()
    {
        Searcher s(numberedRows(12), 3);
        QVERIFY(s.start());
        runQuery(s, "of the book");
        QVERIFY(s.goTo(5));
        deleteSection(s.path, 8);
        s.ui.clear();

        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QVERIFY(headers);
        QVERIFY(headers->isVisible());
        // What was listed before the failure stays; the book is loaded again from its first page.
        QCOMPARE(headers->headerIds(), (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(headers->windowTitle(), QStringLiteral("All Headers"));
        QVERIFY(s.reading.recordSource().isWholeTable());
        QCOMPARE(s.reading.sectionCount(), 11);
        QCOMPARE(s.currentId(), qint64(1));
        QVERIFY(s.window->pagePane()->text().startsWith(QStringLiteral("Section 1 of the book.")));
        QVERIFY(s.reading.isQueryActive());
    }

    void everyOpeningWalksAfresh()
    {
        Searcher s(numberedRows(12), 3);
        QVERIFY(s.start());
        s.item(MenuAction::HeadersIndex)->trigger();
        // QPointer turns null when the window is deleted, which a plain pointer could not show.
        // From section 10 of 12 the second walk lists 3 lines.
        QPointer<HeadersWindow> first = s.tools.headersWindow();
        QCOMPARE(first->list()->count(), 12);
        QVERIFY(s.goTo(10));
        s.window->headersButton()->click();
        QTRY_VERIFY(!first);
        QCOMPARE(s.tools.headersWindow()->list()->count(), 3);
    }

    void deactivationBeepsAndComesBack()
    {
        Searcher s(numberedRows(6), 3);
        QVERIFY(s.start());
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        // Hides the window and calls the handler by hand, so this check needs no platform that
        // reports activation.
        headers->hide();
        headers->deactivated();
        QCOMPARE(s.ui.beeps, 1);
        QVERIFY(headers->isVisible());
    }

    void activatingTheMainWindowBringsTheIndexBack()
    {
        Searcher s(numberedRows(6), 3);
        QVERIFY(s.start());
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        if (!QTest::qWaitForWindowActive(headers))
            QSKIP("This platform does not report window activation.");
        s.window->activateWindow();
        QTRY_COMPARE(s.ui.beeps, 1);
        QTRY_VERIFY(headers->isActiveWindow());
    }

    void theIndexAndTheQueryDialogDoNotFightForTheFront()
    {
        Searcher s(numberedRows(6), 3);
        QVERIFY(s.start());
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        if (!QTest::qWaitForWindowActive(headers))
            QSKIP("This platform does not report window activation.");
        s.tools.query().showDialog();
        QueryDialog *dialog = s.tools.query().dialog();
        QTRY_VERIFY(dialog->isActiveWindow());
        // Let the deactivation checks that were queued run; neither window takes the front back.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(dialog->isActiveWindow());
        QCOMPARE(s.tools.query().dialog(), dialog);
        QCOMPARE(s.ui.beeps, 0);
    }

    void theWindowShowsItsControls()
    {
        Searcher s(numberedRows(6), 3);
        QVERIFY(s.start());
        QVERIFY(s.item(MenuAction::HeadersIndex)->isEnabled());
        s.window->headersButton()->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QCOMPARE(headers->objectName(), QStringLiteral("frmHeaders"));
        QCOMPARE(headers->goButton()->text(), QStringLiteral("&Go to this text"));
        QCOMPARE(headers->closeButton()->text(), QStringLiteral("&Close"));
        QVERIFY(headers->goButton()->isDefault());
        QVERIFY(headers->goButton()->x() < headers->closeButton()->x());
        QVERIFY(!headers->isModal());
        auto *frame = headers->findChild<QGroupBox *>();
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Double-Click the Paragraph to View"));
        QCOMPARE(headers->list()->selectionMode(), QAbstractItemView::SingleSelection);
        // The ids are matched to the lines by position. Sorting by text would put " Page: 10"
        // before " Page: 3" and break that match.
        QVERIFY(!headers->list()->isSortingEnabled());
    }
};

// The test class is declared in this source file, so the moc output has to be included here, after
// the class; without it the Q_OBJECT class does not link.
QTEST_MAIN(TestHeaders)
#include "test_headers.moc"
