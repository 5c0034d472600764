/*
 * Drives the window that adds a bookmark through the menu item, the text box and the buttons, then
 * checks what reached the bookmark table, the menu and the message list. The path under test runs
 * from a triggered action to an open dialog, from Ok to a slot in the session's table, and from
 * there to the captions of the menu. A refusal leaves the table as it was and the dialog open with
 * its text. The dialog goes away only after events have run, so checks that it is gone wait for it
 * with QTRY_VERIFY.
 */
#include "bookmarkfixture.h"

#include "common/twips.h"
#include "bookmarks/addbookmarkdialog.h"
#include "support/spokenname.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The two refusals are compared whole, with icon, buttons and title, so a changed word here or in
// the dialog fails the tests.
const QString describeIt = QStringLiteral("Please enter a description for this section's bookmark.");
const QString tableFull =
    QStringLiteral("There are no more free spaces for your bookmarks. Use the BOOKMARK menu to delete one.");

// Gives null when the action opened no dialog, as with a book that has no sections. When one is
// open already, that same dialog comes back.
AddBookmarkDialog *openAdd(BookmarkReader &r)
{
    r.item(0)->trigger();
    return r.tools->addDialog();
}

// Types a description into the open dialog and presses Ok.
void addWith(BookmarkReader &r, const QString &description)
{
    // A dialog that is still open is used again, so a test that adds twice has to let the first
    // one go before the second call. The QVERIFY below leaves only this helper; the calling test
    // goes on to its own checks.
    AddBookmarkDialog *dialog = openAdd(r);
    QVERIFY(dialog);
    dialog->descriptionBox()->setText(description);
    dialog->okButton()->click();
}

std::vector<BookmarkSlot> usedSlots(int count)
{
    std::vector<BookmarkSlot> marks;
    for (int k = 0; k < count; ++k)
        marks.push_back(bookmarkOn(k + 1, QStringLiteral("mark %1").arg(k)));
    return marks;
}

} // namespace

// QtTest runs a slot once for each row of the slot of the same name ending in _data. Each test
// builds a BookmarkReader of its own, so no bookmark or open dialog carries over and the order of
// the tests does not matter.
class TestAddBookmark : public QObject
{
    Q_OBJECT

private slots:
    void captionAtLoad_data()
    {
        // A QVariant rather than a QString, so that a row can stand for a section whose numeral is
        // null in the book. The caption then keeps its colon and comma with nothing between them.
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<QString>("caption");
        QTest::newRow("numeral and page") << QVariant(QStringLiteral("XII")) << QStringLiteral(
                                                 "Add BookMark to Section: XII, page 34");
        QTest::newRow("numeral trimmed") << QVariant(QStringLiteral("  IV ")) << QStringLiteral(
                                                "Add BookMark to Section: IV, page 34");
        QTest::newRow("no numeral") << QVariant() << QStringLiteral("Add BookMark to Section: , page 34");
    }

    void captionAtLoad()
    {
        QFETCH(QVariant, roman);
        QFETCH(QString, caption);
        BookmarkReader r({{1, roman, 34, QStringLiteral("One"), QVariant()}});
        QVERIFY(r.start());
        AddBookmarkDialog *dialog = openAdd(r);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), caption);
        QVERIFY(dialog->isVisible());
        // The reader may go on turning pages while the dialog is open;
        // okTakesTheSectionCurrentThen depends on this.
        QVERIFY(!dialog->isModal());
        QVERIFY(dialog->descriptionBox()->text().isEmpty());
    }

    void storesIntoTheLowestFreeSlot_data()
    {
        QTest::addColumn<BookmarkTable>("table");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("first start") << BookmarkTable() << 0 << QStringList{QStringLiteral("V On mercy")};
        const BookmarkSlot first = bookmarkOn(1, QStringLiteral("first"));
        const BookmarkSlot third = bookmarkOn(3, QStringLiteral("third"));
        QTest::newRow("a gap at slot 1 is filled, the menu in slot order")
            << tableOf({first, {}, third}) << 1
            << QStringList{QStringLiteral("I first"), QStringLiteral("V On mercy"), QStringLiteral("III third")};
        // A slot counts as free when its text is empty, even with a numeral, page and ID left in
        // it. All four values must be replaced, or the new bookmark would lead to section II.
        QTest::newRow("a free slot's old values are replaced")
            << tableOf({{QString(), QStringLiteral("II"), QStringLiteral("3"), QStringLiteral("2")}}) << 0
            << QStringList{QStringLiteral("V On mercy")};
        QStringList nine;
        for (int k = 0; k < 8; ++k)
            nine << QStringLiteral("%1 mark %2").arg(romanNumeral(k + 1)).arg(k);
        // The list holds eight captions until this line appends the ninth. Slot 8 is the last one,
        // so this is the final add that can succeed.
        QTest::newRow("eight used: the last") << tableOf(usedSlots(8)) << 8 << (nine << QStringLiteral("V On mercy"));
    }

    void storesIntoTheLowestFreeSlot()
    {
        QFETCH(BookmarkTable, table);
        QFETCH(int, slot);
        QFETCH(QStringList, menu);
        BookmarkReader r(pagedRows(6), table);
        QVERIFY(r.start());
        QVERIFY(r.goTo(5));
        // A copy, since table() returns a reference to the live table and would show the change on
        // both sides of the comparison.
        const BookmarkTable before = r.table();

        addWith(r, QStringLiteral("On mercy"));
        QVERIFY(r.reader.ui.messages.isEmpty());
        // Section 5 of pagedRows() lies on page 3 + (5 - 1) / 2 = 5, so page and ID happen to be
        // equal here. The outer parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(BookmarkSlots::slotAt(r.table(), slot),
                 (BookmarkSlot{QStringLiteral("On mercy"), QStringLiteral("V"), QStringLiteral("5"),
                               QStringLiteral("5")}));
        for (int k = 0; k < BookmarkTable::slotCount; ++k) {
            if (k != slot)
                QCOMPARE(BookmarkSlots::slotAt(r.table(), k), BookmarkSlots::slotAt(before, k));
        }
        QCOMPARE(r.shownBookmarks(), menu);
        // The bookmark items start at menu index 3, so slot 1 is item 4.
        QCOMPARE(r.item(3 + slot)->text(), QStringLiteral("V On mercy"));
        QVERIFY(r.item(3 + slot)->isVisible());
        QTRY_VERIFY(!r.tools->addDialog());
    }

    void aFullTableRefuses()
    {
        BookmarkReader r(pagedRows(6), tableOf(usedSlots(9)));
        QVERIFY(r.start());
        const BookmarkTable before = r.table();
        // The description itself is acceptable, so only the full table can be the cause of the
        // refusal.
        addWith(r, QStringLiteral("one more"));
        // This message carries an empty title, while the one for a missing description is titled
        // "Lumivane".
        QCOMPARE(r.reader.ui.messages,
                 (QList<Message>{Message{tableFull, MessageIcon::Information, MessageButtons::Ok, QString()}}));
        QCOMPARE(r.table(), before);
        AddBookmarkDialog *dialog = r.tools->addDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->descriptionBox()->text(), QStringLiteral("one more"));
    }

    void anEmptyDescriptionIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("blanks only") << QStringLiteral("   ");
        QTest::newRow("a tab and a blank") << QStringLiteral("\t ");
    }

    void anEmptyDescriptionIsRefused()
    {
        QFETCH(QString, typed);
        BookmarkReader r(pagedRows(3));
        QVERIFY(r.start());
        addWith(r, typed);
        QCOMPARE(r.reader.ui.messages, (QList<Message>{Message{describeIt, MessageIcon::Information,
                                                              MessageButtons::Ok, QStringLiteral("Lumivane")}}));
        // No slot was touched: the next add still takes slot 0, and the menu lists nothing.
        QCOMPARE(r.table(), BookmarkTable());
        QVERIFY(r.shownBookmarks().isEmpty());
        AddBookmarkDialog *dialog = r.tools->addDialog();
        QVERIFY(dialog && dialog->isVisible());
        // The blanks stay in the box just as typed: trimming serves the check and the stored text,
        // not what the reader sees.
        QCOMPARE(dialog->descriptionBox()->text(), typed);
    }

    void theDescriptionIsTrimmed()
    {
        BookmarkReader r(pagedRows(3));
        QVERIFY(r.start());
        addWith(r, QStringLiteral("   Mercy and light  "));
        // The table is checked as well as the menu, because a caption trimmed only for display
        // would still leave the blanks in the stored text.
        QCOMPARE(r.table().BookmarkText[0], QStringLiteral("Mercy and light"));
        QCOMPARE(r.shownBookmarks(), QStringList{QStringLiteral("I Mercy and light")});
    }

    void theSameSectionTwiceGivesTwoBookmarks()
    {
        BookmarkReader r(pagedRows(3));
        QVERIFY(r.start());
        addWith(r, QStringLiteral("once"));
        // Without this wait the second add could meet the first dialog on its way out instead of a
        // new one.
        QTRY_VERIFY(!r.tools->addDialog());
        addWith(r, QStringLiteral("twice"));
        QCOMPARE(r.shownBookmarks(), (QStringList{QStringLiteral("I once"), QStringLiteral("I twice")}));
        QCOMPARE(r.table().BookmarkID[0], QStringLiteral("1"));
        QCOMPARE(r.table().BookmarkID[1], QStringLiteral("1"));
    }

    void okTakesTheSectionCurrentThen()
    {
        // The second section has no numeral and another page and ID, so each stored value shows
        // which section it was taken from.
        BookmarkReader r({{1, QStringLiteral("I"), 3, QStringLiteral("One"), QVariant()},
                          {2, QVariant(), 4, QStringLiteral("Two"), QVariant()}});
        QVERIFY(r.start());
        AddBookmarkDialog *dialog = openAdd(r);
        QVERIFY(r.reader.step(ReadingSession::Direction::Next));
        dialog->descriptionBox()->setText(QStringLiteral("moved on"));
        dialog->okButton()->click();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add BookMark to Section: I, page 3"));
        // A null numeral is stored as one blank, not as an empty text. The menu caption puts
        // another blank between numeral and text, hence the two blanks before "moved on" below.
        QCOMPARE(BookmarkSlots::slotAt(r.table(), 0),
                 (BookmarkSlot{QStringLiteral("moved on"), QStringLiteral(" "), QStringLiteral("4"),
                               QStringLiteral("2")}));
        QCOMPARE(r.shownBookmarks(), QStringList{QStringLiteral("  moved on")});
    }

    void choosingAddAgainBringsTheSameWindowForward()
    {
        BookmarkReader r(pagedRows(3));
        QVERIFY(r.start());
        AddBookmarkDialog *dialog = openAdd(r);
        dialog->descriptionBox()->setText(QStringLiteral("half typed"));
        // Moves to section III on page 4, so a dialog built or titled anew would show a different
        // caption from the one expected below.
        QVERIFY(r.reader.step(ReadingSession::Direction::Last));
        dialog->hide(); // behind the main window, as far as the reader can tell
        r.item(0)->trigger();
        QCOMPARE(r.tools->addDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add BookMark to Section: I, page 3"));
        QCOMPARE(dialog->descriptionBox()->text(), QStringLiteral("half typed"));
        // The dialog is a child of the main window, so a second one left behind would be counted
        // here even if addDialog() did not return it.
        QCOMPARE(r.window().findChildren<AddBookmarkDialog *>().size(), 1);
    }

    void cancelStoresNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("the Cancel button") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelStoresNothing()
    {
        QFETCH(bool, byEscape);
        BookmarkReader r(pagedRows(3));
        QVERIFY(r.start());
        AddBookmarkDialog *dialog = openAdd(r);
        QTest::keyClicks(dialog->descriptionBox(), QStringLiteral("never mind"));
        // The line edit does not use Esc itself; the key passes up to the dialog, which closes as
        // rejected.
        if (byEscape)
            QTest::keyClick(dialog->descriptionBox(), Qt::Key_Escape);
        else
            dialog->cancelButton()->click();
        QTRY_VERIFY(!r.tools->addDialog());
        QCOMPARE(r.table(), BookmarkTable());
        QVERIFY(r.shownBookmarks().isEmpty());
        // A new window starts afresh.
        QVERIFY(openAdd(r)->descriptionBox()->text().isEmpty());
    }

    void enterIsOk()
    {
        BookmarkReader r(pagedRows(3));
        QVERIFY(r.start());
        AddBookmarkDialog *dialog = openAdd(r);
        QTest::keyClicks(dialog->descriptionBox(), QStringLiteral("by keyboard"));
        // Return reaches the dialog through the line edit and presses its default button, which is
        // why layoutInTwips insists that Ok is the default.
        QTest::keyClick(dialog->descriptionBox(), Qt::Key_Return);
        QCOMPARE(r.shownBookmarks(), QStringList{QStringLiteral("I by keyboard")});
        QTRY_VERIFY(!r.tools->addDialog());
    }

    void aBookWithoutSectionsHasNothingToBookmark()
    {
        BookmarkReader r(std::vector<TestRow>{});
        QVERIFY(r.start());
        // Triggered directly rather than through addWith, which demands a dialog. Here the one
        // result is a message.
        r.item(0)->trigger();
        QVERIFY(!r.tools->addDialog());
        QCOMPARE(r.reader.ui.texts(), QStringList{AddBookmarkDialog::noSectionMessage()});
        QCOMPARE(r.table(), BookmarkTable());
    }

    void layoutInTwips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::newRow("frame") << QStringLiteral("famAddBookMark") << QRect(105, 105, 5790, 855)
                               << QStringLiteral("Describe your bookmark");
        // Positions are relative to the parent widget, so the text box is measured from the
        // frame's corner and the others from the dialog's. Frame and Cancel button end at the same
        // right edge: 105 + 5790 = 4620 + 1275 = 5895.
        QTest::newRow("text box in the frame") << QStringLiteral("txtAddBookMark") << QRect(210, 315, 5370, 330)
                                               << QString();
        QTest::newRow("Ok") << QStringLiteral("cmdAddBookMark_0") << QRect(3255, 1050, 1275, 435)
                            << QStringLiteral("&Ok");
        QTest::newRow("Cancel") << QStringLiteral("cmdAddBookMark_1") << QRect(4620, 1050, 1275, 435)
                                << QStringLiteral("&Cancel");
    }

    void layoutInTwips()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        BookmarkReader r(pagedRows(1));
        QVERIFY(r.start());
        AddBookmarkDialog *dialog = openAdd(r);
        // A twip is 1/1440 inch, so the expected pixels depend on the screen. At 96 dpi 15 twips
        // make a pixel, and 5970 by 1545 comes to 398 by 103.
        const double dpi = dialog->logicalDpiY();
        QCOMPARE(dialog->size(), QSize(Twips::toPixels(5970, dpi), Twips::toPixels(1545, dpi)));
        QCOMPARE(dialog->objectName(), QStringLiteral("frmAddBookMark"));
        // Widgets are found by object name, so renaming one breaks its row even when the layout is
        // unchanged.
        auto *widget = dialog->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), Twips::toPixels(twips, dpi));
        QVERIFY(!spokenName(widget).isEmpty());
        // The caption is compared only for buttons and the frame. The text box has none, so the
        // empty caption in its row is not used.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), caption);
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            QCOMPARE(frame->title(), caption);
        QVERIFY(dialog->okButton()->isDefault());
    }
};

QTEST_MAIN(TestAddBookmark)
#include "test_addbookmark.moc"
