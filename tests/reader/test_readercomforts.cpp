/*
 * Runs the reader's real window, rooms attached, over a twelve-section book and checks the menus,
 * the book's title, history, copying, searching, previewing and reopening. Each test builds its
 * own Comforts, prepares what must already be in the book or settings, and only then calls
 * start(). Input goes in as key clicks, menu triggers or calls on the fixture, and results are
 * read back from the window, the clipboard, the settings and the fixture's record of UI calls.
 */
#include "app/readerrooms.h"
#include "common/textbox.h"
#include "findall/findallmodel.h"
#include "findall/findallwindow.h"
#include "reader/readerfixture.h"
#include "store/bookconnection.h"
#include "store/bookfacts.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

namespace {

// One menu as the reader sees it: each item's caption and shortcut, "-" for a separator.
QStringList itemsOf(const Reader &r, const char *menu)
{
    // The menu is looked up by object name and must exist, since findChild gives null for an
    // unknown name and the loop uses the result unchecked. An item without a shortcut still gets
    // its bar, as in "Recent &Books|".
    QStringList items;
    const auto *bar = r.window->findChild<QMenu *>(QLatin1String(menu));
    for (const QAction *action : bar->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else
            items << (action->text() + QLatin1Char('|') + action->shortcut().toString());
    }
    return items;
}

// The real window with every room attached, on a book found where the reader looks first.
struct Comforts : Reader
{
    // A base is built before the members, so the Reader is ready when room() is called for rooms.
    // Destruction runs the other way: rooms goes before the Reader it was attached to.
    Comforts() : Reader(pagedRows(12), 2), rooms(room()) {}
    ReaderRooms rooms;
};

} // namespace

class TestReaderComforts : public QObject
{
    Q_OBJECT

private slots:
    void theNewItemsComeAfterTheOldOnes()
    {
        Comforts r;
        QVERIFY(r.start());
        // Whole lists are compared, so an item added, moved, renamed or given another shortcut
        // fails here, separators included.
        QCOMPARE(itemsOf(r, "mnuFile"), (QStringList{"&Print|Ctrl+P", "Print Pre&view...|", "-",
                                                     "&Export to Text File|Ctrl+T", "-", "&Open Book...|Ctrl+Shift+O",
                                                     "Recent &Books|", "&New Book from File...|", "-", "E&xit|Ctrl+X"}));
        QCOMPARE(itemsOf(r, "mnuEdit"),
                 (QStringList{"&Copy|Ctrl+C", "Copy with &Reference|Ctrl+Shift+C", "-", "Find &All...|Ctrl+Shift+F", "-",
                              "&Highlight|Ctrl+M", "Highlight Colo&ur|", "Note on This &Passage...|Ctrl+Shift+M"}));
        QCOMPARE(itemsOf(r, "mnuView"),
                 (QStringList{"&This text in new window...|Ctrl+N", "&Headers Index...|Ctrl+H", "&Note Window|", "-",
                              "&Sections per page|", "&Font Size|", "Section &Numerals in Text|", "-", "&Back|Alt+Left",
                              "&Forward|Alt+Right", "-", "&Reopen at Last Page|", "-", "Read &Aloud|Ctrl+R",
                              "&Pause Reading|Ctrl+Shift+R"}));
        // The number in an item's name is not its place in the menu: mnuView_7 is Back in the
        // tests below, yet Back stands ninth in the list above, separators counted.
        QVERIFY(r.item("mnuView_10")->isCheckable());
        QVERIFY(r.item("mnuView_10")->isChecked());
        QVERIFY(r.item("mnuView_12")->isCheckable());
        QVERIFY(!r.item("mnuView_13")->isEnabled()); // until reading
        QVERIFY(r.item("mnuView_14")->isCheckable());
        QVERIFY(!r.item("mnuView_14")->isChecked()); // a book of Roman numerals reads as it always has
        for (const char *served : {"mnuFile_5", "mnuEdit_1", "mnuEdit_3", "mnuEdit_6", "mnuView_10", "mnuView_12",
                                   "mnuTools_9", "mnuView_14"})
            QVERIFY2(r.item(served)->isEnabled(), served);
    }

    // A book with a title of its own is named by it in the caption and in Copy with Reference; the sample's
    // title keeps the caption's "Lumivane", as the test above shows.
    void aBookIsNamedByItsTitle()
    {
        Comforts r;
        {
            // The title has to be in the book before start(), and the inner block ends this
            // connection before the reader opens the same file.
            BookConnection book;
            QVERIFY(book.open(r.path));
            QVERIFY(BookFacts::writeTitle(book, QStringLiteral("The Hidden Words")));
        }
        QVERIFY(r.start());
        // Keyboard focus and shortcuts work only in an active window, so the key clicks below must
        // wait for this.
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QCOMPARE(r.reading.bookTitle(), QStringLiteral("The Hidden Words"));
        QVERIFY(r.goTo(9));
        QCOMPARE(r.window->windowTitle(), QStringLiteral("The Hidden Words - Section: IX  pp.7-8"));
        TextBox *page = r.window->pagePane();
        page->setFocus();
        // Nine characters from the start are exactly "Section 9". The reference then cites p. 7
        // alone, although the caption gives the section as pp.7-8.
        page->setSelection(0, 9);
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(),
                 QStringLiteral("Section 9\r\n\u2014 The Hidden Words, Section IX, p. 7"));
    }

    void byTheKeyboardThroughTheRealWindow()
    {
        Comforts r;
        QVERIFY(r.start());
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        TextBox *page = r.window->pagePane();
        page->setFocus();
        // Nothing has been visited yet, so Back has nowhere to go; the first jump enables it.
        QVERIFY(!r.item("mnuView_7")->isEnabled());

        // A jump, then Back and Forward by their keys.
        QVERIFY(r.goTo(9));
        QVERIFY(r.item("mnuView_7")->isEnabled());
        QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(r.currentId(), qint64(1));
        QVERIFY(r.item("mnuView_8")->isEnabled());
        QTest::keyClick(page, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(r.currentId(), qint64(9));
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: IX  pp.7-8"));

        // Copy with Reference from a selection in the page pane.
        page->setFocus();
        page->setSelection(0, 9);
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // With no title written, the reference uses the full "Lumivane: Study Tool" while the
        // caption shows only "Lumivane".
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(),
                 QStringLiteral("Section 9\r\n\u2014 Lumivane: Study Tool, Section IX, p. 7"));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->html(),
                 QStringLiteral("<p>Section 9</p><p><i>\u2014 Lumivane: Study Tool, Section IX, p. 7</i></p>"));

        // Find All from the find box's text; Enter in its list shows the section, and Back comes back.
        r.window->findBox()->setText(QStringLiteral("Section 1"));
        QTest::keyClick(r.window->findBox(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        auto *findAll = r.window->findChild<FindAllWindow *>();
        QVERIFY(findAll);
        // The search may still be running when the window appears, so this keeps the event loop
        // turning until it ends; the count is not final before that.
        QTRY_VERIFY(findAll->isVisible() && !findAll->isSearching());
        QCOMPARE(findAll->windowTitle(), QStringLiteral("Find All"));
        QCOMPARE(findAll->findBox()->text(), QStringLiteral("Section 1"));
        QCOMPARE(findAll->countLine()->text(), QStringLiteral("4 sections")); // 1, 10, 11 and 12
        // The list starts on its first hit, section 1, so one Down reaches the second, section 10.
        QTest::keyClick(findAll->list(), Qt::Key_Down);
        QTest::keyClick(findAll->list(), Qt::Key_Return);
        QCOMPARE(r.currentId(), qint64(10));
        QCOMPARE(page->selStart(), 0);
        // The match is selected, not the heading: "Section 1" is nine characters, "Section 10"
        // would be ten.
        QCOMPARE(page->selLength(), 9);
        QVERIFY(findAll->isVisible());
        // Triggered directly, so it does not depend on which window has the focus now that Find
        // All is open. The jump to 10 was made from 9, so Back returns there.
        r.item("mnuView_7")->trigger();
        QCOMPARE(r.currentId(), qint64(9));

        // Print Preview through the UI services.
        r.item("mnuFile_5")->trigger();
        QCOMPARE(r.ui.printPreviews, 1);
        QCOMPARE(r.ui.previewPageCount, 1);
        QVERIFY(r.ui.messages.isEmpty());
    }

    void theNextStartOpensWhereThisOneClosed()
    {
        QString settings;
        {
            // The first reader must close before the setting is read, and the block destroys it
            // before the second is built. The empty default means a section that was never saved
            // fails the comparison with "7".
            Comforts r;
            QVERIFY(r.start());
            QVERIFY(r.goTo(7));
            QVERIFY(r.window->close());
            settings = r.session.settings.read(QStringLiteral("velluna"), QStringLiteral("Settings"),
                                               QStringLiteral("LastSectionID"), QString());
        }
        QCOMPARE(settings, QStringLiteral("7"));
        Comforts next;
        // The second reader has settings of its own, so the value is carried over by hand before
        // it starts.
        next.session.settings.write(QStringLiteral("velluna"), QStringLiteral("Settings"), QStringLiteral("LastSectionID"),
                                    settings);
        QVERIFY(next.start());
        next.rooms.places.reopenAtLastPage(); // as the start-up does once the book is open
        QCOMPARE(next.currentId(), qint64(7));
        // Reopening at the last page is not a jump: it leaves no step for Back to return to.
        QVERIFY(!next.item("mnuView_7")->isEnabled());
    }
};

QTEST_MAIN(TestReaderComforts)
#include "test_readercomforts.moc"
