#include "common/textbox.h"
#include "readerfixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QTest>

namespace {

std::vector<TestRow> undoRows()
{
    std::vector<TestRow> rows = pagedRows(3);
    rows[0].note = QStringLiteral("Kept from before");
    return rows;
}

} // namespace

// Undo and redo in the note pane of the real window, by the keys a reader presses, over the saves made
// while typing and over going to another section and back.
class TestNoteUndo : public QObject
{
    Q_OBJECT

private slots:
    void undoReachesBackOverSavesAndMoves()
    {
        Reader r(undoRows(), 1);
        QVERIFY(r.start());
        r.reading.setNoteSaveDelay(0);
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        TextBox *note = r.window->notePane();
        note->setFocus();
        note->moveCursor(QTextCursor::End);
        const auto press = [note](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(note, key, modifiers);
        };

        QTest::keyClicks(note, QStringLiteral(", and more"));
        QTRY_COMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("Kept from before, and more")));
        // Select all and type: the saved text is gone from the pane and from the book.
        note->selectAll();
        QTest::keyClicks(note, QStringLiteral("oops"));
        QTRY_COMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("oops")));

        // Undo after the saves: the typing over it, then the text it replaced, each written again.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->text(), QStringLiteral("Kept from before, and more"));
        QTRY_COMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("Kept from before, and more")));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->text(), QStringLiteral("Kept from before"));
        press(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(note->text(), QStringLiteral("Kept from before, and more"));
        QTRY_COMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("Kept from before, and more")));

        // Another section has an undo of its own; back on the first, its undo is still there.
        QVERIFY(r.step(ReadingSession::Direction::Next));
        QCOMPARE(note->text(), QString());
        QVERIFY(!note->document()->isUndoAvailable());
        QTest::keyClicks(note, QStringLiteral("Second thoughts"));
        QVERIFY(r.step(ReadingSession::Direction::Previous));
        QCOMPARE(storedNote(r.path, 2), QVariant(QStringLiteral("Second thoughts")));
        QCOMPARE(note->text(), QStringLiteral("Kept from before, and more"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->text(), QStringLiteral("Kept from before"));
        QVERIFY(r.step(ReadingSession::Direction::Next));
        QCOMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("Kept from before")));
        QCOMPARE(note->text(), QStringLiteral("Second thoughts"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->text(), QString());
        press(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(note->text(), QStringLiteral("Second thoughts"));
    }

    // The blank an emptied pane shows is a step of its own: undo goes on past it to the text deleted.
    void undoReachesPastTheBlankOfAnEmptiedPane()
    {
        Reader r(undoRows(), 1);
        QVERIFY(r.start());
        r.reading.setNoteSaveDelay(0);
        TextBox *note = r.window->notePane();
        note->setFocus();
        note->selectAll();
        QTest::keyClick(note, Qt::Key_Delete);
        // Two moves: the pointer may stand where the last one left it, and a move to there is no move.
        QTest::mouseMove(note->viewport(), QPoint(3, 3));
        QTest::mouseMove(note->viewport(), QPoint(9, 9));
        QTRY_COMPARE(note->text(), QStringLiteral(" "));
        QTRY_COMPARE(storedNote(r.path, 1), QVariant(QStringLiteral(" ")));
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->text(), QStringLiteral("Kept from before"));
        QTRY_COMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("Kept from before")));
    }

    // A note the book changed meanwhile (a restore) comes into the pane as one more step to undo.
    void aChangeFromTheBookIsOneMoreStep()
    {
        Reader r(undoRows(), 1);
        QVERIFY(r.start());
        TextBox *note = r.window->notePane();
        QVERIFY(r.reading.restoreNote(1, QStringLiteral("Kept from before"), QStringLiteral("Restored text")));
        QCOMPARE(note->text(), QStringLiteral("Restored text"));
        note->undo();
        QCOMPARE(note->text(), QStringLiteral("Kept from before"));
    }

    // Another book's sections have the same ids: undo there never brings this book's text into it.
    void anotherBookStartsItsOwnUndo()
    {
        Reader r(undoRows(), 1);
        QVERIFY(r.start());
        r.reading.setNoteSaveDelay(0);
        const QString other = QFileInfo(r.path).dir().filePath(QStringLiteral("other.mdb"));
        QVERIFY(QFile::copy(r.path, other));
        TextBox *note = r.window->notePane();
        note->setFocus();
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QStringLiteral(" here"));
        QTRY_COMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("Kept from before here")));

        r.reading.setBookPath(other);
        QVERIFY(r.reading.open());
        QCOMPARE(r.currentId(), 1);
        QCOMPARE(note->text(), QStringLiteral("Kept from before"));
        QVERIFY(!note->document()->isUndoAvailable());
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->text(), QStringLiteral("Kept from before"));
        QCOMPARE(storedNote(other, 1), QVariant(QStringLiteral("Kept from before")));
        QCOMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("Kept from before here")));
    }

    // Ctrl+Y stays Find Your Note's; the pane's right-click menu has the note's history.
    void theKeysAndMenusKeepTheirItems()
    {
        Reader r(undoRows(), 1);
        QVERIFY(r.start());
        QCOMPARE(r.item("mnuTools_3")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QAction *history = r.item("mnuTools_10");
        QVERIFY(history);
        QCOMPARE(history->text(), QStringLiteral("Note &History..."));

        QStringList items;
        QTimer::singleShot(0, this, [&items] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const QAction *action : menu->actions())
                    items << action->text();
                menu->close();
            }
        });
        TextBox *note = r.window->notePane();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), note->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(note->viewport(), &event);
        QVERIFY2(items.contains(QStringLiteral("Note &History...")), qPrintable(items.join(u'|')));
        QVERIFY(items.size() > 2); // after the pane's own editing items
    }
};

QTEST_MAIN(TestNoteUndo)
#include "test_noteundo.moc"
