/*
 * Drives a reader window over test books and checks how it moves by page and by section: the page
 * scroll bar with its tip, the section list and the Go to page dialog. A test that needs a window
 * builds its own Reader, so no position or message carries over to another test, and start() has
 * to succeed before the controls are worked. Expected sections are either written out for the
 * small gapped book or worked out from the rows by sectionOnPage(). The tests then work a control
 * by setter, signal, click or key, and compare the current section, the control's state and the
 * messages collected in r.ui.
 */
#include "common/numeralcolumn.h"
#include "common/twips.h"
#include "reader/gotopagedialog.h"
#include "reader/pagenavigation.h"
#include "reader/readerfixture.h"
#include "reader/sectionlistmodel.h"
#include "support/bookshapes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

// Pages 3, 3, 4, then a long section from 8 to 19, then 20 and 34.
std::vector<TestRow> gappedRows()
{
    // IDs run from 1 to 7 without a gap, so an expected ID of 5 means section V. Pages 3 and 34
    // are each shared by two sections to show which one a seek picks, and the gap between 8 and 20
    // is wider than the ten pages a seek looks ahead.
    return {{1, QStringLiteral("I"), 3, QStringLiteral("one")},       {2, QStringLiteral("II"), 3, QStringLiteral("two")},
            {3, QStringLiteral("III"), 4, QStringLiteral("three")},  {4, QStringLiteral("IV"), 8, QStringLiteral("four")},
            {5, QStringLiteral("V"), 20, QStringLiteral("five")},    {6, QStringLiteral("VI"), 34, QStringLiteral("six")},
            {7, QStringLiteral("VII"), 34, QStringLiteral("seven")}};
}

qint64 currentId(Reader &r)
{
    return r.currentId();
}

// The section a page seek lands on: the first that begins on `page` or on one of the ten pages after it.
qint64 sectionOnPage(const std::vector<TestRow> &rows, qint64 page)
{
    // Goes by row order, so the earlier of two sections on one page wins. In gappedRows() page 10
    // reaches as far as 20 and gives section 5, while page 9 reaches only 19 and gives -1.
    for (const TestRow &row : rows) {
        if (row.page >= page && row.page <= page + 10)
            return row.id;
    }
    return -1;
}

// Turns the "shape" column of the data tables into a book; a number other than 0 or 1 gives the
// verses.
std::vector<TestRow> shaped(int shape)
{
    return shape == 0 ? BookShapes::sampleShaped() : shape == 1 ? BookShapes::chapters() : BookShapes::verses();
}

void putInQueryForm(Reader &r)
{
    // The pattern keeps the bodies with an "e" in them: of gappedRows() that is one, three, five
    // and seven, so sections 1, 3, 5 and 7 remain. A test that changes those bodies' spelling
    // changes what the query holds.
    Query q;
    q.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, QStringLiteral("*e*"))});
    // QVERIFY returns from the function it stands in, which is why this helper is void; after a
    // failure here the calling test is marked failed but still runs on.
    QVERIFY(r.reading.narrow(q));
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row it added. The slots have to stay private slots to be found and run.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void scrollBar_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<qint64>("shownFrom");
        // The cast matters: a data row is checked against the column types, and a plain 3 would be
        // an int where the column holds qint64.
        QTest::newRow("a page where a section begins") << 4 << qint64(3);
        QTest::newRow("the first record of a page with two") << 34 << qint64(6);
        QTest::newRow("in the middle of a long section: next page with one") << 5 << qint64(4);
        // Page 10 plus ten is 20, just where section V begins, so this is the far edge of the
        // reach.
        QTest::newRow("ten pages on is still found") << 10 << qint64(5);
        // Page 9 plus ten is 19, one short of section V on page 20. The reader stays on section
        // II, where the test put it beforehand.
        QTest::newRow("nothing within ten pages: no move") << 9 << qint64(2);
    }

    void scrollBar()
    {
        QFETCH(int, value);
        QFETCH(qint64, shownFrom);
        Reader r(gappedRows(), 1);
        QVERIFY(r.start());
        // Starting away from the first section lets the row that expects no move tell "stayed at
        // 2" from "went back to the start".
        QVERIFY(r.step(ReadingSession::Direction::Next)); // start from section II
        QScrollBar *bar = r.window->pageScrollBar();
        QCOMPARE(bar->minimum(), 3);
        // The range ends at 339 although the last section begins on page 34, so the bar's end does
        // not come from the last row's page.
        QCOMPARE(bar->maximum(), 339);
        QCOMPARE(bar->pageStep(), 5);
        QCOMPARE(bar->singleStep(), 1);

        bar->setValue(value);
        QCOMPARE(currentId(r), shownFrom);
        QCOMPARE(bar->value(), value); // the bar keeps the chosen page, not the page shown
        // A seek that finds nothing is silent: the row for page 9 must pass here too, without a
        // message.
        QVERIFY(r.ui.messages.isEmpty());
    }

    void scrollBarRefusesInAQuery()
    {
        Reader r(gappedRows(), 1);
        QVERIFY(r.start());
        putInQueryForm(r);
        const QString title = r.window->windowTitle();
        // Section V on page 20 has the body "five" and so is among the query's matches; the bar
        // must refuse even when the section it points to could be shown.
        r.window->pageScrollBar()->setValue(20);
        QCOMPARE(r.ui.texts(), QStringList{QStringLiteral("Please press the UnQuery button to return all the "
                                                          "paragraphs back before using this tool.")});
        QCOMPARE(r.ui.messages.first().title, QStringLiteral("Lumivane"));
        // The unchanged title stands for an unmoved page: the refusal must come before anything is
        // shown.
        QCOMPARE(r.window->windowTitle(), title);
    }

    void pageTipFollowsTheThumb()
    {
        Reader r(gappedRows(), 1);
        QVERIFY(r.start());
        QPushButton *tip = r.window->pageTip();
        QVERIFY(tip->isHidden());
        QCOMPARE(tip->text(), QStringLiteral("LOCATE"));

        // Called directly, so the tip is tried without moving the bar: only the tip's own display
        // is checked, not a seek.
        r.window->navigation().scrollBarScrolled(34);
        QVERIFY(!tip->isHidden());
        QCOMPARE(tip->text(), QStringLiteral("Page  34"));
        // The position is worked out in twips and turned back into pixels with the window's own
        // resolution. The tip's real size goes in as well, so the check does not depend on the
        // font or screen of the machine it runs on.
        const double dpi = r.window->logicalDpiY();
        const QRect frame = r.window->moveFrameInTwips();
        const QPoint expected = PageTip::position(34, 339, Twips::fromPixels(tip->width(), dpi),
                                                  Twips::fromPixels(tip->height(), dpi), frame.left(), frame.top(),
                                                  Twips::fromPixels(r.window->pageScrollBar()->y(), dpi));
        QCOMPARE(tip->pos(), QPoint(Twips::toPixels(expected.x(), dpi), Twips::toPixels(expected.y(), dpi)));

        // The slider reports a release only when it was down before, so it has to be pressed
        // first; without this line the next one would emit nothing and the tip would stay.
        r.window->pageScrollBar()->setSliderDown(true);
        r.window->pageScrollBar()->setSliderDown(false); // the thumb is let go
        QVERIFY(tip->isHidden());
    }

    void pageTipFormula()
    {
        // 1380 x 330 tip, frame at 3570,7000, bar 270 into it: left = 1380 * 1.15 * 100 / 339 + 3570.
        QCOMPARE(PageTip::position(100, 339, 1380, 330, 3570, 7000, 270), QPoint(4038, 6960));
        QCOMPARE(PageTip::caption(7), QStringLiteral("Page  7"));
    }

    void sectionList()
    {
        Reader r(gappedRows(), 1);
        QVERIFY(r.start());
        QComboBox *list = r.window->sectionList();
        // Emitted by hand because setCurrentIndex() does not emit activated(), which Qt keeps for
        // a choice by the user. Rows count from 0, so row 2 is section 3.
        emit list->activated(2); // "III"
        QCOMPARE(currentId(r), qint64(3));

        // Only the reader's own choice moves: the program setting the list does not.
        list->setCurrentIndex(5);
        QCOMPARE(currentId(r), qint64(3));

        putInQueryForm(r);
        // Empties the collected messages so that the count of 1 below belongs to the refusal
        // alone.
        r.ui.clear();
        emit list->activated(5);
        QCOMPARE(r.ui.messages.size(), 1);
        QCOMPARE(r.ui.messages.first().text,
                 QStringLiteral("You can't use this tool in a query. Press the UnQuery button if need be."));
        QCOMPARE(r.ui.messages.first().icon, MessageIcon::Exclamation);
    }

    // Every page and every section of a book of any size, by the bar, the list and Go to page.
    void wholeBookByEveryControl_data()
    {
        QTest::addColumn<int>("shape"); // BookShapes: 0 sample-sized, 1 chapters, 2 verses
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("gotoPage");
        QTest::addColumn<QString>("lastNumeral");
        // The numeral can be a plain literal: Qt Test stores it as a QString, which is what the
        // column and the QFETCH below expect.
        QTest::newRow("sample-sized") << 0 << 3 << 339 << 300 << "CLXXXIV";
        QTest::newRow("1,189 chapters on pages 1 to 1057") << 1 << 1 << 1057 << 1000 << "Chapter 1189";
        QTest::newRow("31,102 verses") << 2 << 1 << 1057 << 1000 << "312:2";
    }

    void wholeBookByEveryControl()
    {
        QFETCH(int, shape);
        QFETCH(int, firstPage);
        QFETCH(int, lastPage);
        QFETCH(int, gotoPage);
        QFETCH(QString, lastNumeral);
        const std::vector<TestRow> rows = shaped(shape);
        Reader r(rows, 1);
        QVERIFY(r.start());
        QCOMPARE(r.currentId(), rows.front().id);

        // The scroll bar runs over the book's pages; its end reaches the last page's first section.
        QScrollBar *bar = r.window->pageScrollBar();
        QCOMPARE(bar->minimum(), firstPage);
        QCOMPARE(bar->maximum(), lastPage);
        // Goes to the end before the start because the bar reports only a change of value: the
        // book opens at its first section, so asking for the minimum first might show nothing.
        bar->setValue(bar->maximum());
        QCOMPARE(r.currentId(), sectionOnPage(rows, lastPage));
        bar->setValue(bar->minimum());
        QCOMPARE(r.currentId(), rows.front().id);

        // The section list holds every numeral, the last one too, and choosing it goes there.
        QComboBox *list = r.window->sectionList();
        // One row for each section, blank or repeated numerals included, so that a row number can
        // stand for a section.
        QCOMPARE(list->count(), int(rows.size()));
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->itemText(list->count() - 1), lastNumeral);
        emit list->activated(list->count() - 1);
        QCOMPARE(r.currentId(), rows.back().id);

        // Go to page offers the book's pages and takes one far into it.
        r.item("mnuTools_4")->trigger();
        QPointer<GotoPageDialog> dialog = r.window->navigation().gotoPageDialog();
        QVERIFY(dialog);
        // Both ends are offered, hence the + 1: pages 3 to 339 make 337 entries, not 336.
        QCOMPARE(dialog->pageBox()->count(), lastPage - firstPage + 1);
        QCOMPARE(dialog->pageBox()->itemText(0), QString::number(firstPage));
        QCOMPARE(dialog->pageBox()->itemText(dialog->pageBox()->count() - 1), QString::number(lastPage));
        // One past the end, the nearest number that must be refused. The dialog has to stay open
        // afterwards, since the next try types into the same box.
        dialog->pageBox()->setEditText(QString::number(lastPage + 1));
        QTest::mouseClick(dialog->goButton(), Qt::LeftButton);
        QCOMPARE(r.ui.texts(), QStringList{QStringLiteral("Please enter or choose a number between %1 and %2")
                                               .arg(firstPage)
                                               .arg(lastPage)});
        dialog->pageBox()->setEditText(QString::number(gotoPage));
        QTest::mouseClick(dialog->goButton(), Qt::LeftButton);
        // The QPointer turns null once the dialog is deleted. The check is repeated while events
        // run, because the deletion need not have happened when the click returns.
        QTRY_VERIFY(!dialog);
        QCOMPARE(r.currentId(), sectionOnPage(rows, gotoPage));
    }

    // Whatever moved the page, the section list names its first section, and being set moves nothing.
    void sectionListFollowsEveryMove_data()
    {
        QTest::addColumn<int>("shape"); // BookShapes: 0 sample-sized, 1 chapters, 2 verses
        QTest::newRow("sample-sized") << 0;
        QTest::newRow("1,189 chapters") << 1;
        QTest::newRow("31,102 verses") << 2;
    }

    void sectionListFollowsEveryMove()
    {
        QFETCH(int, shape);
        const std::vector<TestRow> rows = shaped(shape);
        Reader r(rows, 3);
        QVERIFY(r.start());
        QComboBox *list = r.window->sectionList();
        // Looks the row up by ID rather than taking it from the list, so that the list's index is
        // compared with something it did not supply. It gives -1 when the current ID is not in the
        // book.
        const auto rowShown = [&] {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].id == r.currentId())
                    return int(i);
            }
            return -1;
        };
        const auto listed = [&](qint64 id) {
            const QString numeral = rows[std::size_t(id - 1)].roman.toString().trimmed();
            return numeral.isEmpty() ? SectionListModel::unnamed() : numeral;
        };
        // True only if the reader is on the expected section and the list agrees in its row, text,
        // tool tip and accessible name. The row is compared as well as the text because a repeated
        // numeral would look right on the wrong row.
        const auto follows = [&](qint64 expected) {
            if (r.currentId() != expected || list->currentIndex() != rowShown())
                return false;
            return list->currentText() == listed(expected) && list->toolTip() == listed(expected)
                   && list->accessibleName() == QStringLiteral("Section ") + listed(expected);
        };
        QVERIFY(follows(1));

        // Two places well apart, so that a list left behind by a move is noticed. With 1,189 rows,
        // far is 2378 / 3 = 792. Both are IDs counted from 1, hence the - 1 wherever they index
        // rows.
        const qint64 far = qint64(rows.size()) * 2 / 3;
        const qint64 near = 7;
        QTest::mouseClick(r.window->findChild<QToolButton *>(QStringLiteral("datMain_next")), Qt::LeftButton);
        QVERIFY(follows(2));
        QTest::mouseClick(r.window->findChild<QToolButton *>(QStringLiteral("datMain_last")), Qt::LeftButton);
        QVERIFY(follows(rows.back().id));
        r.window->pageScrollBar()->setValue(int(rows[std::size_t(far - 1)].page));
        // Expects the first section on that page, which need not be far itself when several
        // sections share the page.
        QVERIFY(follows(sectionOnPage(rows, rows[std::size_t(far - 1)].page)));
        QVERIFY(r.window->navigation().seekPage(int(rows[std::size_t(near - 1)].page),
                                                PageNavigation::SeekFrom::GotoPage));
        QVERIFY(follows(sectionOnPage(rows, rows[std::size_t(near - 1)].page)));
        // The search runs forward from near the start of the book, so it ends at far only if no
        // section in between contains the same body text.
        QVERIFY(r.reading.find(Criteria::like(BookField::Body, QLatin1Char('*') + rows[std::size_t(far - 1)].body.toString()
                                                                   + QLatin1Char('*')),
                               ReadingSession::Direction::Next));
        QVERIFY(follows(far));
        QVERIFY(r.reading.goToMatch(near, FindText(rows[std::size_t(near - 1)].body.toString()))); // Find All
        QVERIFY(follows(near));
        QVERIFY(r.goTo(far + 1)); // headers, bookmarks and All Notes all go to a section
        QVERIFY(follows(far + 1));
        // The last two moves were to near and then to far + 1, so going back must give near, and
        // going forward must give far + 1 again.
        QVERIFY(r.reading.goBack());
        QVERIFY(follows(near));
        QVERIFY(r.reading.goForward());
        QVERIFY(follows(far + 1));
        Query query;
        // Index far + 4 holds ID far + 5, a section not visited so far, so reaching it can only
        // come from the query.
        query.terms.push_back({Query::Connector::And,
                               Criteria::like(BookField::Body, QLatin1Char('*') + rows[std::size_t(far + 4)].body.toString()
                                                                   + QLatin1Char('*'))});
        QVERIFY(r.reading.narrow(query));
        // The row is still counted over the whole book while the query is on: rowShown() looks in
        // all rows, not in the matches.
        QVERIFY(follows(far + 5));

        // The program setting the list leaves the page where it is.
        list->setCurrentIndex(2);
        QCOMPARE(r.currentId(), far + 5);
        QVERIFY(r.ui.messages.isEmpty());
    }

    // A book known here opens without reading its numerals: the list asks for the rows it shows, one by
    // one, and reads them all once it is opened; the reader sees the list of the first opening.
    void aKnownBookListsItsRowsAsAsked_data()
    {
        QTest::addColumn<int>("shape"); // as shaped(), and 3 the limit book, 4 IDs with gaps
        QTest::newRow("sample-sized") << 0;
        QTest::newRow("1,189 chapters: none, blanks, repeats") << 1;
        QTest::newRow("31,102 verses, no Roman numeral") << 2;
        QTest::newRow("the limit, 32,767 sections") << 3;
        QTest::newRow("IDs with gaps") << 4;
    }

    void aKnownBookListsItsRowsAsAsked()
    {
        QFETCH(int, shape);
        std::vector<TestRow> rows = shape == 3 ? TestBook::generatedRows(32767) : shaped(std::min(shape, 1));
        if (shape == 4) {
            // Both tests use the ID as it was before the addition: 100 stays, 101 becomes 108, 600
            // becomes 607 and 601 becomes 5608. The order is kept, but an ID no longer equals its
            // index plus one, so anything that counts rows by ID would go wrong here.
            for (TestRow &row : rows)
                row.id += (row.id > 100 ? 7 : 0) + (row.id > 600 ? 5000 : 0);
        }
        Reader r(rows, 3);
        QVERIFY(r.start());
        QComboBox *list = r.window->sectionList();
        const std::size_t far = rows.size() * 2 / 3;
        // What can be noticed of the list, gathered as text so that two openings compare in one
        // step: the current entry, its tool tip and accessible name, the number of rows, and the
        // widths of the box and its drop-down.
        const auto seen = [&] {
            return QStringList{list->currentText(), list->toolTip(), list->accessibleName(), QString::number(list->count()),
                               QString::number(list->width()), QString::number(list->view()->minimumWidth())};
        };
        QVERIFY(r.goTo(rows[far].id));
        const QStringList firstOpening = seen();
        // The numerals read to learn the book are given back once the list has measured its widest one.
        QVERIFY(!r.reading.outline().numeralsRead());

        // Opens the same book a second time in the same window; from here on it is a known one.
        QVERIFY(r.reading.open());
        const BookOutline &outline = r.reading.outline();
        QVERIFY(!outline.numeralsRead());
        // The first numeral is right although the numerals as a whole are still unread, so it was
        // asked for on its own.
        QCOMPARE(list->currentText(), rows.front().roman.toString().trimmed());
        QVERIFY(r.goTo(rows[far].id)); // a row asked for before the numerals are read
        // Count and widths must match too, though the numerals they were first measured from have
        // not been read again.
        QCOMPARE(seen(), firstOpening);
        QVERIFY(!outline.numeralsRead());
        list->showPopup();
        // Opening the drop-down is the moment that reads them all; the same outline said no just
        // before, so nothing earlier did it.
        QVERIFY(outline.numeralsRead());
        list->hidePopup();
        QCOMPARE(seen(), firstOpening); // and after
        for (const std::size_t row : {std::size_t(0), rows.size() / 2, rows.size() - 1}) {
            const QString numeral = rows[row].roman.toString().trimmed();
            QCOMPARE(list->itemText(int(row)), numeral.isEmpty() ? SectionListModel::unnamed() : numeral);
        }
        const int chosen = int(rows.size() / 3);
        // A real choice sets the index and then emits activated(), so both steps are repeated in
        // that order.
        list->setCurrentIndex(chosen);
        emit list->activated(chosen);
        QCOMPARE(r.currentId(), rows[std::size_t(chosen)].id);
        QVERIFY(r.ui.messages.isEmpty());
    }

    // The keyboard moves through the list of a known book as through the list of the first opening, and a
    // numeral looked for by its first letter reads every numeral to find it.
    void aKnownBooksListTakesTheSameKeys()
    {
        Reader r(BookShapes::chapters(), 1);
        QVERIFY(r.start());
        QComboBox *list = r.window->sectionList();
        // Starts with End and Home, so the result does not depend on the section shown before, and
        // both calls can be compared. Each entry joins the section's ID to the list's text, which
        // catches a key that moves one without the other.
        const auto press = [&] {
            QStringList shown;
            for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Up}) {
                QTest::keyClick(list, key);
                shown << QString::number(r.currentId()) + QLatin1Char(' ') + list->currentText();
            }
            return shown;
        };
        const QStringList firstOpening = press();
        QCOMPARE(firstOpening.first(), QStringLiteral("1189 Chapter 1189"));
        QVERIFY(r.reading.open());
        QCOMPARE(press(), firstOpening);
        // Moving by these keys needs only the rows arrived at, so the numerals are still unread.
        // This has to be checked before the letter is typed, which reads them.
        QVERIFY(!r.reading.outline().numeralsRead());
        QTest::keyClicks(list, QStringLiteral("P"));
        // Row 499 is section 500; the letter must find it far below the place where the keys left
        // the list.
        QCOMPARE(list->currentIndex(), 499);
        QCOMPARE(list->currentText(), QStringLiteral("Psalms 23"));
        QVERIFY(r.reading.outline().numeralsRead());
        QVERIFY(r.ui.messages.isEmpty());
    }

    // The list is as wide as the widest numeral, up to a third of the window; the sample's keeps its width.
    void sectionListWidth_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("widened");
        QTest::newRow("sample-sized") << 0 << false;
        QTest::newRow("1,189 chapters: a numeral of 40 characters") << 1 << true;
        QTest::newRow("31,102 verses") << 2 << true;
    }

    void sectionListWidth()
    {
        QFETCH(int, shape);
        QFETCH(bool, widened);
        Reader r(shaped(shape), 1);
        // Taken before start(), while the list still has the width it was built with; afterwards
        // it may already have grown.
        const int designWidth = r.window->sectionList()->width();
        QVERIFY(r.start());
        QComboBox *list = r.window->sectionList();
        QWidget *frame = list->parentWidget();
        const QWidget *client = frame->parentWidget();
        QCOMPARE(list->width() > designWidth, widened);
        // The third of the window limits only the growth: where the designed width is already more
        // than a third, the box keeps it.
        QVERIFY(list->width() <= std::max(designWidth, client->width() / 3));
        // Geometry is in the parent's coordinates, so a right edge beyond the frame's width would
        // mean the box is cut off.
        QVERIFY(list->geometry().right() < frame->width()); // the frame holds the box it grew for
        if (!widened)
            return;
        // Every numeral fits the drop-down, and the box shows it whole unless that would pass a third.
        const int widest = list->fontMetrics().horizontalAdvance(shape == 1 ? BookShapes::longNumeral
                                                                             : QStringLiteral("311:100"));
        // Strictly wider than the text, as the drop-down needs some room beside it. The limit of a
        // third is not asked of it, only of the box.
        QVERIFY(list->view()->minimumWidth() > widest);
        QVERIFY(list->width() > widest || list->width() == client->width() / 3);
    }

    // A numeral too long for its column keeps its end: the verse that tells two rows apart.
    void numeralsAreCutInTheMiddle_data()
    {
        QTest::addColumn<QString>("numeral");
        QTest::addColumn<QString>("room"); // the column is as wide as this text
        QTest::addColumn<bool>("whole");
        QTest::newRow("a numeral that fits") << "XII" << "XIIII" << true;
        QTest::newRow("a verse cut in its book's name") << "Revelation 22:21" << "Revelat 22:21" << false;
        QTest::newRow("the longest numeral") << BookShapes::longNumeral << "The Second Ep 3:18" << false;
    }

    void numeralsAreCutInTheMiddle()
    {
        QFETCH(QString, numeral);
        QFETCH(QString, room);
        QFETCH(bool, whole);
        const QFontMetrics metrics(QApplication::font());
        // The room is given as a text and measured in the same font, so the rows hold for whatever
        // font the application has.
        const QString shown = NumeralColumn::cut(numeral, metrics, metrics.horizontalAdvance(room));
        QCOMPARE(shown == numeral, whole);
        if (whole)
            return;
        // U+2026 is the ellipsis that marks the cut. It has to be neither first nor last, so
        // something of both ends is left.
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        QVERIFY(cut > 0 && cut < shown.size() - 1);
        // What stands on either side must be taken unchanged from the numeral. A result like
        // "Revel…22:21" passes: "Revel" begins the numeral and "22:21" ends it.
        QVERIFY(numeral.startsWith(shown.left(cut)));
        QVERIFY(numeral.endsWith(shown.mid(cut + 1)));
        QVERIFY(shown.endsWith(numeral.right(3))); // "2:21" and "2:20" still differ
    }

    // A numeral may be missing or repeat: the list goes by the section, never by the numeral's text.
    void sectionListGoesToTheSectionChosen_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("a numeral of its own") << 499 << "Psalms 23" << qint64(500);
        QTest::newRow("a numeral of 40 characters") << 699 << BookShapes::longNumeral << qint64(700);
        QTest::newRow("no numeral") << 899 << SectionListModel::unnamed() << qint64(900);
        QTest::newRow("a numeral of blanks") << 900 << SectionListModel::unnamed() << qint64(901);
        // The expected ID is 1000, not that of the earlier section with this numeral; a lookup by
        // text would stop at the first one.
        QTest::newRow("a numeral that repeats an earlier one") << 999 << "Genesis 1" << qint64(1000);
    }

    void sectionListGoesToTheSectionChosen()
    {
        QFETCH(int, row);
        QFETCH(QString, listed);
        QFETCH(qint64, shown);
        Reader r(BookShapes::chapters(), 1);
        QVERIFY(r.start());
        QComboBox *list = r.window->sectionList();
        QCOMPARE(list->itemText(row), listed);
        QCOMPARE(list->itemData(row, Qt::ToolTipRole).toString(), listed);
        list->setCurrentIndex(row); // as the reader's choice sets it, then tells it
        emit list->activated(row);
        QCOMPARE(r.currentId(), shown);
        QCOMPARE(list->toolTip(), listed); // the narrow box shows a long numeral whole on pointing
        QVERIFY(r.ui.messages.isEmpty());
    }

    // What is typed stays as typed: no completion makes "1" into "10".
    void gotoPageTakesWhatWasTyped()
    {
        Reader r(BookShapes::sampleShaped(), 1);
        QVERIFY(r.start());
        r.item("mnuTools_4")->trigger();
        QPointer<GotoPageDialog> dialog = r.window->navigation().gotoPageDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QLineEdit *box = dialog->pageBox()->lineEdit();
        // The box opens with a page already in it; selecting it makes the typed digit replace that
        // page instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1"));
        QCOMPARE(dialog->pageBox()->currentText(), QStringLiteral("1"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(r.ui.texts(), QStringList{QStringLiteral("Please enter or choose a number between 3 and 339")});
        // The pointer is tested first because it is null once the dialog is gone, and isVisible()
        // could not be called then.
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->pageBox()->currentText(), QStringLiteral("1"));
        QCOMPARE(r.currentId(), qint64(1));

        r.ui.clear();
        // Nothing is selected this time: the refused "1" is still there with the cursor behind it,
        // so the "0" makes it "10", which is in range.
        QTest::keyClicks(box, QStringLiteral("0"));
        QCOMPARE(dialog->pageBox()->currentText(), QStringLiteral("10"));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        QVERIFY(r.ui.messages.isEmpty());
        QCOMPARE(r.currentId(), sectionOnPage(BookShapes::sampleShaped(), 10));
    }

    void gotoPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("rangeMessage");
        QTest::addColumn<qint64>("shownFrom");
        QTest::newRow("below the range") << "2" << true << qint64(1);
        QTest::newRow("above the range") << "340" << true << qint64(1);
        // Zero is below the first page, 3, so empty text and text without a number get the same
        // message as any number out of range.
        QTest::newRow("empty reads as 0") << "" << true << qint64(1);
        QTest::newRow("no number reads as 0") << "abc" << true << qint64(1);
        QTest::newRow("a page") << "34" << false << qint64(6);
        QTest::newRow("number then letters") << "34abc" << false << qint64(6);
        QTest::newRow("blanks are ignored") << " 3 4 " << false << qint64(6);
        // Pages 12 to 22 are in reach, and the first section to begin there is V on page 20.
        QTest::newRow("fallback to a later page") << "12" << false << qint64(5);
        // In range, so there is no message and the dialog closes, but no section begins between
        // 20.5 and 30.5: V on page 20 lies just below and VI on page 34 beyond.
        QTest::newRow("a fraction finds nothing") << "20.5" << false << qint64(1);
    }

    void gotoPage()
    {
        QFETCH(QString, typed);
        QFETCH(bool, rangeMessage);
        QFETCH(qint64, shownFrom);
        Reader r(gappedRows(), 1);
        QVERIFY(r.start());
        r.item("mnuTools_4")->trigger();
        QPointer<GotoPageDialog> dialog = r.window->navigation().gotoPageDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Go to page..."));
        QCOMPARE(dialog->pageBox()->count(), 337);
        QCOMPARE(dialog->pageBox()->itemText(0), QStringLiteral("3"));
        QCOMPARE(dialog->pageBox()->itemText(336), QStringLiteral("339"));
        QCOMPARE(dialog->pageBox()->currentText(), QStringLiteral("3"));

        dialog->pageBox()->setEditText(typed);
        QTest::mouseClick(dialog->goButton(), Qt::LeftButton);
        if (rangeMessage) {
            QCOMPARE(r.ui.texts(), QStringList{QStringLiteral("Please enter or choose a number between 3 and 339")});
            QVERIFY(dialog && dialog->isVisible());
        } else {
            QVERIFY(r.ui.messages.isEmpty());
            QTRY_VERIFY(!dialog);
        }
        QCOMPARE(currentId(r), shownFrom);
        // Has to be 0 again on both ways out, refused or done; a busy state left standing would
        // show here.
        QCOMPARE(r.ui.busyDepth, 0);
    }

    void gotoPageCancelAndEnter()
    {
        Reader r(gappedRows(), 1);
        QVERIFY(r.start());
        r.item("mnuTools_4")->trigger();
        QPointer<GotoPageDialog> dialog = r.window->navigation().gotoPageDialog();
        QTest::keyClick(dialog->pageBox(), Qt::Key_Escape);
        // Waits until the first dialog is really gone, so that the next trigger opens a new one
        // and the pointer taken after it is not the old dialog.
        QTRY_VERIFY(!dialog);
        QCOMPARE(currentId(r), qint64(1));

        r.item("mnuTools_4")->trigger();
        dialog = r.window->navigation().gotoPageDialog();
        dialog->pageBox()->setEditText(QStringLiteral("20"));
        // Return in the page box must do the same as a click on the Go button.
        QTest::keyClick(dialog->pageBox(), Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        QCOMPARE(currentId(r), qint64(5));
    }

    void gotoPageKeepsTheReader()
    {
        Reader r(gappedRows(), 1);
        QVERIFY(r.start());
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        r.item("mnuTools_4")->trigger();
        GotoPageDialog *dialog = r.window->navigation().gotoPageDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Tries to leave the open dialog for the main window. The answer must be one beep and the
        // dialog active again; both are waited for, since a change of active window arrives as an
        // event.
        r.window->activateWindow();
        QTRY_COMPARE(r.ui.beeps, 1);
        QTRY_VERIFY(dialog->isActiveWindow());
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
