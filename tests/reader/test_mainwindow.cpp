/*
 * Runs the main window on a sample book on disk and works it with clicks, keys, menu items and
 * session calls, then checks the caption, the panes, the messages and the notes stored in the
 * book. Reader builds the window over its own copy of the book, and start() loads and shows it, so
 * whatever the first page must already obey is set before that call. FakeUi records messages and
 * gives the answers queued for questions, so an answer has to be queued before the action that
 * asks. The later tests also cover the shell through which rooms get their buttons and menu items.
 */
#include "common/session.h"
#include "common/textbox.h"
#include "common/twips.h"
#include "reader/mainmenus.h"
#include "reader/mainwindow.h"
#include "reader/readerfixture.h"
#include "reading/highlightmarks.h"
#include "search/findrows.h"
#include "search/searchtools.h"
#include "store/bookconnection.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The main window with the search room attached, for what its find box and buttons do.
struct FindReader : Reader
{
    // The base class is built first, so the window exists when its shell is handed to the tools.
    // Destruction runs the other way: the tools go while the window, session and reading they
    // refer to are still alive.
    FindReader(const std::vector<TestRow> &rows, int paragraphsPerPage)
        : Reader(rows, paragraphsPerPage), tools(RoomContext{session, ui, reading, window->shell(), bookReader})
    {
    }
    // Building this member is what puts the find and query buttons into service; in a plain Reader
    // they stay disabled.
    SearchTools tools;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void firstStartUsesTheDefaults()
    {
        Reader r(pagedRows(12));
        r.session.display.setNoteHeight(1500); // what the last run stored is not used
        // The window carries this title until the first page is composed; the caption with section
        // and pages comes with start().
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Zerani Folioset Product"));
        QVERIFY(r.start());

        QCOMPARE(r.session.display.values().NoteHeight, 700);
        QCOMPARE(r.window->geometryInTwips().txtNote.height(), 700);
        QVERIFY(r.item("mnuView_2")->isChecked());
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(r.item(QStringLiteral("mnuPara_%1").arg(n).toLatin1().constData())->isChecked(), n == 3);

        const QRect screen = r.window->screen()->geometry();
        // The window takes 98 % of the screen's width and 95 % of its height, rounded: on a screen
        // of 800 by 600 that is 784 by 570.
        QCOMPARE(r.window->width(), qRound(screen.width() * 0.98));
        QCOMPARE(r.window->height(), qRound(screen.height() * 0.95));
        QCOMPARE(r.window->pos(), screen.topLeft());

        // The section list is the book's own: its twelve numerals, the first selected.
        auto *sections = r.window->findChild<QComboBox *>(QStringLiteral("cmbGoto"));
        QCOMPARE(sections->count(), 12);
        QCOMPARE(sections->itemText(0), QStringLiteral("I"));
        QCOMPARE(sections->itemText(11), QStringLiteral("XII"));
        QCOMPARE(sections->currentIndex(), 0);

        // Sections 1 to 3 are on pages 3, 3 and 4; section 4, which opens the next page, is on page 4.
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: I  pp.3-4"));
        // The blank line follows the last section too, so the text ends with one instead of having
        // them only between sections.
        QCOMPARE(r.window->pagePane()->text(), body(1) + "\r\n\r\n" + body(2) + "\r\n\r\n" + body(3) + "\r\n\r\n");
        QVERIFY(r.ui.messages.isEmpty());
        QCOMPARE(r.ui.busyDepth, 0);
    }

    void composition_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("startId");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("sectionsShown");

        // Pages: 1,2 -> 3; 3,4 -> 4; 5,6 -> 5; 7,8 -> 6; 9,10 -> 7.
        QTest::newRow("three a page, end page is the next section's") << 3 << 1 << "Lumivane - Section: I  pp.3-4" << 3;
        // The end page is that of the section after the last one shown. Here that is section 2,
        // also on page 3, so the caption has a single "p.3"; the next row starts at section 2,
        // whose follower is on page 4, and gets "pp.3-4".
        QTest::newRow("one a page, next on the same page") << 1 << 1 << "Lumivane - Section: I  p.3" << 1;
        QTest::newRow("one a page, next on the next page") << 1 << 2 << "Lumivane - Section: II  pp.3-4" << 1;
        // Nothing follows section 10, so the last section shown gives the end page: 9 and 10 are
        // both on page 7, and the caption is "p.7".
        QTest::newRow("reaching the end shows fewer") << 3 << 9 << "Lumivane - Section: IX  p.7" << 2;
        QTest::newRow("ten a page") << 10 << 1 << "Lumivane - Section: I  pp.3-7" << 10;
    }

    void composition()
    {
        QFETCH(int, perPage);
        QFETCH(int, startId);
        QFETCH(QString, caption);
        QFETCH(int, sectionsShown);
        Reader r(pagedRows(10), perPage);
        QVERIFY(r.start());
        // In the rows that start at 1 the page is already shown, and goTo must report success for
        // that as well.
        QVERIFY(r.goTo(startId));
        QCOMPARE(r.window->windowTitle(), caption);
        QString expected;
        for (int n = startId; n < startId + sectionsShown; ++n)
            expected += body(n) + "\r\n\r\n";
        QCOMPARE(r.window->pagePane()->text(), expected);
        // Composition leaves the page's first section current.
        QCOMPARE(r.currentId(), startId);
        QCOMPARE(r.reading.cursor().bookmark().id, startId);
    }

    void captionWithoutNumeralAndNullBody()
    {
        // Without a numeral the whole "- Section:" part is dropped, which leaves two blanks before
        // the pages. A Null body counts as empty text and still gets its closing blank line. The
        // second row supplies the end page, 35.
        Reader r({{1, QVariant(), 34, QVariant()}, {2, QString(), 35, QStringLiteral("Mercy")}}, 1);
        QVERIFY(r.start());
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane  pp.34-35"));
        QCOMPARE(r.window->pagePane()->text(), QStringLiteral("\r\n\r\n"));
    }

    void longPageIsCut()
    {
        // 40000 characters exceed the limit of 31500. The first 31500 must survive unchanged and
        // the notice must come last; what stands between them is left open.
        Reader r({{1, QStringLiteral("I"), 3, QString(40000, QLatin1Char('x'))}});
        QVERIFY(r.start());
        const QString shown = r.window->pagePane()->text();
        QCOMPARE(shown.left(31500), QString(31500, QLatin1Char('x')));
        QVERIFY(shown.endsWith(QStringLiteral("This output has been truncated to 31500 characters.")));
    }

    void recordButtonsMoveOneSection()
    {
        Reader r(pagedRows(6), 3);
        QVERIFY(r.start());
        auto *next = r.window->findChild<QToolButton *>(QStringLiteral("datMain_next"));
        auto *last = r.window->findChild<QToolButton *>(QStringLiteral("datMain_last"));
        auto *first = r.window->findChild<QToolButton *>(QStringLiteral("datMain_first"));
        QSignalSpy moves(&r.reading.cursor(), &RecordCursor::repositioned);

        QTest::mouseClick(next, Qt::LeftButton);
        // The buttons move by one section although three are shown. The page now holds II, III and
        // IV, and V, the next one, is on page 5, which gives "pp.3-5".
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: II  pp.3-5"));
        QCOMPARE(r.currentId(), 2);

        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: VI  p.5"));
        // The moves so far are dropped, so the count below covers only the press at the end of the
        // book.
        moves.clear();
        QTest::mouseClick(next, Qt::LeftButton); // already on the last: the buttons stop there
        QCOMPARE(moves.count(), 0);
        QCOMPARE(r.currentId(), 6);

        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: I  pp.3-4"));
    }

    void findTextIsSelectedAlsoAtTheStart_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // A hit at position 0 is told from no hit by its length alone: both have start 0, but only
        // the hit has length 9.
        QTest::newRow("at the very first character") << "section 1" << 0 << 9;
        QTest::newRow("further on, any case") << "LOVE" << 20 << 4;
        // The letter does occur, as the first of "Section 1" in the first row, yet a single
        // character is not marked when a page is composed.
        QTest::newRow("one character selects nothing") << "s" << 0 << 0;
        QTest::newRow("absent") << "justice" << 0 << 0;
    }

    void findTextIsSelectedAlsoAtTheStart()
    {
        QFETCH(QString, find);
        QFETCH(int, start);
        QFETCH(int, length);
        Reader r(pagedRows(4), 1);
        // The text is in the box before the first page exists, so it is the composing of that page
        // which must select the hit; no button is pressed.
        r.window->findBox()->setText(find);
        QVERIFY(r.start());
        QCOMPARE(r.window->pagePane()->selStart(), start);
        QCOMPARE(r.window->pagePane()->selLength(), length);
    }

    void noteReachesItsRecordOnAMoveAndAtClose()
    {
        Reader r({{1, QStringLiteral("I"), 3, QStringLiteral("One"), QStringLiteral("old note")},
                  {2, QStringLiteral("II"), 4, QStringLiteral("Two"), QVariant()},
                  {3, QStringLiteral("III"), 5, QStringLiteral("Three"), QVariant()}},
                 1);
        QVERIFY(r.start());
        TextBox *note = r.window->notePane();
        QCOMPARE(note->text(), QStringLiteral("old note"));

        note->setText(QStringLiteral("first line\r\nsecond line"));
        // An edited note lives only in the pane until the reader leaves the section. The move has
        // to store it for the old section before the pane is filled for the new one.
        QVERIFY(r.step(ReadingSession::Direction::Next));
        QCOMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("first line\r\nsecond line")));
        QCOMPARE(note->text(), QString()); // section II has a Null note

        // This time no move follows: the close itself must store what was typed, and under section
        // 2, the one shown.
        QTest::keyClicks(note, QStringLiteral("kept at close"));
        QSignalSpy unloading(r.window.get(), &MainWindow::unloading);
        r.window->close();
        QCOMPARE(unloading.count(), 1);
        QCOMPARE(storedNote(r.path, 2), QVariant(QStringLiteral("kept at close")));
        // Section 3 was never shown, so its note must still be Null and not have become an empty
        // text.
        QCOMPARE(storedNote(r.path, 3), QVariant());
    }

    void noteThatCannotBeWrittenStaysInThePane()
    {
        Reader r(pagedRows(4), 1);
        QVERIFY(r.start());
        r.window->notePane()->setText(QStringLiteral("years of thought"));
        // A folder where the rollback journal must go makes the write fail, as a full or read-only disk would.
        const QString journal = r.path + QStringLiteral("-journal");
        // SQLite names its rollback journal after the database with "-journal" added. A folder of
        // that name cannot be opened as a file, so the write fails even for a user whom file
        // permissions do not stop.
        QVERIFY(QDir().mkdir(journal));

        QTest::mouseClick(r.window->findChild<QToolButton *>(QStringLiteral("datMain_next")), Qt::LeftButton);
        QCOMPARE(r.ui.messages.size(), 1);
        QCOMPARE(r.ui.messages.first().icon, MessageIcon::Exclamation);
        QVERIFY(r.ui.messages.first().text.contains(r.path));
        // The failed save also stops the move. Going on would fill the pane with the next
        // section's note and lose the only copy of this one.
        QCOMPARE(r.window->notePane()->text(), QStringLiteral("years of thought"));
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: I  p.3"));
        // The window says the note is not in the book for as long as it is not.
        auto *status = r.window->findChild<QStatusBar *>(QStringLiteral("noteStatus"));
        QVERIFY(status && status->isVisible());

        // Closing offers to try again, once more here, then asks before the note is given up; No keeps the
        // program open with the note.
        r.ui.clear();
        // Yes tries the save again, which fails and asks a second time; the first No ends the
        // tries and brings the last question; the second No refuses to lose the note, so close()
        // returns false after three questions.
        r.ui.queueAnswer(MessageAnswer::Yes);
        r.ui.queueAnswer(MessageAnswer::No);
        r.ui.queueAnswer(MessageAnswer::No);
        QSignalSpy unloading(r.window.get(), &MainWindow::unloading);
        QVERIFY(!r.window->close());
        QCOMPARE(unloading.count(), 0);
        QCOMPARE(r.ui.messages.size(), 3);
        for (const Message &question : r.ui.messages) {
            QCOMPARE(question.buttons, MessageButtons::YesNo);
            QVERIFY(question.text.contains(r.path));
        }
        QVERIFY(r.ui.messages[0].text.endsWith(QStringLiteral("Try to save it again?")));
        QVERIFY(r.ui.messages[2].text.endsWith(QStringLiteral("Close Lumivane anyway? The note will be lost.")));
        QCOMPARE(r.window->notePane()->text(), QStringLiteral("years of thought"));

        // Once the disk can take it again, the note goes in on the next move.
        QVERIFY(QDir().rmdir(journal));
        QVERIFY(r.step(ReadingSession::Direction::Next));
        QCOMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("years of thought")));
        QVERIFY(!status->isVisible());
    }

    // The search index made in the background is told under the window only when it takes over a second.
    void aLongIndexBuildIsShownUnderTheWindow()
    {
        Reader r(pagedRows(3));
        QVERIFY(r.start());
        auto *status = r.window->findChild<QStatusBar *>(QStringLiteral("noteStatus"));
        auto *progress = r.window->findChild<QLabel *>(QStringLiteral("lblIndexStatus"));
        QVERIFY(status && progress);
        // The signals are sent by hand, so the test sets the progress itself. A first report must
        // not show the bar at once, since a short build would only make it flicker.
        emit r.reading.indexProgress(10, 40);
        QVERIFY(!status->isVisible());
        // This keeps processing events until the delay has run out; a plain check would come too
        // early.
        QTRY_VERIFY(progress->isVisible() && status->isVisible());
        emit r.reading.indexProgress(30, 40);
        // The share is taken from the latest report: 30 of 40 is 75 %.
        QCOMPARE(progress->text(), QStringLiteral("Preparing the book for quick searches: 75 %"));
        emit r.reading.indexReady();
        QVERIFY(!status->isVisible());
    }

    void closingTriesTheNoteAgainUntilItIsSaved()
    {
        Reader r(pagedRows(4), 1);
        QVERIFY(r.start());
        r.window->notePane()->setText(QStringLiteral("written at last"));
        const QString journal = r.path + QStringLiteral("-journal");
        QVERIFY(QDir().mkdir(journal));
        // The reader frees the disk while the question is up, and says Yes: the close then goes on.
        r.ui.onQuestion = [&journal] { QDir().rmdir(journal); };
        r.ui.queueAnswer(MessageAnswer::Yes);
        QSignalSpy unloading(r.window.get(), &MainWindow::unloading);
        QVERIFY(r.window->close());
        QCOMPARE(unloading.count(), 1);
        QCOMPARE(r.ui.messages.size(), 1);
        QCOMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("written at last")));
    }

    void splitterBarSetsTheNoteHeight()
    {
        Reader r(pagedRows(4), 1);
        QVERIFY(r.start());
        auto *bar = r.window->findChild<QPushButton *>(QStringLiteral("cmdBar"));
        // The geometry is kept in twips while the mouse events below are in pixels, so the tests
        // compare limits in twips and do not expect an exact distance dragged.
        const MainFormLayout::Geometry before = r.window->geometryInTwips();
        const QPoint middle(bar->width() / 2, bar->height() / 2);

        // Moving over the bar without a button changes only the pointer.
        QTest::mouseMove(bar, middle);
        QCOMPARE(bar->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(r.window->geometryInTwips(), before);

        // The right button gives the note pane the focus and changes nothing else.
        QTest::mousePress(bar, Qt::RightButton, {}, middle);
        QTest::mouseRelease(bar, Qt::RightButton, {}, middle);
        QCOMPARE(r.window->geometryInTwips(), before);
        // The focus may arrive only after further events, hence the wait instead of a plain check.
        QTRY_VERIFY(r.window->notePane()->hasFocus());

        // Dragged far down, the note pane is held at its least height of 500.
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        // The event is made by hand to say that the left button is held while no button has just
        // changed, and to put the position far outside the bar.
        QMouseEvent drag(QEvent::MouseMove, QPointF(middle.x(), middle.y() + 2000), bar->mapToGlobal(QPointF(middle)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &drag);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
        // The height is held in two places, the display settings and the window's geometry, and
        // the release must leave both at the limit. The settings matter for the next start, as the
        // height is written from there.
        QCOMPARE(r.session.display.values().NoteHeight, 500);
        QCOMPARE(r.window->geometryInTwips().txtNote.height(), 500);

        // Dragged far up, it stops at the frame's height less 500.
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        QMouseEvent up(QEvent::MouseMove, QPointF(middle.x(), middle.y() - 5000), bar->mapToGlobal(QPointF(middle)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &up);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
        // The frame's height depends on the window and not on the note, so it can be read after
        // the drag. A frame of 7000 would stop the note at 6500.
        const int frame = r.window->geometryInTwips().famHidden.height();
        QCOMPARE(r.session.display.values().NoteHeight, frame - 500);
        QCOMPARE(r.window->geometryInTwips().txtNote.height(), frame - 500);
        QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
    }

    // The mouse passing over an empty note gives it one blank, which is kept as the note when nothing is
    // typed; what is typed or pasted then takes the blank's place, wherever the caret stood.
    void emptyNoteBecomesOneBlank_data()
    {
        QTest::addColumn<bool>("storedBlank"); // the blank was written on an earlier visit
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("caretFirst");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        const QString none;
        QTest::newRow("nothing typed") << false << none << false << none << QStringLiteral(" ");
        QTest::newRow("typed after the blank") << false << QStringLiteral("The LORD is my shepherd") << false << none
                                               << QStringLiteral("The LORD is my shepherd");
        QTest::newRow("typed before the blank") << false << QStringLiteral("Psalm") << true << none
                                                << QStringLiteral("Psalm");
        // A pasted LF is stored as CR LF, the line end the notes use throughout.
        QTest::newRow("pasted") << false << none << false << QStringLiteral("two\nlines")
                                << QStringLiteral("two\r\nlines");
        // The first typed character is itself a blank and must replace the one put there, not join
        // it: the result has one blank before the x, not two.
        QTest::newRow("a blank typed") << false << QStringLiteral(" x") << false << none << QStringLiteral(" x");
        // A blank that came from the book is treated like one just put in, so the mouse adds no
        // second one and typing replaces it.
        QTest::newRow("typed over a stored blank") << true << QStringLiteral("Later") << false << none
                                                   << QStringLiteral("Later");
    }

    void emptyNoteBecomesOneBlank()
    {
        QFETCH(bool, storedBlank);
        QFETCH(QString, keys);
        QFETCH(bool, caretFirst);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        std::vector<TestRow> rows = pagedRows(3);
        if (storedBlank)
            rows[0].note = QStringLiteral(" ");
        Reader r(rows, 1);
        QVERIFY(r.start());
        TextBox *note = r.window->notePane();
        QCOMPARE(note->text(), storedBlank ? QStringLiteral(" ") : QString());
        // Two moves: the pointer may stand where the last row left it, and a move to there is no move.
        QTest::mouseMove(note->viewport(), QPoint(3, 3));
        QTest::mouseMove(note->viewport(), QPoint(9, 9));
        // The blank appears when the pointer's move has been handled, so this waits for it. With a
        // stored blank the text is right from the start and must stay a single blank.
        QTRY_COMPARE(note->text(), QStringLiteral(" "));
        note->setFocus();
        // The caret stands before or after the blank; the outcome must be the same, so the
        // replacement cannot depend on its position.
        note->moveCursor(caretFirst ? QTextCursor::Start : QTextCursor::End);
        if (!keys.isEmpty())
            QTest::keyClicks(note, keys);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            note->paste();
        }
        QCOMPARE(note->text(), stored);
        if (!keys.isEmpty()) {
            // Undo takes the typing back to the blank, and never shows the blank beside what was typed.
            for (int undo = 0; undo < 3 && note->text() != QStringLiteral(" "); ++undo) {
                QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
                QVERIFY2(stored.startsWith(note->text()) || note->text() == QStringLiteral(" "),
                         qPrintable(note->text()));
            }
            QCOMPARE(note->text(), QStringLiteral(" "));
            // Redoing all steps must lead back to the typed text, which shows that replacing the
            // blank is part of the undo history and does not break it.
            while (note->document()->isRedoAvailable())
                note->redo();
            QCOMPARE(note->text(), stored);
        }
        QVERIFY(r.step(ReadingSession::Direction::Next));
        QCOMPARE(storedNote(r.path, 1), QVariant(stored));
    }

    void menuShortcutsWinOverTextBoxes()
    {
        Reader r(pagedRows(3));
        QVERIFY(r.start());
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        r.window->notePane()->setFocus();
        r.window->notePane()->setText(QStringLiteral("keep me"));
        // With everything selected, a cut would empty the note. That makes it plain which of the
        // two meanings of Ctrl+X was carried out.
        r.window->notePane()->selectAll();
        QSignalSpy unloading(r.window.get(), &MainWindow::unloading);
        QTest::keyClick(r.window->notePane(), Qt::Key_X, Qt::ControlModifier);
        // Ctrl+X belongs to the menu item that ends the program, so the close is what proves that
        // the menu received the key before the text box.
        QCOMPARE(unloading.count(), 1);
        QCOMPARE(r.window->notePane()->text(), QStringLiteral("keep me")); // nothing was cut
        QCOMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("keep me")));
    }

    void noteWindowToggle()
    {
        Reader r(pagedRows(3));
        QVERIFY(r.start());
        const MainFormLayout::Geometry shown = r.window->geometryInTwips();
        r.item("mnuView_2")->trigger();
        QVERIFY(!r.session.display.values().ViewNote);
        QVERIFY(!r.item("mnuView_2")->isChecked());
        // Hiding moves the pane far to the left and does not make the widget invisible, so the
        // test has to look at its place and not at isVisible().
        QCOMPARE(r.window->geometryInTwips().txtNote.left(), -20000);
        // The same place in pixels: an inch has 1440 twips, so at 96 dots per inch a pixel is 15
        // twips and the pane lies some 1333 pixels to the left.
        QCOMPARE(r.window->notePane()->x(), Twips::toPixels(-20000, r.window->logicalDpiY()));
        r.item("mnuView_2")->trigger();
        QVERIFY(r.item("mnuView_2")->isChecked());
        QCOMPARE(r.window->geometryInTwips().txtNote, shown.txtNote);
    }

    void repositionMessages()
    {
        Reader r(pagedRows(4), 1);
        QVERIFY(r.start());
        QVERIFY(r.step(ReadingSession::Direction::Next));

        // A Find that matches nothing: the notice, and the same page composed again.
        QVERIFY(r.reading.find(Criteria::like(BookField::Body, QStringLiteral("*justice*")),
                               ReadingSession::Direction::Next)
                    .notFound());
        QCOMPARE(r.ui.texts(), QStringList{QStringLiteral("No more text found with your attributes.")});
        // The failed find must end on the section it began from, II, and not on the last one it
        // looked at.
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: II  pp.3-4"));

        // During a page search it is silent, and the search says it found nothing.
        r.ui.clear();
        // Four sections come nowhere near page 99, so the search must fail and leave section 2
        // current.
        QVERIFY(!r.reading.seekPage(99));
        QVERIFY(r.ui.messages.isEmpty());
        QCOMPARE(r.currentId(), 2);

        // An empty query result: the notice, and the whole book from its first page.
        Query none;
        none.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, QStringLiteral("*justice*"))});
        // An empty result is not a failure of narrow: it returns true, having told the reader and
        // gone back to the whole book.
        QVERIFY(r.reading.narrow(none));
        QCOMPARE(r.ui.texts(), QStringList{QStringLiteral(
                                   "There were no paragraphs with the text you chose. Try other text, or less text.")});
        QVERIFY(r.reading.isWholeBook());
        // Both hold at once after an empty result: the whole book is shown, and a query still
        // counts as active. Code that needs one of these facts must not derive it from the other.
        QVERIFY(r.reading.isQueryActive());
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: I  p.3"));
    }

    // The window draws the runs the session marks and decides nothing: the find's hit is the selection,
    // the others coloured runs in the page's painting order, each over the one before.
    void theWindowDrawsThePagesHighlights()
    {
        Reader r(pagedRows(3), 2);
        QVERIFY(r.start());
        Page page = r.reading.page();
        // The runs are added in the reverse of their painting order. The Reader run, added last,
        // must still come out first and the Spoken run last, so the order follows the kind and not
        // the calls.
        page.addHighlight({PageHighlight::Kind::Spoken, 0, 9});
        page.addHighlight({PageHighlight::Kind::FindHit, 10, 6});
        page.addHighlight({PageHighlight::Kind::Reader, 2, 12, 0xffee88, 7});
        QCOMPARE(page.highlights.front().kind, PageHighlight::Kind::Reader);
        QCOMPARE(page.highlights.back().kind, PageHighlight::Kind::Spoken);
        emit r.reading.highlightsChanged(page);

        TextBox *pane = r.window->pagePane();
        // The hit becomes the pane's selection, from 10 for 6 characters, and so is not among the
        // extra selections counted below.
        QCOMPARE(pane->selStart(), 10);
        QCOMPARE(pane->selLength(), 6);
        // The reader's run is the text's own back colour, blended with the pane's, readable under its
        // text, and told by the page's accessible text attributes; the others lie over it.
        const QList<QTextEdit::ExtraSelection> runs = pane->extraSelections();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].cursor.selectionStart(), 0);
        QCOMPARE(runs[0].cursor.selectionEnd(), 9);
        // The mask removes the alpha byte, so that the colours compare as plain 24-bit values like
        // the 0xffee88 given above.
        const QRgb back = pane->palette().color(QPalette::Base).rgb() & 0xFFFFFFu;
        const QRgb text = pane->palette().color(QPalette::Text).rgb() & 0xFFFFFFu;
        const auto backAt = [pane](int position) {
            QTextCursor cursor(pane->document());
            // QTextCursor::charFormat describes the character before the cursor, so the cursor is
            // put one place after the character asked for.
            cursor.setPosition(position + 1);
            return cursor.charFormat().background();
        };
        // The run starts at 2 and is 12 long, so it covers 2 to 13. Positions 1 and 14 are its
        // neighbours just outside, and 2 and 13 its first and last characters.
        QCOMPARE(backAt(1).style(), Qt::NoBrush);
        QCOMPARE(backAt(14).style(), Qt::NoBrush);
        const QRgb painted = backAt(2).color().rgb() & 0xFFFFFFu;
        QCOMPARE(backAt(13).color().rgb() & 0xFFFFFFu, painted);
        QCOMPARE(painted, QRgb(HighlightMarks::blended(0xffee88, back, text)));
        QVERIFY(painted != back);
        // The text must keep a contrast of at least 4.5 on the painted colour. If the pane's own
        // two colours do not reach that, their contrast is the measure instead.
        QVERIFY(HighlightMarks::contrast(text, painted) >= std::min(4.5, HighlightMarks::contrast(text, back)));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(pane);
        QVERIFY(accessible && accessible->textInterface());
        int from = 0;
        int to = 0;
        // Position 5 is inside the run. The call also returns the bounds of the stretch with the
        // same attributes, which must be the whole run: from 2 up to, but not including, 14.
        const QString attributes = accessible->textInterface()->attributes(5, &from, &to);
        const QColor shown(painted);
        QVERIFY2(attributes.contains(QStringLiteral("background-color:rgb(%1,%2,%3)")
                                         .arg(shown.red()).arg(shown.green()).arg(shown.blue())),
                 qPrintable(attributes));
        QCOMPARE(from, 2);
        QCOMPARE(to, 14);

        // A page without them draws none.
        QVERIFY(r.step(ReadingSession::Direction::Next));
        // Both ways of drawing must be cleared: the extra selections, and the background written
        // into the text's own format, which could otherwise carry over to the new text.
        QVERIFY(pane->extraSelections().isEmpty());
        QCOMPARE(backAt(2).style(), Qt::NoBrush);
    }

    void enterPressesNextAndLeavesACaret()
    {
        FindReader s(findRows(), 2);
        QVERIFY(s.start());
        QLineEdit *box = s.window->findBox();
        QTest::keyClicks(box, QStringLiteral("broken"));
        QCOMPARE(box->text(), QStringLiteral("broken"));
        QTest::keyClick(box, Qt::Key_Return);
        // The find shows the section with the hit as the first of the page, so positions below
        // count from the start of section 4.
        QCOMPARE(s.currentId(), qint64(4));
        TextBox *page = s.window->pagePane();
        QCOMPARE(page->selStart(), 9);
        // Enter leaves only a caret where the hit begins, while a click on Next leaves the hit
        // selected.
        QCOMPARE(page->selLength(), 0);

        QVERIFY(s.ui.messages.isEmpty());
    }


    void oneCharacterNextMovesOn()
    {
        FindReader s(findRows(), 2);
        QVERIFY(s.start());
        QVERIFY(s.goTo(5));
        QLineEdit *box = s.window->findBox();
        TextBox *page = s.window->pagePane();
        box->setText(QStringLiteral("e"));
        // The first e, at 2, is marked as the current hit, so that the search has to go on from
        // there to 5.
        page->setSelection(2, 1);

        // Page: "The servant's lamp is lit." and "They love\r\nwithout end."; e at 2, 5, 32, 38, 49.
        s.window->findButton(int(FindButton::Next))->click();
        QCOMPARE(page->selStart(), 5);
        QCOMPARE(page->selLength(), 1);
        s.window->findButton(int(FindButton::Next))->click();
        QCOMPARE(page->selStart(), 32);
        // From here Enter is used, which leaves a caret at 38 with nothing selected. The next
        // Enter must still go on to 49 and not find the e at 38 again. The second section starts
        // at 26 + 4 = 30, which puts its "They" e at 32.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(page->selStart(), 38);
        QCOMPARE(page->selLength(), 0);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(page->selStart(), 49);
        QCOMPARE(s.currentId(), qint64(5));

        // The page's matches are all shown: on after its last section, "Where love, there is peace."
        QTest::keyClick(box, Qt::Key_Return);
        // The page holds sections 5 and 6, so the search must continue after 6, not after the
        // page's first section; otherwise it would meet section 6 a second time.
        QCOMPARE(s.currentId(), qint64(7));
        QCOMPARE(page->selStart(), 2);
        QCOMPARE(page->selLength(), 0);
        QVERIFY(s.ui.messages.isEmpty());
    }


    void aPastedLineEndIsABlank_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        // CR LF together become one blank, so the text is 5 + 1 + 3 + 1 + 4 = 14 characters long
        // and the caret ends behind it.
        QTest::newRow("CR LF") << "" << 0 << "light\r\nand love" << "light and love" << 14;
        QTest::newRow("LF and CR") << "" << 0 << "a\nb\rc" << "a b c" << 5;
        // The line end becomes a blank even at the end of the pasted text. "and " is 4 characters,
        // so the caret moves from 5 to 9, in front of "light".
        QTest::newRow("into the middle, a line end at its end")
            << "love light" << 5 << "and\r\n" << "love and light" << 9;
    }

    void aPastedLineEndIsABlank()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        FindReader s(findRows(), 2);
        QVERIFY(s.start());
        QLineEdit *box = s.window->findBox();
        box->setText(before);
        box->setCursorPosition(caret);
        QGuiApplication::clipboard()->setText(pasted);
        box->paste();
        QCOMPARE(box->text(), after);
        QCOMPARE(box->cursorPosition(), caretAfter);
        // The session must know the new text as soon as the box changes, without a find being
        // started, since composing a page also uses it.
        QCOMPARE(s.reading.findText().typed(), after);
    }

    void anyKeyClearsThePageSelection()
    {
        FindReader s(findRows(), 2);
        QVERIFY(s.start());
        TextBox *page = s.window->pagePane();
        page->setSelection(8, 5);
        // The key goes to the find box, yet it is the page's selection that collapses to a caret
        // at its own start, 8. The letter itself must still arrive in the box.
        QTest::keyClick(s.window->findBox(), Qt::Key_A);
        QCOMPARE(page->selStart(), 8);
        QCOMPARE(page->selLength(), 0);
        QCOMPARE(s.window->findBox()->text(), QStringLiteral("a"));
    }


    void buttonsAreEnabledAndInTheirOrder()
    {
        FindReader s(findRows(), 2);
        const char *captions[4] = {"&Next", "&Previous", "&First", "&Last"};
        // The index follows the order Next, Previous, First, Last, which is not the order on the
        // screen. Code that presses a button by number must use this one.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(s.window->findButton(i)->isEnabled());
            QCOMPARE(s.window->findButton(i)->text(), QLatin1String(captions[i]));
        }
        // Left to right: Previous, Next, First, Last.
        QVERIFY(s.window->findButton(1)->x() < s.window->findButton(0)->x());
        QVERIFY(s.window->findButton(0)->x() < s.window->findButton(2)->x());
        QVERIFY(s.window->findButton(2)->x() < s.window->findButton(3)->x());
        QVERIFY(s.window->findOption(1)->isChecked());
        // The query buttons and Headers came with the room as well.
        QVERIFY(s.window->queryButton(0)->isEnabled());
        QVERIFY(s.window->queryButton(1)->isEnabled());
        QCOMPARE(s.window->queryButton(0)->text(), QStringLiteral("&Query"));
        QCOMPARE(s.window->queryButton(1)->text(), QStringLiteral("&UnQuery"));
        QVERIFY(s.window->headersButton()->isEnabled());
    }

    void theShellHandsOutTheMenuItems_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        // The item's object name also serves as the name of the row, so it has to be unique in
        // this table.
        const auto add = [](MenuAction item, int slot, const char *name, const char *caption, QKeySequence key) {
            QTest::newRow(name) << int(item) << slot << QString::fromLatin1(name) << QString::fromLatin1(caption) << key;
        };
        add(MenuAction::Print, 0, "mnuFile_0", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P));
        add(MenuAction::ExportText, 0, "mnuFile_2", "&Export to Text File", QKeySequence(Qt::CTRL | Qt::Key_T));
        add(MenuAction::Copy, 0, "mnuEdit_0", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
        add(MenuAction::NewWindow, 0, "mnuView_0", "&This text in new window...", QKeySequence(Qt::CTRL | Qt::Key_N));
        add(MenuAction::HeadersIndex, 0, "mnuView_1", "&Headers Index...", QKeySequence(Qt::CTRL | Qt::Key_H));
        add(MenuAction::Options, 0, "mnuTools_1", "&Options...", QKeySequence(Qt::CTRL | Qt::Key_O));
        add(MenuAction::FindNote, 0, "mnuTools_3", "&Find Your Note...", QKeySequence(Qt::CTRL | Qt::Key_Y));
        add(MenuAction::FeastWizard, 0, "mnuTools_6", "&Feast Preparation Wizard...", QKeySequence());
        add(MenuAction::AllNotes, 0, "mnuTools_7", "All &Notes...", QKeySequence());
        add(MenuAction::AddBookmark, 0, "mnuBookMark_0", "&Add Bookmark", QKeySequence(Qt::CTRL | Qt::Key_A));
        add(MenuAction::EditBookmarks, 0, "mnuBookMark_1", "&Edit/Remove BookMarks", QKeySequence());
        // The slot picks one of several items that share a MenuAction; it is 0 for items that
        // stand alone. Bookmark slots begin at mnuBookMark_3, so slot 8 is mnuBookMark_11. Their
        // captions are empty in a window that has not been started.
        add(MenuAction::Bookmark, 0, "mnuBookMark_3", "", QKeySequence());
        add(MenuAction::Bookmark, 8, "mnuBookMark_11", "", QKeySequence());
        add(MenuAction::OtherTitles, 0, "mnuHelp_0", "Other Zerani Software you can get!", QKeySequence());
        add(MenuAction::About, 0, "mnuHelp_2", "&About...", QKeySequence());
    }

    void theShellHandsOutTheMenuItems()
    {
        QFETCH(int, item);
        QFETCH(int, slot);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        Reader r(pagedRows(3));
        QAction *action = r.window->shell().menuAction(MenuAction(item), slot);
        QVERIFY(action);
        QCOMPARE(action->objectName(), name);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
        // The shell must return the window's own action and not a second one with the same texts,
        // or enabling it would not change the menu.
        QCOMPARE(r.item(name.toLatin1().constData()), action);
    }

    void theShellShowsTheNotePane()
    {
        Reader r(pagedRows(3));
        QVERIFY(r.start());
        r.window->toggleNoteWindow();
        QVERIFY(!r.window->isNoteWindowChecked());
        // Unlike the toggle above, this call has one direction: a second call must not hide the
        // pane again. The check mark, the setting and the pane's place all have to agree
        // afterwards.
        r.window->shell().showNotePane();
        QVERIFY(r.window->isNoteWindowChecked());
        QVERIFY(r.session.display.values().ViewNote);
        QVERIFY(r.window->geometryInTwips().txtNote.left() >= 0);
        r.window->shell().showNotePane(); // shown already: it stays shown
        QVERIFY(r.window->isNoteWindowChecked());
    }

    void toolButtonsWaitForTheirRoom()
    {
        Reader r(pagedRows(3));
        // Listening to a button's presses is not serving it.
        QSignalSpy finds(&r.window->shell(), &ReaderShell::findPressed);
        QSignalSpy queries(&r.window->shell(), &ReaderShell::queryPressed);
        QSignalSpy headers(&r.window->shell(), &ReaderShell::headersPressed);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!r.window->findButton(i)->isEnabled());
        QVERIFY(!r.window->queryButton(0)->isEnabled());
        QVERIFY(!r.window->queryButton(1)->isEnabled());
        QVERIFY(!r.window->headersButton()->isEnabled());
        // The loop takes the values below Count as numbers running from 0, so a new entry has to
        // stand before Count to be covered, and it needs a menu item that starts disabled.
        for (int item = 0; item < int(MenuAction::Count); ++item) {
            QAction *action = r.window->shell().menuAction(MenuAction(item));
            QVERIFY2(action, qPrintable(QString::number(item)));
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        }

        // Serving covers just what is named: Query is enabled, while UnQuery and the Options item
        // stay as they were.
        r.window->shell().serve(ToolButton::Query);
        QVERIFY(r.window->queryButton(0)->isEnabled());
        QVERIFY(!r.window->queryButton(1)->isEnabled());
        QVERIFY(r.window->shell().serve(MenuAction::FindNote)->isEnabled());
        QVERIFY(!r.item("mnuTools_1")->isEnabled());
    }

    void settingsComeBackAtTheNextStart()
    {
        Reader first(pagedRows(12));
        QVERIFY(first.start());
        first.item("mnuPara_5")->trigger();
        first.item("mnuView_2")->trigger(); // hide the note pane
        // The close writes the settings file; the test reads it only after this call.
        first.window->close();
        QVERIFY(first.ui.messages.isEmpty());
        const QString ini = first.home.path() + QStringLiteral("/config/velluna/velluna.ini");
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.contains("ViewNote=False"));
        QVERIFY(written.contains("NoteHeight=700"));
        QVERIFY(written.contains("ParagraphsPerPage=5"));

        Session next;
        // The second start is put together by hand on the first one's folder, because a new Reader
        // would come with an empty folder of its own.
        next.settings = SettingsStore(first.home.path() + QStringLiteral("/config"));
        // The settings must be loaded before the reading session and the window are built, since
        // the session takes the display values in its constructor.
        LoadSettings(next.settings, next.display, next.CommunityName, next.bookmarks);
        QCOMPARE(next.display.values().ParagraphsPerPage, 5);
        QVERIFY(!next.display.values().ViewNote);
        FakeUi ui;
        ReadingSession reading(next.display.values());
        MainWindow window(next, ui, reading);
        QVERIFY(LoadDataBase(first.places, ui, reading));
        window.load();
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("mnuView_2"))->isChecked());
        // The check mark alone would not be enough: the pane must also be placed out of sight when
        // the window loads.
        QCOMPARE(window.geometryInTwips().txtNote.left(), -20000);
        QVERIFY(window.findChild<QAction *>(QStringLiteral("mnuPara_5"))->isChecked());
    }

    void settingsThatCannotBeWrittenAreNamedAndTheProgramEnds()
    {
        Reader r(pagedRows(3));
        QFile blocker(r.home.path() + QStringLiteral("/config"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the settings folder should be
        blocker.close();
        QVERIFY(r.start());
        QSignalSpy unloading(r.window.get(), &MainWindow::unloading);
        // Settings that cannot be written do not hold the program open, unlike a note that cannot
        // be saved: there is one message, no question, and the close goes on.
        QVERIFY(r.window->close());
        QCOMPARE(unloading.count(), 1);
        QCOMPARE(r.ui.messages.size(), 1);
        QCOMPARE(r.ui.messages.first().icon, MessageIcon::Exclamation);
        QVERIFY(r.ui.messages.first().text.contains(QStringLiteral("velluna.ini")));
    }

    void missingBookEndsTheProgram()
    {
        Reader r(pagedRows(1));
        // The fixture's other two places point to a folder that does not exist, so with this copy
        // gone there is no book left to find.
        QFile::remove(r.path);
        QVERIFY(!r.load());
        QCOMPARE(r.ui.messages.size(), 1);
        const Message m = r.ui.messages.first();
        QCOMPARE(m.text, QStringLiteral("Unable to find: velluna.mdb\r\n\r\nPlease make sure it is in the same "
                                        "directory as this program."));
        QCOMPARE(m.icon, MessageIcon::Critical);
        QCOMPARE(m.buttons, MessageButtons::Ok);
        QCOMPARE(m.title, QStringLiteral("Lumivane"));
    }

    // Reading a named pipe would wait for a writer for ever; it is named and left alone instead.
    void aPipeWhereTheBookShouldBeIsNamed()
    {
        Reader r(pagedRows(1));
        QVERIFY(QFile::remove(r.path));
        // encodeName gives the path in the bytes the file system uses, as the C call needs; 0600
        // lets only the owner read and write.
        QCOMPARE(::mkfifo(QFile::encodeName(r.path).constData(), 0600), 0);
        QVERIFY(!r.load());
        QCOMPARE(r.ui.messages.size(), 1);
        QVERIFY(r.ui.messages.first().text.contains(r.path));
        QCOMPARE(r.ui.messages.first().icon, MessageIcon::Critical);
        // The pipe must still be in place afterwards: it was not deleted, and no new book was
        // created over it.
        QVERIFY(!QFileInfo(r.path).isFile() && QFileInfo::exists(r.path));
    }

    void fileThatIsNoBookIsNamed()
    {
        Reader r(pagedRows(1));
        QFile file(r.path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("just some words, not a book");
        file.close();
        QVERIFY(!r.load());
        QCOMPARE(r.ui.messages.size(), 1);
        QVERIFY(r.ui.messages.first().text.contains(r.path));
        QCOMPARE(r.ui.messages.first().icon, MessageIcon::Critical);
        // The file is read again because it may be something of the reader's own. Trying to open
        // it as a book must not have changed a byte.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("just some words, not a book"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
