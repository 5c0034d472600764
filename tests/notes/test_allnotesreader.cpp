/*
 * Drives the notes list through a real main window filled with twelve generated sections, two of
 * which carry notes. One test checks the menu entry that opens the list. The other opens it,
 * filters, jumps to sections and edits a note, so each step relies on the list and current section
 * left by the one before.
 */
#include "app/readerrooms.h"
#include "common/textbox.h"
#include "notes/noteswindow.h"
#include "reader/readerfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace {

std::vector<TestRow> noteRows()
{
    std::vector<TestRow> rows = pagedRows(12);
    // Ids start at 1, so indexes 0 and 8 become the ids 1 and 9 expected below.
    rows[0].note = QStringLiteral("On grace");
    rows[8].note = QStringLiteral("Mercy, on a page of its own");
    return rows;
}

} // namespace

// The All Notes window on the real main window, with every room attached as the program attaches them.
class TestAllNotesReader : public QObject
{
    Q_OBJECT

private slots:
    void theItemStandsAfterFindYourNote()
    {
        Reader r(noteRows());
        ReaderRooms rooms(r.room());
        QAction *item = r.item("mnuTools_7");
        QVERIFY(item);
        // Holds without start() having been called in this test.
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), QStringLiteral("All &Notes..."));
        QCOMPARE(r.window->shell().menuAction(MenuAction::AllNotes), item);
        const QList<QAction *> tools = r.window->findChild<QMenu *>(QStringLiteral("mnuTools"))->actions();
        const qsizetype findNote = tools.indexOf(r.item("mnuTools_3"));
        // indexOf gives -1 for a missing action, and -1 + 1 would wrongly accept an item at
        // position 0.
        QVERIFY(findNote >= 0);
        QCOMPARE(tools.indexOf(item), findNote + 1);
    }

    void listFilterAndJumpOnTheMainWindow()
    {
        Reader r(noteRows());
        ReaderRooms rooms(r.room());
        QVERIFY(r.start());
        // Must precede the typing below, so the save is due as soon as events run.
        r.reading.setNoteSaveDelay(0);
        r.item("mnuTools_7")->trigger();
        NotesWindow *window = rooms.notes.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->parentWidget(), r.window.get());
        QCOMPARE(window->shownIds(), (QList<qint64>{1, 9}));

        // Capitals against the stored "Mercy" show that the filter ignores case.
        QTest::keyClicks(window->filterBox(), QStringLiteral("MERCY"));
        QCOMPARE(window->shownIds(), (QList<qint64>{9}));
        QTest::keyClick(window->filterBox(), Qt::Key_Return);
        QCOMPARE(r.currentId(), qint64(9));
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: IX  pp.7-8"));
        QVERIFY(window->isVisible());

        // A note typed in the main window's note pane joins the list once it is saved.
        window->filterBox()->clear();
        QVERIFY(r.goTo(4));
        r.window->notePane()->setText(QStringLiteral("Written in the main window"));
        // The save happens from the event loop, so this retries; section 4 sorts between 1 and 9.
        QTRY_COMPARE(window->shownIds(), (QList<qint64>{1, 4, 9}));
        QCOMPARE(window->notesView()->topLevelItem(1)->text(2), QStringLiteral("Written in the main window"));
        QCOMPARE(window->countLabel()->text(), QStringLiteral("3 notes"));

        QTreeWidget *list = window->notesView();
        list->setFocus();
        // Row 0 is section 1, while the reader is still at 4, so the jump is a real move.
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(r.currentId(), qint64(1));
        QVERIFY(r.window->pagePane()->text().startsWith(body(1)));
        QVERIFY2(r.ui.messages.isEmpty(), qPrintable(r.ui.texts().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAllNotesReader)
#include "test_allnotesreader.moc"
