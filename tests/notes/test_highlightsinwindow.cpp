#include "app/readerrooms.h"
#include "common/textbox.h"
#include "notes/colournamesdialog.h"
#include "notes/notehistorywindow.h"
#include "notes/noteswindow.h"
#include "notes/passagenotedialog.h"
#include "output/tempwindow.h"
#include "reading/highlightmarks.h"
#include "reader/mainmenus.h"
#include "reader/readerfixture.h"
#include "settings/highlightcolournames.h"
#include "store/bookhighlights.h"
#include "store/notehistory.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QComboBox>

#include <sqlite3.h>

namespace {

// Two sections a page: "Grace be unto you" (17), the blank lines (4), then "and peace from God".
std::vector<TestRow> rows()
{
    return {row(1, 3, "Grace be unto you", "On grace"), row(2, 3, "and peace from God"), row(3, 4, "and peace again"),
            row(4, 4, "Amen")};
}

// Makes the book refuse writes, as a trigger of another program's on tblMain does.
void makeReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TRIGGER tblMainTidy AFTER UPDATE ON tblMain BEGIN SELECT 1; END", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
}

// The real window with every room attached, shown and active so that its shortcuts are live.
struct Window : Reader
{
    explicit Window(bool readOnly = false) : Reader((rows()), 2)
    {
        if (readOnly)
            makeReadOnly(path);
    }
    bool open()
    {
        if (!start())
            return false;
        rooms = std::make_unique<ReaderRooms>(room());
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    std::vector<HighlightRecord> stored() const
    {
        std::vector<HighlightRecord> records;
        BookHighlights::readAll(reading.cursor().connection(), records);
        return records;
    }
    // Selects from `start` on the page with `length` presses of Shift+Right, as a reader does (a line
    // end is one press).
    void selectByKeys(int start, int length)
    {
        TextBox *page = window->pagePane();
        page->setFocus();
        page->setSelection(start, 0);
        for (int i = 0; i < length; ++i)
            QTest::keyClick(page, Qt::Key_Right, Qt::ShiftModifier);
    }
    // A key pressed on the page, with the window active again after a window of its own closed.
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->pagePane(), Qt::Key(key), modifiers);
    }
    QPoint pointAt(int offset) const
    {
        TextBox *page = window->pagePane();
        QTextCursor cursor(page->document());
        cursor.setPosition(TextBox::toDocumentPosition(reading.page().text, offset));
        return page->cursorRect(cursor).center();
    }
    HighlightTools &highlights() { return rooms->highlights; }

    std::unique_ptr<ReaderRooms> rooms;
};

QStringList enabledIn(const QList<QAction *> &items)
{
    QStringList enabled;
    for (const QAction *item : items) {
        if (!item->isSeparator() && item->isEnabled())
            enabled << item->objectName();
    }
    return enabled;
}

} // namespace

// Highlights made, annotated, recoloured and removed from the real window, by keys and by the page's menu.
class TestHighlightsInWindow : public QObject
{
    Q_OBJECT

private slots:
    void ctrlMMarksTheSelectionInTheColourUsedLast()
    {
        Window w;
        QVERIFY(w.open());
        w.selectByKeys(9, 8); // "unto you"
        w.press(Qt::Key_M, Qt::ControlModifier);
        std::vector<HighlightRecord> stored = w.stored();
        QCOMPARE(stored.size(), 1u);
        QCOMPARE(stored[0].quote(), QStringLiteral("unto you"));
        QCOMPARE(stored[0].colour, 0); // the first colour the first time

        // A colour picked from the submenu marks the selection and is the one Ctrl+M uses from then on,
        // also in the next run (the settings file).
        w.selectByKeys(0, 5);
        QAction *blue = w.window->findChild<QAction *>(QStringLiteral("mnuColour_2"));
        QVERIFY(blue->isEnabled());
        QCOMPARE(blue->text(), QStringLiteral("&3 Blue"));
        blue->trigger();
        w.selectByKeys(21, 9); // "and peace", in the second section
        w.press(Qt::Key_M, Qt::ControlModifier);
        stored = w.stored(); // in book order: "Grace", "unto you", "and peace"
        QCOMPARE(stored.size(), 3u);
        QCOMPARE(stored[0].colour, 2);
        QCOMPARE(stored[1].colour, 0);
        QCOMPARE(stored[2].colour, 2);
        QCOMPARE(stored[2].firstSection(), 2);
        QCOMPARE(HighlightColourNames::lastColour(w.session.settings), 2);
        QVERIFY(blue->isChecked());
        QCOMPARE(w.reading.pageHighlights().size(), 3u); // marked on the page at once
        QVERIFY(w.ui.messages.isEmpty());
    }

    // The temporary window's copy of the page carries its highlights, painted as on the page.
    void theTemporaryWindowShowsTheHighlights()
    {
        Window w;
        QVERIFY(w.open());
        w.selectByKeys(9, 8); // "unto you"
        w.press(Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(w.stored().size(), 1u);
        w.item("mnuView_0")->trigger(); // This text in a new window
        TempWindow *copy = w.rooms->output.tempWindow();
        QVERIFY(copy);
        const auto backAt = [](TextBox *box, int offset) {
            QTextCursor cursor(box->document());
            cursor.setPosition(offset + 1); // the format of the character before the cursor
            return cursor.charFormat().background();
        };
        // Blended into the window's own back colour (it takes the reader's font, not the colours).
        const QColor expected = QColor::fromRgb(QRgb(HighlightMarks::blended(
            HighlightMarks::defaultColours[0].rgb, copy->textBox()->backRgb(), copy->textBox()->textRgb())));
        QCOMPARE(backAt(w.window->pagePane(), 9).style(), Qt::SolidPattern);
        for (int offset : {9, 16})
            QCOMPARE(backAt(copy->textBox(), offset).color(), expected);
        for (int offset : {0, 8, 17})
            QCOMPARE(backAt(copy->textBox(), offset).style(), Qt::NoBrush);
        copy->close();
    }

    // The items follow the selection and the place: marking needs text selected on the page, a
    // highlight's own items the caret (or the page's menu) inside one.
    void theItemsFollowTheSelection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("inNotePane");
        QTest::addColumn<QStringList>("enabled");
        const QStringList marking{"mnuEdit_5", "mnuEdit_6", "mnuEdit_7"};
        const QStringList all = marking + QStringList{"mnuPage_1", "mnuPage_2"};
        QTest::newRow("no selection") << 2 << 0 << false << QStringList{"mnuEdit_6"};
        QTest::newRow("blank lines only") << 17 << 2 << false << QStringList{"mnuEdit_6"};
        QTest::newRow("text selected") << 2 << 3 << false << marking;
        QTest::newRow("the note pane in use") << 2 << 3 << true << QStringList{"mnuEdit_6"};
        QTest::newRow("caret inside a highlight") << 11 << 0 << false
                                                  << QStringList{"mnuEdit_6", "mnuEdit_7", "mnuPage_1", "mnuPage_2"};
        QTest::newRow("selection from a highlight") << 9 << 3 << false << all;
    }
    void theItemsFollowTheSelection()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, inNotePane);
        QFETCH(QStringList, enabled);
        Window w;
        QVERIFY(w.open());
        HighlightRecord made;
        QVERIFY(w.reading.makeHighlight(9, 17, 4, QVariant(), made)); // "unto you"
        w.selectByKeys(start, length);
        if (inNotePane)
            w.window->notePane()->setFocus();
        QCOMPARE(enabledIn(w.window->menus().pageMenuItems()), enabled);
        for (QAction *colour : w.window->findChild<QMenu *>(QStringLiteral("mnuHighlightColour"))->actions()) {
            if (!colour->isSeparator() && colour->objectName() != QStringLiteral("mnuColourNames"))
                QCOMPARE(colour->isEnabled(), enabled.contains(QStringLiteral("mnuEdit_5")));
        }
    }

    // A right click on a highlight, far from the caret, offers its own items; Remove takes it away.
    void thePageMenuActsOnTheHighlightClicked()
    {
        Window w;
        QVERIFY(w.open());
        HighlightRecord made;
        QVERIFY(w.reading.makeHighlight(21, 30, 1, QStringLiteral("peace"), made));
        w.window->pagePane()->setSelection(0, 0);
        QStringList offered;
        bool pinkChecked = false;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            offered = enabledIn(menu->actions());
            QAction *change = w.item("mnuPage_1");
            w.item("mnuChangeColour_3")->trigger(); // Pink
            pinkChecked = w.item("mnuChangeColour_3")->isChecked() && change->isEnabled();
            w.item("mnuPage_2")->trigger();
            menu->close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, w.pointAt(24), w.window->pagePane()->viewport()->mapToGlobal(w.pointAt(24)));
        QApplication::sendEvent(w.window->pagePane()->viewport(), &click);
        QVERIFY(offered.contains(QStringLiteral("mnuPage_1")));
        QVERIFY(offered.contains(QStringLiteral("mnuPage_2")));
        QVERIFY(offered.contains(QStringLiteral("mnuEdit_7")));
        QVERIFY(!offered.contains(QStringLiteral("mnuEdit_5"))); // nothing selected
        QVERIFY(pinkChecked);
        QVERIFY(w.stored().empty());
        QVERIFY(w.reading.pageHighlights().empty());
        // Closed, the menu's place is forgotten: the caret is outside every highlight.
        QVERIFY(!w.item("mnuPage_2")->isEnabled());

        // From the keyboard (the context menu key) the menu is for the caret's place.
        QVERIFY(w.reading.makeHighlight(9, 17, 0, QVariant(), made));
        w.selectByKeys(11, 0);
        QStringList byKeys;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            byKeys = enabledIn(menu->actions());
            menu->close();
        });
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(w.window->pagePane(), &key);
        QVERIFY(byKeys.contains(QStringLiteral("mnuPage_2")));
    }

    void theNoteOnAPassageIsWrittenAtOnceAndShownAsItsTip()
    {
        Window w;
        QVERIFY(w.open());
        w.selectByKeys(0, 5); // "Grace"
        w.press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        PassageNoteDialog *dialog = w.highlights().passageWindow();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->quoteLabel()->text(), QStringLiteral("Grace"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog->noteBox()));
        QVERIFY(!dialog->noteBox()->accessibleName().isEmpty());
        QVERIFY(w.stored().empty()); // nothing is marked before the note is written
        QTest::keyClicks(dialog->noteBox(), QStringLiteral("Given, not earned"));
        QTest::keyClick(dialog->noteBox(), Qt::Key_Return); // a line end in the note, not OK
        dialog->noteBox()->insertPlainText(QStringLiteral("ü"));
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        std::vector<HighlightRecord> stored = w.stored();
        QCOMPARE(stored.size(), 1u);
        QCOMPARE(stored[0].note.toString(), QStringLiteral("Given, not earned\nü"));
        QVERIFY(!w.highlights().passageWindow() || !w.highlights().passageWindow()->isVisible());

        // Its history is kept against the passage, and a change of it is a version of its own.
        std::vector<NoteVersion> versions;
        QVERIFY(NoteHistory::versions(w.reading.cursor().connection(), NoteKey{1, stored[0].id}, versions));
        QCOMPARE(versions.size(), 1u);

        // The caret inside it: the window shows its note, and Cancel changes nothing.
        w.selectByKeys(2, 0);
        w.press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        dialog = w.highlights().passageWindow();
        QCOMPARE(dialog->noteBox()->toPlainText(), QStringLiteral("Given, not earned\nü"));
        dialog->noteBox()->setPlainText(QStringLiteral("changed"));
        dialog->buttons()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(w.stored()[0].note.toString(), QStringLiteral("Given, not earned\nü"));

        // Another sitting changes it; the passage window's History shows both versions, and a version
        // restored there is the note at once, in the book and in the passage window.
        NoteHistory::setClock([] { return QDateTime::currentDateTimeUtc().addSecs(3600); });
        QVERIFY(w.reading.changeHighlight(stored[0].id, stored[0].colour, QStringLiteral("second thoughts")));
        NoteHistory::setClock({});
        w.press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        dialog = w.highlights().passageWindow();
        auto *historyButton = dialog->findChild<QPushButton *>(QStringLiteral("cmdPassageHistory"));
        QVERIFY(historyButton);
        historyButton->click();
        NoteHistoryWindow *history = w.highlights().historyWindow();
        QVERIFY(history);
        QCOMPARE(history->versions().size(), 2u);
        history->versionsView()->setCurrentItem(history->versionsView()->topLevelItem(1));
        history->restoreChosen();
        history->close();
        QCOMPARE(dialog->noteBox()->toPlainText(), QStringLiteral("Given, not earned\nü"));
        QCOMPARE(w.stored()[0].note.toString(), QStringLiteral("Given, not earned\nü"));
        QVERIFY(NoteHistory::versions(w.reading.cursor().connection(), NoteKey{1, stored[0].id}, versions));
        QCOMPARE(versions.front().cause, VersionCause::Restored);
        dialog->buttons()->button(QDialogButtonBox::Cancel)->click();

        // Resting the mouse on it shows the note; elsewhere no tip.
        QWidget *viewport = w.window->pagePane()->viewport();
        QHelpEvent over(QEvent::ToolTip, w.pointAt(2), viewport->mapToGlobal(w.pointAt(2)));
        QApplication::sendEvent(viewport, &over);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Given, not earned\nü"));
        QHelpEvent away(QEvent::ToolTip, w.pointAt(24), viewport->mapToGlobal(w.pointAt(24)));
        QApplication::sendEvent(viewport, &away);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // A book that cannot be written: the existing message names the file, nothing is shown as made, and
    // the note typed stays in its window.
    void aBookThatCannotBeWrittenKeepsTheNoteTyped()
    {
        Window w(true);
        QVERIFY(w.open());
        w.ui.clear(); // what opening it said
        w.selectByKeys(0, 5);
        w.press(Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(w.ui.messages.size(), 1);
        QVERIFY(w.ui.messages[0].text.contains(QStringLiteral("could not be saved")));
        QVERIFY(w.ui.messages[0].text.contains(QDir::toNativeSeparators(w.path)));
        QVERIFY(w.reading.pageHighlights().empty());

        w.selectByKeys(0, 5);
        w.press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        PassageNoteDialog *dialog = w.highlights().passageWindow();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->noteBox(), QStringLiteral("kept"));
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(w.ui.messages.size(), 2);
        QVERIFY(w.ui.messages[1].text.contains(QStringLiteral("could not be saved")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->noteBox()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(w.stored().empty());
    }

    // All Notes lists the highlights among the section notes, in book order; the filter finds quotes
    // and passage notes, a colour narrows it to that colour, and Enter shows the passage selected.
    void allNotesListsTheHighlights()
    {
        Window w;
        QVERIFY(w.open());
        HighlightRecord grace;
        HighlightRecord peace;
        QVERIFY(w.reading.makeHighlight(9, 17, 0, QStringLiteral("a greeting"), grace)); // "unto you"
        QVERIFY(w.reading.makeHighlight(21 + 4, 21 + 9, 3, QVariant(), peace));       // "peace"
        HighlightRecord gone;
        gone.colour = 3;
        gone.made = gone.changed = QDateTime::currentDateTimeUtc();
        gone.pieces.push_back({{4, 0, 4}, QStringLiteral("Omen"), false});
        std::vector<HighlightRecord> inserted{gone};
        QVERIFY(BookHighlights::insertAll(w.reading.cursor().connection(), inserted));

        w.item("mnuTools_7")->trigger();
        NotesWindow *notes = w.rooms->notes.window();
        QVERIFY(notes);
        QTreeWidget *view = notes->notesView();
        QCOMPARE(notes->shownIds(), (QList<qint64>{1, 1, 2, 4}));
        QCOMPARE(notes->shownHighlightIds(), (QList<qint64>{-1, grace.id, peace.id, inserted[0].id}));
        const QTreeWidgetItem *row = view->topLevelItem(1);
        QCOMPARE(row->text(0), QStringLiteral("I"));
        QCOMPARE(row->text(1), QStringLiteral("3"));
        QCOMPARE(row->text(NotesWindow::NoteColumn), QStringLiteral("a greeting"));
        QCOMPARE(row->text(NotesWindow::ColourColumn), QStringLiteral("Yellow"));
        QCOMPARE(row->text(NotesWindow::PassageColumn), QStringLiteral("unto you"));
        QVERIFY(!row->text(NotesWindow::FirstWrittenColumn).isEmpty()); // when it was made
        QCOMPARE(view->topLevelItem(3)->text(NotesWindow::PassageColumn), QStringLiteral("(not found in the text) Omen"));
        QCOMPARE(notes->countLabel()->text(), QStringLiteral("1 note, 3 highlights"));

        notes->filterBox()->setText(QStringLiteral("GREETING")); // a passage note
        QCOMPARE(notes->shownHighlightIds(), (QList<qint64>{grace.id}));
        notes->filterBox()->setText(QStringLiteral("peace")); // a quote
        QCOMPARE(notes->shownHighlightIds(), (QList<qint64>{peace.id}));
        QCOMPARE(notes->countLabel()->text(), QStringLiteral("0 of 1 note, 1 of 3 highlights"));
        notes->filterBox()->clear();
        notes->colourChoice()->setCurrentIndex(1 + 3); // Pink: the section notes leave the list
        QCOMPARE(notes->colourChoice()->currentText(), QStringLiteral("Pink"));
        QCOMPARE(notes->shownHighlightIds(), (QList<qint64>{peace.id, inserted[0].id}));
        // Export takes what is listed: the Pink highlights under their sections' headings.
        const QString exported = w.home.filePath(QStringLiteral("pink.md"));
        w.ui.saveFileNames.push_back(exported);
        notes->exportNotes();
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains("## Section II, page 3\n\n### Pink\n<!-- highlight colour=4 "), bytes.constData());
        QVERIFY(bytes.contains("\n\n> peace\n"));
        QVERIFY(bytes.contains("### Pink, not found in the text\n"));
        QVERIFY(!bytes.contains("On grace"));
        QVERIFY(!bytes.contains("Yellow"));

        // Enter on a row: its page, with the passage selected.
        QVERIFY(w.goTo(3));
        view->setFocus();
        view->setCurrentItem(view->topLevelItem(0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(w.currentId(), 2);
        QCOMPARE(w.window->shell().pageSelection(), (TextSelection{4, 5}));
        QCOMPARE(w.window->pagePane()->textCursor().selectedText(), QStringLiteral("peace"));

        // A highlight made or removed from the window is in the list at once; a renamed colour too.
        QVERIFY(w.reading.removeHighlight(peace.id));
        QCOMPARE(notes->shownHighlightIds(), (QList<qint64>{inserted[0].id}));
        HighlightColourNames::Names names = HighlightColourNames::defaultNames();
        names[3] = QStringLiteral("Rose");
        QVERIFY(HighlightColourNames::save(w.session.settings, names));
        notes->followColourNames();
        QCOMPARE(notes->colourChoice()->currentText(), QStringLiteral("Rose"));
        QCOMPARE(view->topLevelItem(0)->text(NotesWindow::ColourColumn), QStringLiteral("Rose"));
    }

    void theColourNamesAreTheReadersAndKeptInTheSettings()
    {
        Window w;
        QVERIFY(w.open());
        w.item("mnuColourNames")->trigger();
        ColourNamesDialog *names = w.highlights().namesWindow();
        QVERIFY(names);
        names->nameBox(0)->setText(QStringLiteral("  Promises & hope "));
        names->nameBox(6)->clear(); // blank: its first name again
        names->accept();
        QCOMPARE(w.item("mnuColour_0")->text(), QStringLiteral("&1 Promises && hope"));
        QCOMPARE(w.item("mnuChangeColour_0")->text(), QStringLiteral("&1 Promises && hope"));
        QCOMPARE(w.item("mnuColour_6")->text(), QStringLiteral("&7 Grey"));
        const HighlightColourNames::Names kept = HighlightColourNames::load(w.session.settings);
        QCOMPARE(kept[0], QStringLiteral("Promises & hope"));
        QCOMPARE(kept[6], QStringLiteral("Grey"));
        QCOMPARE(HighlightColourNames::colourNamed(kept, QStringLiteral("promises & HOPE")), 0);
        QCOMPARE(HighlightColourNames::colourNamed(kept, QStringLiteral("Yellow")), 0); // its first name too
        QCOMPARE(HighlightColourNames::colourNamed(kept, QStringLiteral("Teal")), -1);
    }
};

QTEST_MAIN(TestHighlightsInWindow)
#include "test_highlightsinwindow.moc"
