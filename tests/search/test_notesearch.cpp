/*
 * Checks the search window for the reader's notes, which stays open beside the main window. A test
 * opens it through the menu, types a text and presses a button; a hit makes the section with that
 * note current and selects text in the note pane, while a miss leaves the page and gives two
 * messages. Find Next and Find Previous start from the reader's current section, not from the last
 * hit, and an active query limits the search to its own records. A pattern error keeps the window
 * open, while a cursor that fails closes it.
 */
#include "search/notesearchdialog.h"
#include "search/querydialog.h"
#include "search/querymode.h"
#include "searchfixture.h"

#include "common/textbox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// One section a page; the notes of 1, 3, 5 and 7 hold "morning", 5 only in capitals.
std::vector<TestRow> noteRows()
{
    return {row(1, 3, "one", "Remember the morning."),
            row(2, 4, "two"),
            row(3, 5, "three", "morning walk"),
            row(4, 6, "four", "Call Ahmad's mother"),
            row(5, 7, "five", "The MORNING star"),
            row(6, 8, "six", ""),
            row(7, 9, "seven keeps", "Late morning, then morning again")};
}

// The trigger runs the menu action at once, so the dialog exists when the call returns. Called
// again while the dialog is open, it gives the same one back; after a close it gives a new one.
NoteSearchDialog *openNoteSearch(Searcher &s)
{
    s.item(MenuAction::FindNote)->trigger();
    return s.tools.noteSearchDialog();
}

// The second of the two messages a fruitless search gives. The text is joined on unchanged, so it
// must be passed just as typed.
QString noMoreNotes(const QString &text)
{
    return QStringLiteral("No more notes contain the text: \n\n") + text;
}

} // namespace

class TestNoteSearch : public QObject
{
    Q_OBJECT

private slots:
    // A hit gives an offset and a length in the note; a miss gives -1 for both, which presses()
    // does not compare, and the two messages. On a miss foundId repeats startId, as the reader
    // must not move.
    void presses_data()
    {
        QTest::addColumn<qint64>("startId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("button");
        QTest::addColumn<qint64>("foundId");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QStringList>("messages");

        using B = NoteSearchDialog::Button;
        const QStringList none;
        QTest::newRow("first") << qint64(6) << "morning" << int(B::FindFirst) << qint64(1) << 13 << 7 << none;
        QTest::newRow("next skips the current section") << qint64(1) << "morning" << int(B::FindNext) << qint64(3)
                                                       << 0 << 7 << none;
        // The search ignores letter case but the selection does not: "morning" is not in "The
        // MORNING star" as typed, so the selection falls back to offset 0 with the length of the
        // text, 7, though the word stands at 4.
        QTest::newRow("next, found in another letter case: selected from the start")
            << qint64(3) << "morning" << int(B::FindNext) << qint64(5) << 0 << 7 << none;
        // In "Late morning, then morning again" the first of the two places is taken, at offset 5.
        QTest::newRow("the first occurrence in the same case") << qint64(5) << "morning" << int(B::FindNext)
                                                              << qint64(7) << 5 << 7 << none;
        QTest::newRow("previous") << qint64(5) << "morning" << int(B::FindPrevious) << qint64(3) << 0 << 7 << none;
        QTest::newRow("an apostrophe") << qint64(1) << "Ahmad's" << int(B::FindNext) << qint64(4) << 5 << 7 << none;
        QTest::newRow("the text as typed, blanks and all") << qint64(1) << "l A" << int(B::FindFirst) << qint64(4)
                                                          << 3 << 3 << none;
        QTest::newRow("next past the last")
            << qint64(7) << "morning" << int(B::FindNext) << qint64(7) << -1 << -1
            << QStringList{"No more text found with your attributes.", noMoreNotes("morning")};
        QTest::newRow("previous before the first")
            << qint64(1) << "morning" << int(B::FindPrevious) << qint64(1) << -1 << -1
            << QStringList{"No more text found with your attributes.", noMoreNotes("morning")};
        QTest::newRow("no note holds it")
            << qint64(2) << "evening" << int(B::FindFirst) << qint64(2) << -1 << -1
            << QStringList{"No more text found with your attributes.", noMoreNotes("evening")};
    }

    void presses()
    {
        QFETCH(qint64, startId);
        QFETCH(QString, text);
        QFETCH(int, button);
        QFETCH(qint64, foundId);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QStringList, messages);

        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        QVERIFY(s.goTo(startId));
        NoteSearchDialog *dialog = openNoteSearch(s);
        QVERIFY(dialog);
        dialog->searchBox()->setText(text);
        const QString pageBefore = s.window->pagePane()->text();
        dialog->button(button)->click();

        QCOMPARE(s.currentId(), foundId);
        QCOMPARE(s.ui.texts(), messages);
        TextBox *note = s.window->notePane();
        // An empty message list stands for a hit here, so the selection is checked in this branch
        // alone. With one section a page, the page text has to begin with the body of the record
        // the cursor stands on.
        if (messages.isEmpty()) {
            QCOMPARE(note->selStart(), selStart);
            QCOMPARE(note->selLength(), selLength);
            QVERIFY(s.window->pagePane()->text().startsWith(s.reading.cursor().field(BookField::Body).toString()));
        } else {
            QCOMPARE(s.ui.messages.last().title, QStringLiteral("Lumivane"));
            QCOMPARE(s.ui.messages.last().icon, MessageIcon::Information);
            QCOMPARE(s.window->pagePane()->text(), pageBefore);
        }
        QVERIFY(dialog->isVisible());
    }

    void anEmptyTextIsRefused()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        QVERIFY(s.goTo(3));
        NoteSearchDialog *dialog = openNoteSearch(s);
        // Set after goTo(3), so that move is not counted; the refusal has to come before the
        // cursor is touched. Button 1 is Close and is left out of the loop.
        QSignalSpy moves(&s.reading.cursor(), &RecordCursor::repositioned);
        for (int button : {0, 2, 3})
            dialog->button(button)->click();
        QCOMPARE(moves.count(), 0);
        const Message refused{QStringLiteral("Please enter text to search for."), MessageIcon::Information,
                              MessageButtons::Ok, QStringLiteral("Lumivane")};
        QCOMPARE(s.ui.messages, (QList<Message>{refused, refused, refused}));
    }

    // Enter presses the default button, Find First, which starts from the first section again each
    // time. The second press thus finds section 3 once more instead of running out with a message,
    // as Find Next would.
    void enterPressesFindFirstAgainAndAgain()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        NoteSearchDialog *dialog = openNoteSearch(s);
        QTest::keyClicks(dialog->searchBox(), QStringLiteral("walk"));
        QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
        QCOMPARE(s.currentId(), qint64(3));
        QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
        QCOMPARE(s.currentId(), qint64(3));
        QVERIFY(s.ui.messages.isEmpty());
    }

    // The query looks in the section text, the search in the notes. "Ahmad" is in the note of
    // section 4, but the text "four" has no e, so that section is outside the result and the
    // search must miss it.
    void theSearchStaysInsideAQuery()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        s.window->queryButton(0)->click();
        s.tools.query().dialog()->termBox(0)->setText(QStringLiteral("e"));
        s.tools.query().dialog()->button(QueryDialog::Ok)->click(); // one, three, five, seven keeps
        s.ui.clear();
        NoteSearchDialog *dialog = openNoteSearch(s);
        dialog->searchBox()->setText(QStringLiteral("Ahmad"));
        dialog->button(NoteSearchDialog::FindFirst)->click();
        QCOMPARE(s.currentId(), qint64(1));
        QCOMPARE(s.ui.texts(), (QStringList{"No more text found with your attributes.", noMoreNotes("Ahmad")}));
    }

    void theMainWindowGoesOnBesideIt()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        NoteSearchDialog *dialog = openNoteSearch(s);
        dialog->searchBox()->setText(QStringLiteral("morning"));
        dialog->button(NoteSearchDialog::FindFirst)->click();
        QCOMPARE(s.currentId(), qint64(1));
        QVERIFY(s.goTo(5)); // the reader pages on in the main window
        // From section 5 the next hit is 7; going on from the dialog's own last hit, 1, would give
        // 3.
        dialog->button(NoteSearchDialog::FindNext)->click();
        QCOMPARE(s.currentId(), qint64(7));
        QVERIFY(dialog->isVisible());
        QCOMPARE(s.ui.beeps, 0);
    }

    void theMenuShowsTheNotePaneFirst()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        QAction *item = s.item(MenuAction::FindNote);
        QVERIFY(item->isEnabled());
        NoteSearchDialog *dialog = openNoteSearch(s);
        QCOMPARE(s.shell.notePaneShown, 1);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());

        // A second opening keeps the dialog and its text.
        dialog->searchBox()->setText(QStringLiteral("kept"));
        QCOMPARE(openNoteSearch(s), dialog);
        QCOMPARE(dialog->searchBox()->text(), QStringLiteral("kept"));
        QCOMPARE(s.shell.notePaneShown, 2);
    }

    void closeEndsItAndAFreshOneStartsEmpty_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close") << false;
        QTest::newRow("esc") << true;
    }

    void closeEndsItAndAFreshOneStartsEmpty()
    {
        QFETCH(bool, escape);
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        NoteSearchDialog *dialog = openNoteSearch(s);
        dialog->searchBox()->setText(QStringLiteral("morning"));
        if (escape)
            QTest::keyClick(dialog->searchBox(), Qt::Key_Escape);
        else
            dialog->button(NoteSearchDialog::Close)->click();
        // The check retries while events run, until the tools have let the dialog go. After that
        // the next opening shows that a new dialog starts empty, in contrast to one that was left
        // open and keeps its text.
        QTRY_VERIFY(!s.tools.noteSearchDialog());
        QCOMPARE(openNoteSearch(s)->searchBox()->text(), QString());
    }

    // An opening bracket begins a set of characters in a search pattern, and here the set is not
    // closed. The text is refused before the cursor moves, the message quotes it, and the dialog
    // stays so that it can be corrected.
    void anUnclosedSetIsNamedAndTheDialogStays()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        QVERIFY(s.goTo(2));
        NoteSearchDialog *dialog = openNoteSearch(s);
        dialog->searchBox()->setText(QStringLiteral("[mor"));
        QSignalSpy moves(&s.reading.cursor(), &RecordCursor::repositioned);
        dialog->button(NoteSearchDialog::FindFirst)->click();
        QCOMPARE(moves.count(), 0);
        QCOMPARE(s.ui.messages.size(), 1);
        QCOMPARE(s.ui.messages.first().icon, MessageIcon::Exclamation);
        QVERIFY2(s.ui.messages.first().text.contains(QStringLiteral("\"[mor\"")), qPrintable(s.ui.messages.first().text));
        QVERIFY(dialog->isVisible());
        QCOMPARE(s.tools.noteSearchDialog(), dialog);
    }

    // The session tells the failure once, as for every move; the dialog closes.
    void aFailingCursorIsToldAndClosesTheDialog()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        NoteSearchDialog *dialog = openNoteSearch(s);
        dialog->searchBox()->setText(QStringLiteral("morning"));
        s.reading.setBookPath(s.home.path() + QStringLiteral("/gone.mdb"));
        QVERIFY(!s.reading.open()); // the book can no longer be opened: the cursor is closed
        // Drops whatever the failed open() told, so that the single message counted below comes
        // from the search. The count of one also shows that the two messages of a fruitless search
        // do not follow a failure.
        s.ui.clear();
        dialog->button(NoteSearchDialog::FindFirst)->click();
        QTRY_VERIFY(!s.tools.noteSearchDialog());
        QCOMPARE(s.ui.messages.size(), 1);
        QCOMPARE(s.ui.messages.first().icon, MessageIcon::Exclamation);
    }

    void itStandsAtTheTopRight()
    {
        Searcher s(noteRows(), 1);
        QVERIFY(s.start());
        NoteSearchDialog *dialog = openNoteSearch(s);
        // The frame with its title bar is measured, not the client area. QRect::right() is left +
        // width - 1 for both rectangles, so the two edges can be compared directly.
        const QRect screen = dialog->screen()->geometry();
        QCOMPARE(dialog->frameGeometry().top(), screen.top());
        QCOMPARE(dialog->frameGeometry().right(), screen.right());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Search Notes"));
        QCOMPARE(dialog->objectName(), QStringLiteral("frmNoteSearch"));
        // The order is that of the button numbers: 0 Find First, 1 Close, 2 Find Next, 3 Find
        // Previous. The position checks below use the same numbers.
        const char *captions[4] = {"Find &First", "&Close", "Find &Next", "Find &Previous"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dialog->button(i)->text(), QLatin1String(captions[i]));
        QVERIFY(dialog->button(NoteSearchDialog::FindFirst)->isDefault());
        // Find First, Find Next, Find Previous along the top; Close under Find Previous.
        QVERIFY(dialog->button(0)->x() < dialog->button(2)->x());
        QVERIFY(dialog->button(2)->x() < dialog->button(3)->x());
        QCOMPARE(dialog->button(1)->x(), dialog->button(3)->x());
        QVERIFY(dialog->button(1)->y() > dialog->button(3)->y());
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("lblNoteSearch"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Find what:"));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    }
};

QTEST_MAIN(TestNoteSearch)
#include "test_notesearch.moc"
