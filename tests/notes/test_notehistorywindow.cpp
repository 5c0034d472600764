#include "common/textbox.h"
#include "notes/notehistorywindow.h"
#include "notes/notestools.h"
#include "support/readingfixture.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

std::vector<TestRow> historyRows()
{
    std::vector<TestRow> rows = pagedRows(4);
    rows[0].note = QStringLiteral("Written long ago\r\nwith a second line");
    return rows;
}

// A reading session with the notes room attached, notes written at once, and a clock only the test moves.
struct History
{
    History() : r(historyRows(), 1), tools(r.room())
    {
        r.reading.setNoteSaveDelay(0);
        NoteHistory::setClock([this] { return clock; });
    }
    ~History() { NoteHistory::setClock({}); }

    // The reader writes the note of the page shown, `minutes` after the start, and it is saved.
    bool write(int minutes, const QString &text)
    {
        clock = start.addSecs(minutes * 60);
        r.shell.notePane()->setText(text);
        return bool(r.reading.saveNote());
    }
    NoteHistoryWindow *open()
    {
        r.item(MenuAction::NoteHistory)->trigger();
        return tools.historyWindow();
    }
    QStringList rows() const
    {
        QStringList texts;
        const QTreeWidget *view = tools.historyWindow()->versionsView();
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = view->topLevelItem(i);
            texts << item->text(0) + u" | "_qs + item->text(1) + u" | "_qs + item->text(2);
        }
        return texts;
    }

    Reading r;
    NotesTools tools;
    QDateTime clock = start;
};

QString at(int minutes)
{
    return start.addSecs(minutes * 60).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_qs);
}

} // namespace

class TestNoteHistoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryVersionAndRestoresOne()
    {
        History h;
        QVERIFY(h.r.start());
        QVERIFY(h.write(0, u"Written long ago\r\nwith a second line, and today's"_qs));
        QVERIFY(h.write(30, u"A new start"_qs));
        // The note being typed goes in before the window reads the versions.
        h.r.shell.notePane()->setText(u"A new start, still typing"_qs);
        h.r.reading.setNoteSaveDelay(60000);
        h.r.shell.notePane()->setText(u"A new start, still typing."_qs);

        NoteHistoryWindow *window = h.open();
        QVERIFY(window && window->isVisible() && window->isModal());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->objectName(), u"frmNoteHistory"_qs);
        QCOMPARE(window->windowTitle(), u"Note History - Section I, page 3"_qs);
        QVERIFY(!h.r.reading.hasUnsavedNote());
        QCOMPARE(h.rows(), (QStringList{at(30) + u" | Written | A new start, still typing."_qs,
                                        at(0) + u" | Written | Written long ago"_qs,
                                        u"Before the history | Found | Written long ago"_qs}));
        // The newest is the note itself: nothing to restore.
        QVERIFY(!window->restoreButton()->isEnabled());

        // Down to the oldest, shown whole, and restored.
        QTest::keyClick(window->versionsView(), Qt::Key_End);
        QCOMPARE(window->versionText()->text(), u"Written long ago\r\nwith a second line"_qs);
        QVERIFY(window->versionText()->isReadOnly());
        QVERIFY(window->restoreButton()->isEnabled());
        h.clock = start.addSecs(40 * 60);
        window->restoreButton()->click();

        QVERIFY(h.r.ui.messages.isEmpty());
        QCOMPARE(storedNote(h.r.path, 1), QVariant(u"Written long ago\r\nwith a second line"_qs));
        QCOMPARE(h.r.shell.notePane()->text(), u"Written long ago\r\nwith a second line"_qs);
        // The note it replaced is kept, and the restore is a version of its own.
        QCOMPARE(h.rows().size(), 4);
        QCOMPARE(h.rows().at(0), at(40) + u" | Restored | Written long ago"_qs);
        QCOMPARE(h.rows().at(1), at(30) + u" | Written | A new start, still typing."_qs);
    }

    // A book that cannot be written shows its history and refuses a restore as it refuses a save.
    void aBookThatCannotBeWrittenRefusesARestore()
    {
        History h;
        QVERIFY(h.r.start());
        QVERIFY(h.write(0, u"Written today"_qs));
        NoteHistoryWindow *window = h.open();
        QCOMPARE(h.rows().size(), 2);
        QTest::keyClick(window->versionsView(), Qt::Key_Down);
        // A folder where the rollback journal must go fails every write, as a read-only place does.
        const QString journal = h.r.path + QStringLiteral("-journal");
        QVERIFY(QDir().mkdir(journal));
        window->restoreButton()->click();
        QVERIFY(QDir().rmdir(journal));

        QCOMPARE(h.r.ui.messages.size(), 1);
        QCOMPARE(h.r.ui.messages.first().icon, MessageIcon::Exclamation);
        QVERIFY2(h.r.ui.messages.first().text.startsWith(u"Your note could not be saved in the book file "_qs),
                 qPrintable(h.r.ui.messages.first().text));
        QCOMPARE(storedNote(h.r.path, 1), QVariant(u"Written today"_qs));
        QCOMPARE(h.r.shell.notePane()->text(), u"Written today"_qs);
        QCOMPARE(h.rows().size(), 2);
    }
};

QTEST_MAIN(TestNoteHistoryWindow)
#include "test_notehistorywindow.moc"
