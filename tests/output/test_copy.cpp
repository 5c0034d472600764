/*
 * Checks how page text leaves the reader as plain text: through the Copy menu item and Ctrl+C, and
 * through a temporary window that holds its own copy of a page. A test starts a reader with one
 * section to a page, gives its room to the output tools, triggers a menu item or key, then looks
 * at the clipboard, the recorded messages or the open window. The clipboard outlives a single
 * test, so it is set to a known text before each one. Selections are counted in characters of the
 * page text, where a line end takes two.
 */
#include "app/readerrooms.h"
#include "common/textbox.h"
#include "output/outputtools.h"
#include "output/printing.h"
#include "output/tempwindow.h"
#include "reader/readerfixture.h"
#include "support/spokenname.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

namespace {

// In the first section "Ab" sits at 0 and 1, the line end at 2 and 3, and "cd" at 4 and 5; the
// selections below rely on these offsets. Two more line ends follow the section on the page, which
// makes the first page 10 characters long.
std::vector<TestRow> rows()
{
    return {{1, QStringLiteral("I"), 3, QStringLiteral("Ab\r\ncd"), QVariant()},
            {2, QStringLiteral("II"), 4, QStringLiteral("Second page."), QVariant()},
            {3, QStringLiteral("III"), 5, QStringLiteral("Third page."), QVariant()}};
}

// The search goes by type through the main window's children, so a temporary window that was
// hidden but not yet deleted would still be counted.
QList<TempWindow *> tempWindows(const Reader &r)
{
    return r.window->findChildren<TempWindow *>();
}

} // namespace

class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. A clipboard that
    // still reads "held before" afterwards therefore shows that a refused copy left it alone.
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("held before")); }

    void copyFromThePage_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing selected") << 0 << 0 << QStringLiteral("held before") << true;
        // One character is refused and two, in the next row, are copied, so these rows pin the
        // limit from both sides.
        QTest::newRow("one character") << 1 << 1 << QStringLiteral("held before") << true;
        QTest::newRow("two characters") << 0 << 2 << QStringLiteral("Ab") << false;
        // A line end counts as the two characters it is in the text.
        QTest::newRow("a line end alone") << 2 << 2 << QStringLiteral("\r\n") << false;
        // Offsets 1 to 4 are the b, the two characters of the line end, and the c.
        QTest::newRow("across a line end") << 1 << 4 << QStringLiteral("b\r\nc") << false;
    }

    void copyFromThePage()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, clipboard);
        QFETCH(bool, refused);
        Reader r(rows(), 1);
        Printing printing;
        // The tools are declared last because locals are destroyed in reverse order: they go
        // before the printing object and the reader they were given.
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        QVERIFY(r.item("mnuEdit_0")->isEnabled());
        r.window->pagePane()->setSelection(start, length);

        r.item("mnuEdit_0")->trigger();

        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        if (refused) {
            // The whole list is compared, so an extra message fails the row just as a wrong one
            // does.
            QCOMPARE(r.ui.messages, (QList<Message>{{QStringLiteral("Please highlight some text first"),
                                                     MessageIcon::Information, MessageButtons::Ok,
                                                     QStringLiteral("Lumivane")}}));
        } else {
            QVERIFY(r.ui.messages.isEmpty());
        }
    }

    void ctrlCCopiesThePageWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("page pane") << QStringLiteral("txtMain");
        QTest::newRow("note pane") << QStringLiteral("txtNote");
        QTest::newRow("find box") << QStringLiteral("txtFind");
    }

    void ctrlCCopiesThePageWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        Reader r(rows(), 1);
        // Every room, as the program has them: the find box's own keys must not take the page's selection.
        ReaderRooms rooms(r.room());
        QVERIFY(r.start());
        // Keyboard focus and window shortcuts only work in an active window, so the key press has
        // to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        // Two selections compete here: "my own" in the note pane and "cd" on the page. With the
        // focus in the note pane, a copy made by that pane itself would put "my own" on the
        // clipboard.
        r.window->notePane()->setText(QStringLiteral("my own note"));
        r.window->notePane()->setSelection(0, 6);
        r.window->pagePane()->setSelection(4, 2);
        auto *target = r.window->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cd"));
    }

    void tempWindowShowsThePage()
    {
        Reader r(rows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        QVERIFY(r.item("mnuView_0")->isEnabled());
        r.item("mnuView_0")->trigger();

        TempWindow *temp = tools.tempWindow();
        QVERIFY(temp);
        QVERIFY(temp->isVisible());
        QVERIFY(!temp->isModal());
        QCOMPARE(temp->objectName(), QStringLiteral("frmTempWindow"));
        QCOMPARE(temp->windowTitle(), QStringLiteral("Temporary Window"));
        QCOMPARE(temp->textBox()->text(), r.reading.page().text);
        QCOMPARE(temp->textBox()->objectName(), QStringLiteral("txtTempWindow"));
        // The position of a caption is the index that button() takes: 0 closes, 1 copies, 2
        // selects everything. The later tests click by these numbers.
        const QString captions[3] = {QStringLiteral("Cl&ose"), QStringLiteral("&Copy"), QStringLiteral("Select &All")};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(temp->button(i)->objectName(), QStringLiteral("cmdTemp_%1").arg(i));
            QCOMPARE(temp->button(i)->text(), captions[i]);
            // The spoken name must not carry the mnemonic sign: "Cl&ose" is announced as "Close".
            QCOMPARE(spokenName(temp->button(i)), QString(captions[i]).remove(QLatin1Char('&')));
        }
        // Being the default button is what lets Enter copy, which enterCopiesAndEscCloses relies
        // on.
        QVERIFY(temp->button(1)->isDefault());
        // The copy does not follow the book.
        QVERIFY(r.step(ReadingSession::Direction::Next));
        QCOMPARE(temp->textBox()->text(), QStringLiteral("Ab\r\ncd\r\n\r\n"));
    }

    void tempWindowTakesTheFontOnce()
    {
        Reader r(rows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        DisplaySettings chosen;
        chosen.FontName = QStringLiteral("DejaVu Sans");
        chosen.FontSize = 24;
        chosen.FontBold = true;
        // The settings have to be in force before the window opens, since it takes its font at
        // that moment and not again.
        r.session.display.set(chosen);
        QVERIFY(r.start());
        r.item("mnuView_0")->trigger();
        TempWindow *temp = tools.tempWindow();
        QVERIFY(temp);
        const QPalette ownColours = temp->textBox()->palette();
        QCOMPARE(temp->textBox()->font().pointSize(), 24);
        QVERIFY(temp->textBox()->font().bold());
        QCOMPARE(temp->textBox()->font().family(), QStringLiteral("DejaVu Sans"));
        // The reader's colours (white on blue) stay on the main window's panes.
        QVERIFY(ownColours.color(QPalette::Base) != r.window->pagePane()->palette().color(QPalette::Base));

        r.item("mnuFont_4")->trigger();
        // Read back after the menu action so that the size it set is kept; starting from the
        // earlier settings would put 24 back in place of 30.
        DisplaySettings later = r.session.display.values();
        later.FontBold = false;
        later.ForeColor = QColor(255, 0, 0);
        r.session.display.set(later); // as the Options dialog puts new settings in force

        // The main pane shows that the new size did arrive. Without this check, an unchanged
        // temporary window could simply mean that nothing had happened.
        QCOMPARE(r.window->pagePane()->font().pointSize(), 30);
        QCOMPARE(temp->textBox()->font().pointSize(), 24);
        QVERIFY(temp->textBox()->font().bold());
        QCOMPARE(temp->textBox()->palette().color(QPalette::Text), ownColours.color(QPalette::Text));
        QCOMPARE(temp->textBox()->palette().color(QPalette::Base), ownColours.color(QPalette::Base));
    }

    void openingAgainLeavesOneWindowOnTheLaterPage()
    {
        Reader r(rows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        r.item("mnuView_0")->trigger();
        // A QPointer turns null when its object is destroyed, so it can still be tested after the
        // window has gone, where a plain pointer would dangle.
        QPointer<TempWindow> first = tools.tempWindow();
        QVERIFY(r.step(ReadingSession::Direction::Next));
        // Opening the temporary window can take the activation away from the main window, and
        // Ctrl+N needs the main window active.
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QTest::keyClick(r.window->pagePane(), Qt::Key_N, Qt::ControlModifier);

        // There is no waiting here: the first window has to be destroyed by the time the key press
        // returns, not at some later turn of the event loop.
        QVERIFY(first.isNull());
        QCOMPARE(tempWindows(r).size(), 1);
        QCOMPARE(tools.tempWindow()->textBox()->text(), QStringLiteral("Second page.\r\n\r\n"));
    }

    void tempWindowButtons_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("refused");
        QTest::newRow("one character") << 0 << 1 << QStringLiteral("held before") << true;
        // "cd" lies after the line end, so this row also checks that the window's text box counts
        // a line end as two characters, as the page pane does.
        QTest::newRow("two characters") << 4 << 2 << QStringLiteral("cd") << false;
    }

    void tempWindowButtons()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, clipboard);
        QFETCH(bool, refused);
        Reader r(rows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        r.item("mnuView_0")->trigger();
        TempWindow *temp = tools.tempWindow();
        temp->textBox()->setSelection(start, length);

        QTest::mouseClick(temp->button(1), Qt::LeftButton);

        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        if (refused) {
            // The window's own message has no title of its own, so the short title shows.
            QCOMPARE(r.ui.messages, (QList<Message>{{QStringLiteral("Please highlight some test first"),
                                                     MessageIcon::Information, MessageButtons::Ok, QString()}}));
        } else {
            QVERIFY(r.ui.messages.isEmpty());
        }
    }

    void selectAllAndClose()
    {
        Reader r(rows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        r.item("mnuView_0")->trigger();
        QPointer<TempWindow> temp = tools.tempWindow();
        QVERIFY(QTest::qWaitForWindowActive(temp));

        QTest::mouseClick(temp->button(2), Qt::LeftButton);
        QCOMPARE(temp->textBox()->selStart(), 0);
        // For the first page this is 10: "Ab", "cd" and three line ends of two characters, so the
        // trailing blank line is selected too.
        QCOMPARE(temp->textBox()->selLength(), int(temp->textBox()->text().size()));
        QVERIFY(temp->textBox()->hasFocus());

        QTest::mouseClick(temp->button(0), Qt::LeftButton);
        // The window may be deleted only when the event loop next runs, so this polls instead of
        // checking once.
        QTRY_VERIFY(temp.isNull());
    }

    void enterCopiesAndEscCloses()
    {
        Reader r(rows(), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        r.item("mnuView_0")->trigger();
        QPointer<TempWindow> temp = tools.tempWindow();
        QVERIFY(QTest::qWaitForWindowActive(temp));
        temp->textBox()->setFocus();
        temp->textBox()->setSelection(0, 2);

        // The key goes to the text box but has to reach the default button. A box that kept Enter
        // for itself would leave "held before" on the clipboard.
        QTest::keyClick(temp->textBox(), Qt::Key_Return);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Ab"));

        QTest::keyClick(temp->textBox(), Qt::Key_Escape);
        QTRY_VERIFY(temp.isNull());
        QVERIFY(r.window->isVisible());
    }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included after it, or the program does not link.
QTEST_MAIN(TestCopy)
#include "test_copy.moc"
