/*
 * Works the edit dialog the way a user does, from the main window's menu, and checks its rows, the
 * table and the menu afterwards. The dialog fills its rows from the table when it opens and keeps
 * changes to itself until Ok, which packs the kept rows into the table and refreshes the menu;
 * Cancel and the close box drop them. The dialog is not modal, so bookmarks can be added behind
 * it, and several tests cover how such an addition finds a row. The rest covers the trip through
 * the settings store, the layout, and numerals too wide for their column.
 */
#include "bookmarkfixture.h"

#include "common/twips.h"
#include "bookmarks/addbookmarkdialog.h"
#include "bookmarks/editbookmarksdialog.h"
#include "support/bookshapes.h"
#include "support/spokenname.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The mark of a slot emptied by Ok. A slot that was never used has an empty ID instead, so
// comparing whole tables tells whether Ok has run.
const BookmarkSlot emptied{QString(), QString(), QString(), QStringLiteral("-1")};

// These three are set up before QTEST_MAIN creates the application, so bookmarkOn must be able to
// work without one. Their sections 2, 5 and 7 differ from the slots 0, 1 and 2 they usually take.
const BookmarkSlot a = bookmarkOn(2, QStringLiteral("Alpha"));
const BookmarkSlot b = bookmarkOn(5, QStringLiteral("Beta"));
const BookmarkSlot c = bookmarkOn(7, QStringLiteral("Gamma"));

// Triggers the menu's edit item and hands back the dialog. After Ok, Cancel or the close box
// editDialog() becomes null, so ask that again instead of keeping this pointer.
EditBookmarksDialog *openEdit(BookmarkReader &r)
{
    r.item(1)->trigger();
    return r.tools->editDialog();
}

// Looks up one widget of row k by object name: "Label1" and 8 give "Label1_8". findChild returns
// null when the name or the widget type does not fit, and most callers use the result at once, so
// these names must change together with the dialog's.
template <typename Widget>
Widget *part(EditBookmarksDialog *dialog, const QString &name, int k)
{
    return dialog->findChild<Widget *>(QStringLiteral("%1_%2").arg(name).arg(k));
}

QLineEdit *descriptionBox(EditBookmarksDialog *dialog, int k)
{
    return part<QLineEdit>(dialog, QStringLiteral("txtBookmark"), k);
}

void clearRow(EditBookmarksDialog *dialog, int k)
{
    part<QPushButton>(dialog, QStringLiteral("cmdClear"), k)->click();
}

// The two closing buttons share one name: index 1 is Ok and index 0 is Cancel.
void pressOk(EditBookmarksDialog *dialog)
{
    part<QPushButton>(dialog, QStringLiteral("cmdBookmark"), 1)->click();
}

void pressCancel(EditBookmarksDialog *dialog)
{
    part<QPushButton>(dialog, QStringLiteral("cmdBookmark"), 0)->click();
}

// Slots 0 to 8 as the edit dialog's Ok leaves them: `kept` from slot 0 on, the rest emptied with ID -1.
BookmarkTable packedTable(std::vector<BookmarkSlot> kept)
{
    kept.resize(BookmarkSlots::bookmarkCount, emptied);
    return tableOf(kept);
}

// Adds a bookmark through the add dialog. The reader has to be on the section first, because the
// new bookmark takes the section being read. It works while the edit dialog is open, since that
// one is not modal.
void addFromTheMainWindow(BookmarkReader &r, int section, const QString &description)
{
    QVERIFY(r.goTo(section));
    r.item(0)->trigger();
    r.tools->addDialog()->descriptionBox()->setText(description);
    r.tools->addDialog()->okButton()->click();
}

} // namespace

class TestEditBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreShownByTheirId_data()
    {
        QTest::addColumn<BookmarkTable>("table");
        QTest::addColumn<QList<int>>("shownRows");

        QTest::newRow("three bookmarks") << tableOf({a, b, c}) << QList<int>{0, 1, 2};
        // The dialog goes by the ID and the menu by the description. ID 3 is positive, so the row
        // shows although the menu would not list this slot.
        QTest::newRow("a positive ID without a description is shown, its box empty")
            << tableOf({{QString(), QStringLiteral("III"), QStringLiteral("4"), QStringLiteral("3")}, b})
            << QList<int>{0, 1};
        // The first four IDs read as 0, -1, 0 and 0. None is positive, so slot 4 is the one row
        // shown.
        QTest::newRow("a description without a positive ID is not")
            << tableOf({{QStringLiteral("never used"), QStringLiteral("I"), QStringLiteral("3"), QString()},
                        {QStringLiteral("emptied"), QStringLiteral("I"), QStringLiteral("3"), QStringLiteral("-1")},
                        {QStringLiteral("zero"), QStringLiteral("I"), QStringLiteral("3"), QStringLiteral("0")},
                        {QStringLiteral("letters"), QStringLiteral("I"), QStringLiteral("3"), QStringLiteral("x1")},
                        b})
            << QList<int>{4};
        // " 7x" reads as 7, so the row is shown, with the ID text still as stored.
        QTest::newRow("an ID that begins with a number counts as that number")
            << tableOf({{QStringLiteral("odd"), QStringLiteral("VII"), QStringLiteral("6"), QStringLiteral(" 7x")}})
            << QList<int>{0};
        // Row k stands for slot k while the dialog is open. Gaps close when Ok packs the table,
        // not before.
        QTest::newRow("a gap in the table stays a gap") << tableOf({a, {}, c}) << QList<int>{0, 2};
    }

    void rowsAreShownByTheirId()
    {
        QFETCH(BookmarkTable, table);
        QFETCH(QList<int>, shownRows);
        BookmarkReader r(pagedRows(8), table);
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        QVERIFY(dialog && dialog->isVisible());
        // Being modeless lets the reader move on and add bookmarks while the dialog stays open.
        QVERIFY(!dialog->isModal());
        QVERIFY(r.reader.ui.messages.isEmpty());
        for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k) {
            const bool shown = shownRows.contains(k);
            QCOMPARE(dialog->isRowShown(k), shown);
            for (const char *name : {"lblSection", "Label1"})
                QCOMPARE(part<QLabel>(dialog, QLatin1String(name), k)->isVisible(), shown);
            QCOMPARE(descriptionBox(dialog, k)->isVisible(), shown);
            QCOMPARE(part<QPushButton>(dialog, QStringLiteral("cmdClear"), k)->isVisible(), shown);
            // The ID label stays hidden even in a shown row; it is there to carry the row's ID
            // from the table to Ok.
            QVERIFY(!part<QLabel>(dialog, QStringLiteral("txtID"), k)->isVisible());
            const BookmarkSlot slot = BookmarkSlots::slotAt(table, k);
            // A hidden row reports an empty slot even where the table holds text. For the
            // description "never used" with no ID, row 0 gives a default BookmarkSlot.
            QCOMPARE(dialog->row(k), shown ? slot : BookmarkSlot());
            if (shown) {
                QCOMPARE(part<QLabel>(dialog, QStringLiteral("lblSection"), k)->text(), slot.section);
                QCOMPARE(part<QLabel>(dialog, QStringLiteral("Label1"), k)->text(), slot.page);
                QCOMPARE(descriptionBox(dialog, k)->text(), slot.text);
                QCOMPARE(part<QLabel>(dialog, QStringLiteral("txtID"), k)->text(), slot.id);
            }
        }
    }

    void noBookmarksToEdit()
    {
        // The description puts this slot in the menu, but without a positive ID it gets no row, so
        // the dialog has nothing to edit.
        BookmarkTable table = tableOf({{QStringLiteral("no ID"), QStringLiteral("I"), QStringLiteral("3"), QString()}});
        const BookmarkSlot carried = bookmarkOn(4, QStringLiteral("carried"));
        BookmarkSlots::setSlot(table, 9, carried);
        BookmarkReader r(pagedRows(4), table);
        QVERIFY(r.start());
        QCOMPARE(r.shownBookmarks(), QStringList{QStringLiteral("I no ID")});
        EditBookmarksDialog *dialog = openEdit(r);
        // The whole list is compared, so there must be exactly one message, with its leading
        // blank, icon and button.
        QCOMPARE(r.reader.ui.messages,
                 (QList<Message>{Message{QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one."),
                                        MessageIcon::Information, MessageButtons::Ok, QString()}}));
        // The notice does not stop the dialog from opening; it comes up with no rows.
        QVERIFY(dialog && dialog->isVisible());
        for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k)
            QVERIFY(!dialog->isRowShown(k));

        // Ok then empties marks 0 to 8 and the menu with them; slot 9 is carried as it was.
        pressOk(dialog);
        BookmarkTable expected = packedTable({});
        BookmarkSlots::setSlot(expected, 9, carried);
        QCOMPARE(r.table(), expected);
        QVERIFY(r.shownBookmarks().isEmpty());
    }

    void okPacksTheKeptRows_data()
    {
        QTest::addColumn<QList<int>>("cleared");
        QTest::addColumn<BookmarkTable>("expected");
        QTest::addColumn<QStringList>("menu");
        // Without Alpha, Beta moves to slot 0 and Gamma to slot 1, so the menu's first two items
        // carry them.
        QTest::newRow("clear the first: the others move up") << QList<int>{0} << packedTable({b, c})
                                                             << QStringList{QStringLiteral("V Beta"),
                                                                            QStringLiteral("VII Gamma")};
        QTest::newRow("clear the middle") << QList<int>{1} << packedTable({a, c})
                                          << QStringList{QStringLiteral("II Alpha"), QStringLiteral("VII Gamma")};
        QTest::newRow("clear them all") << QList<int>{0, 1, 2} << packedTable({}) << QStringList();
        QTest::newRow("clear nothing") << QList<int>() << packedTable({a, b, c})
                                       << QStringList{QStringLiteral("II Alpha"), QStringLiteral("V Beta"),
                                                      QStringLiteral("VII Gamma")};
    }

    void okPacksTheKeptRows()
    {
        QFETCH(QList<int>, cleared);
        QFETCH(BookmarkTable, expected);
        QFETCH(QStringList, menu);
        BookmarkReader r(pagedRows(8), tableOf({a, b, c}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        for (int k : cleared) {
            clearRow(dialog, k);
            QVERIFY(!descriptionBox(dialog, k)->isVisible());
            QVERIFY(!part<QPushButton>(dialog, QStringLiteral("cmdClear"), k)->isVisible());
            // A cleared row reads as an empty slot at once, and that is how Ok knows to leave it
            // out.
            QCOMPARE(dialog->row(k), BookmarkSlot());
        }
        QCOMPARE(r.table(), tableOf({a, b, c})); // nothing reaches the table before Ok
        pressOk(dialog);
        QCOMPARE(r.table(), expected);
        QCOMPARE(r.shownBookmarks(), menu);
        // The items after the listed ones must be hidden. With two bookmarks left, those are items
        // 5 to 11.
        for (int i = 3 + static_cast<int>(menu.size()); i <= 11; ++i)
            QVERIFY(!r.item(i)->isVisible());
        // The dialog goes away through the event loop, so the check retries instead of looking
        // once.
        QTRY_VERIFY(!r.tools->editDialog());
    }

    void editingADescription_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<BookmarkTable>("expected");
        QTest::addColumn<QStringList>("menu");
        // Section, page and ID are Beta's own: editing touches the description alone, so the
        // bookmark still leads to section 5.
        const BookmarkSlot renamed{QStringLiteral("On mercy"), b.section, b.page, b.id};
        QTest::newRow("a new description keeps section, page and ID")
            << QStringLiteral("On mercy") << packedTable({a, renamed, c})
            << QStringList{QStringLiteral("II Alpha"), QStringLiteral("V On mercy"), QStringLiteral("VII Gamma")};
        // An empty description drops the row on Ok even though its ID is still positive.
        QTest::newRow("every character deleted by hand removes it, like Clear")
            << QString() << packedTable({a, c})
            << QStringList{QStringLiteral("II Alpha"), QStringLiteral("VII Gamma")};
        // The caption is "V", the joining blank and the three typed ones, four blanks in all.
        const BookmarkSlot blanks{QStringLiteral("   "), b.section, b.page, b.id};
        QTest::newRow("blanks only are kept as typed and listed")
            << QStringLiteral("   ") << packedTable({a, blanks, c})
            << QStringList{QStringLiteral("II Alpha"), QStringLiteral("V    "), QStringLiteral("VII Gamma")};
        // The add dialog's record is trimmed when it becomes a slot, but text typed here goes to
        // the table unchanged, so the caption has two blanks after "V" and one at its end.
        const BookmarkSlot spaced{QStringLiteral(" spaced "), b.section, b.page, b.id};
        QTest::newRow("not trimmed") << QStringLiteral(" spaced ") << packedTable({a, spaced, c})
                                     << QStringList{QStringLiteral("II Alpha"), QStringLiteral("V  spaced "),
                                                    QStringLiteral("VII Gamma")};
    }

    void editingADescription()
    {
        QFETCH(QString, typed);
        QFETCH(BookmarkTable, expected);
        QFETCH(QStringList, menu);
        BookmarkReader r(pagedRows(8), tableOf({a, b, c}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        QLineEdit *box = descriptionBox(dialog, 1);
        // Emptying the box by keyboard first lets the row with nothing to type end up empty,
        // because keyClicks sends no key for an empty string.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed);
        pressOk(dialog);
        QCOMPARE(r.table(), expected);
        QCOMPARE(r.shownBookmarks(), menu);
    }

    void cancelLeavesTheTableAlone_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("the Cancel button") << false;
        QTest::newRow("the window's close box") << true;
    }

    void cancelLeavesTheTableAlone()
    {
        QFETCH(bool, closeBox);
        const BookmarkTable table = tableOf({a, b, c});
        BookmarkReader r(pagedRows(8), table);
        QVERIFY(r.start());
        const QStringList menu = r.shownBookmarks();
        EditBookmarksDialog *dialog = openEdit(r);
        // Both kinds of change are pending here, a cleared row and an edited description, and
        // neither may reach the table.
        clearRow(dialog, 0);
        descriptionBox(dialog, 2)->setText(QStringLiteral("changed"));
        // close() takes the path of the window's close box, which presses no button, so it needs
        // its own row.
        if (closeBox)
            dialog->close();
        else
            pressCancel(dialog);
        QTRY_VERIFY(!r.tools->editDialog());
        QCOMPARE(r.table(), table);
        QCOMPARE(r.shownBookmarks(), menu);
    }

    void escapeIsNoCancel()
    {
        BookmarkReader r(pagedRows(8), tableOf({a, b}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        clearRow(dialog, 0);
        // A plain QDialog closes on Escape. This one must stay open and keep its pending changes,
        // so the cleared row is still cleared afterwards.
        QTest::keyClick(descriptionBox(dialog, 1), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QCOMPARE(r.tools->editDialog(), dialog);
        QVERIFY(!dialog->isRowShown(0));
        // Enter is Ok.
        QTest::keyClick(descriptionBox(dialog, 1), Qt::Key_Return);
        // Alpha was cleared before the Escape, and Return carries that out, leaving Beta in slot
        // 0.
        QCOMPARE(r.table(), packedTable({b}));
    }

    void choosingEditAgainBringsTheSameWindowForward()
    {
        BookmarkReader r(pagedRows(8), tableOf({a, b}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        clearRow(dialog, 0);
        // Hidden, not closed: closing would discard the dialog along with its changes.
        dialog->hide();
        QCOMPARE(openEdit(r), dialog);
        QVERIFY(dialog->isVisible());
        // The cleared row shows that this is the same dialog in its old state. Filling the rows
        // from the table again would bring Alpha back.
        QVERIFY(!dialog->isRowShown(0));
        QCOMPARE(r.window().findChildren<EditBookmarksDialog *>().size(), 1);
    }

    void aBookmarkAddedWhileOpenIsShownAndKept_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("then Ok") << true;
        QTest::newRow("then Cancel") << false;
    }

    void aBookmarkAddedWhileOpenIsShownAndKept()
    {
        QFETCH(bool, ok);
        BookmarkReader r(pagedRows(8), tableOf({a, b}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        // A pending change, which the bookmark added below must not overwrite.
        descriptionBox(dialog, 0)->setText(QStringLiteral("Alpha, renamed"));

        addFromTheMainWindow(r, 7, QStringLiteral("Gamma"));
        // The addition is in the table and menu at once, while the renaming still waits in the
        // dialog, so the menu says "II Alpha".
        QCOMPARE(r.shownBookmarks(),
                 (QStringList{QStringLiteral("II Alpha"), QStringLiteral("V Beta"), QStringLiteral("VII Gamma")}));
        QVERIFY(dialog->isRowShown(2));
        // Gamma went to table slot 2 and also to row 2, the first row free in the dialog. Without
        // the row, Ok would pack the table without it.
        QCOMPARE(dialog->row(2), c);
        QVERIFY(r.reader.ui.messages.isEmpty());

        if (ok) {
            pressOk(dialog);
            const BookmarkSlot renamed{QStringLiteral("Alpha, renamed"), a.section, a.page, a.id};
            QCOMPARE(r.table(), packedTable({renamed, b, c}));
        } else {
            pressCancel(dialog);
            // Cancel drops the renaming but not Gamma, which was added to the table directly. The
            // unused slots keep their empty IDs, as Ok did not run.
            QCOMPARE(r.table(), tableOf({a, b, c}));
        }
        QCOMPARE(r.shownBookmarks().size(), 3);
    }

    void anAddedBookmarkTakesAClearedRowFirst()
    {
        BookmarkReader r(pagedRows(8), tableOf({a, b}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        // Row 0 is now free in the dialog while table slot 0 still holds Alpha, so the two
        // disagree about where the next bookmark goes.
        clearRow(dialog, 0);
        addFromTheMainWindow(r, 7, QStringLiteral("Gamma"));
        // The table puts Gamma in slot 2, its lowest free one; the dialog puts it in the cleared
        // row 0 and leaves row 2 hidden.
        QCOMPARE(dialog->row(0), c);
        QVERIFY(!dialog->isRowShown(2));
        pressOk(dialog);
        // Ok writes the dialog's order, so Gamma now stands before Beta.
        QCOMPARE(r.table(), packedTable({c, b}));
    }

    void anAddedBookmarkWaitsWhenEveryRowIsTaken()
    {
        // Eight bookmarks and a ninth slot with an ID but no description, which an earlier version left.
        std::vector<BookmarkSlot> marks;
        for (int k = 0; k < 8; ++k)
            marks.push_back(bookmarkOn(k + 1, QStringLiteral("mark %1").arg(k)));
        // The table counts this slot as free, for it has no description, but the dialog shows a
        // row for it because ID 9 is positive.
        marks.push_back({QString(), QStringLiteral("IX"), QStringLiteral("7"), QStringLiteral("9")});
        BookmarkReader r(pagedRows(12), tableOf(marks));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        // Typing a description takes row 8, the last one available. It has to happen before the
        // addition, or the new bookmark would settle in that row.
        descriptionBox(dialog, 8)->setText(QStringLiteral("revived"));

        addFromTheMainWindow(r, 11, QStringLiteral("Eleventh"));
        QCOMPARE(r.table().BookmarkText[8], QStringLiteral("Eleventh")); // the table's only free slot
        // One message names the waiting bookmark by its menu caption, so the user knows that it
        // has no row yet.
        QCOMPARE(r.reader.ui.messages.size(), 1);
        QVERIFY(r.reader.ui.messages.at(0).text.contains(QStringLiteral("XI Eleventh")));
        QCOMPARE(dialog->waitingCount(), 1);
        // The text typed by the user stays; the table's new slot 8 is not copied over it.
        QCOMPARE(descriptionBox(dialog, 8)->text(), QStringLiteral("revived"));

        // Clearing a row lets the waiting bookmark in at once, so nothing is waiting any more and
        // row 3 holds section 11.
        clearRow(dialog, 3);
        QCOMPARE(dialog->waitingCount(), 0);
        QCOMPARE(dialog->row(3), bookmarkOn(11, QStringLiteral("Eleventh")));
        pressOk(dialog);
        QStringList menu = r.shownBookmarks();
        // Eight old rows less the cleared one, plus "revived" and "Eleventh", make nine. "IV mark
        // 3" was row 3, the one cleared.
        QCOMPARE(menu.size(), 9);
        QVERIFY(menu.contains(QStringLiteral("XI Eleventh")));
        QVERIFY(menu.contains(QStringLiteral("IX revived")));
        QVERIFY(!menu.contains(QStringLiteral("IV mark 3")));
    }

    void anAddedBookmarkTakesARowWithoutDescription()
    {
        std::vector<BookmarkSlot> marks;
        for (int k = 0; k < 8; ++k)
            marks.push_back(bookmarkOn(k + 1, QStringLiteral("mark %1").arg(k)));
        // The same table as in the test before, but row 8 keeps its empty description and so
        // counts as available.
        marks.push_back({QString(), QStringLiteral("IX"), QStringLiteral("7"), QStringLiteral("9")});
        BookmarkReader r(pagedRows(12), tableOf(marks));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        // The new bookmark replaces the old section IX in row 8, and with a row found there is no
        // message.
        addFromTheMainWindow(r, 11, QStringLiteral("Eleventh"));
        QVERIFY(r.reader.ui.messages.isEmpty());
        QCOMPARE(dialog->row(8), bookmarkOn(11, QStringLiteral("Eleventh")));
    }

    void anEmptiedSlotReadsBackAsNoBookmark()
    {
        BookmarkReader r(pagedRows(8), tableOf({a, b, c}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        clearRow(dialog, 1);
        pressOk(dialog);
        // Gamma moved from slot 2 to slot 1 in place of Beta, which leaves slot 2 emptied.
        QCOMPARE(r.table().BookmarkID[2], QStringLiteral("-1"));

        // Through the store, as closing and the next start take it.
        const QString folder = r.reader.home.path() + QStringLiteral("/roundtrip");
        // A folder of its own keeps this file apart from the settings the reader itself works
        // with.
        SettingsStore store(folder);
        QVERIFY(SaveSettings(store, r.reader.session.display.values(), r.reader.session.CommunityName, r.table()));
        QFile ini(store.location(QStringLiteral("velluna")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray written = ini.readAll();
        // The number in the key is the slot number counted from 0: slots 2 and 8 are both emptied
        // and must be written out as -1, not left out.
        QVERIFY(written.contains("BookMarkID2=-1"));
        QVERIFY(written.contains("BookMarkID8=-1"));

        BookmarkReader next(pagedRows(8));
        DisplaySettings display;
        // Loads straight into the new reader's table, before start() builds its menu.
        LoadSettings(store, display, next.reader.session.CommunityName, next.table());
        QCOMPARE(next.table(), r.table());
        QVERIFY(next.start());
        EditBookmarksDialog *again = openEdit(next);
        QCOMPARE(again->row(0), a);
        QCOMPARE(again->row(1), c);
        // -1 is not positive after the round trip either, so slots 2 to 8 give no rows.
        for (int k = 2; k < BookmarkSlots::bookmarkCount; ++k)
            QVERIFY(!again->isRowShown(k));
    }

    void layoutInTwips_data()
    {
        // Positions are in twips, 1440 to the inch, so 105 twips are 7 pixels at 96 dpi. Rows
        // follow each other every 420 twips.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::newRow("frame") << QStringLiteral("famBookMark") << QRect(105, 105, 7575, 4425)
                               << QStringLiteral("Edit/Remove your bookmark");
        QTest::newRow("heading Section") << QStringLiteral("lblTitleSection_0") << QRect(105, 315, 750, 255)
                                         << QStringLiteral("Section");
        QTest::newRow("heading Page") << QStringLiteral("lblTitleSection_1") << QRect(945, 315, 675, 255)
                                      << QStringLiteral("Page");
        QTest::newRow("heading Description") << QStringLiteral("lblTitleSection_2") << QRect(1680, 315, 4900, 255)
                                             << QStringLiteral("Description:");
        QTest::newRow("first section label") << QStringLiteral("lblSection_0") << QRect(105, 570, 750, 255)
                                             << QStringLiteral("II");
        // Row 8 is hidden, as the table holds Alpha alone, but it is still laid out: 570 + 8 * 420
        // = 3930 twips down, with no text.
        QTest::newRow("last page label") << QStringLiteral("Label1_8") << QRect(945, 570 + 8 * 420, 675, 255)
                                         << QString();
        QTest::newRow("a text box") << QStringLiteral("txtBookmark_4") << QRect(1680, 525 + 4 * 420, 4900, 330)
                                    << QString();
        QTest::newRow("last Clear") << QStringLiteral("cmdClear_8") << QRect(6720, 525 + 8 * 420, 750, 330)
                                    << QStringLiteral("Clear");
        // The frame ends at 105 + 4425 = 4530 twips, so both buttons sit below it.
        QTest::newRow("Ok") << QStringLiteral("cmdBookmark_1") << QRect(5460, 4620, 1065, 435)
                            << QStringLiteral("&Ok");
        QTest::newRow("Cancel") << QStringLiteral("cmdBookmark_0") << QRect(6615, 4620, 1065, 435)
                                << QStringLiteral("&Cancel");
    }

    void layoutInTwips()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        BookmarkReader r(pagedRows(2), tableOf({a}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        // One resolution, the vertical one, serves both directions here, so the expected sizes
        // keep their proportions.
        const double dpi = dialog->logicalDpiY();
        QCOMPARE(dialog->objectName(), QStringLiteral("frmBookMark"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Bookmarks"));
        QCOMPARE(dialog->size(), QSize(Twips::toPixels(7740, dpi), Twips::toPixels(5130, dpi)));
        auto *widget = dialog->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), Twips::toPixels(twips, dpi));
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            QCOMPARE(button->text(), caption);
            // A screen reader gets the caption without the ampersand that marks the access key.
            QCOMPARE(spokenName(button), QString(caption).remove(QLatin1Char('&')));
        }
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), caption);
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            QCOMPARE(frame->title(), caption);
        // A text box has no caption to compare; what it must have is a name for screen readers.
        if (auto *box = qobject_cast<QLineEdit *>(widget))
            QVERIFY(!box->accessibleName().isEmpty());
        QVERIFY(part<QPushButton>(dialog, QStringLiteral("cmdBookmark"), 1)->isDefault());
    }

    // The section column shows the numeral whole, or cut with the whole of it on pointing and to a screen
    // reader; nothing overlaps, and Ok keeps the numeral whole whatever was shown.
    void sectionColumnFitsTheNumeral_data()
    {
        QTest::addColumn<QString>("numeral");
        QTest::addColumn<bool>("designPlaces"); // the page column and the text boxes stay where they were made
        QTest::addColumn<bool>("whole");
        QTest::newRow("a short numeral") << QStringLiteral("II") << true << true;
        QTest::newRow("the sample's widest numeral") << QStringLiteral("LXXXVIII") << true << true;
        // Too wide for the design's 750 twips but still shown whole: the section column grows, and
        // the page column and text boxes move to the right.
        QTest::newRow("Genesis 3") << QStringLiteral("Genesis 3") << false << true;
        QTest::newRow("Psalms 23") << QStringLiteral("Psalms 23") << false << true;
        // Too long even for the widened column, so the label is cut although the columns have
        // moved.
        QTest::newRow("a numeral of 40 characters") << BookShapes::longNumeral << false << false;
    }

    void sectionColumnFitsTheNumeral()
    {
        QFETCH(QString, numeral);
        QFETCH(bool, designPlaces);
        QFETCH(bool, whole);
        // ID 2 is positive, which is needed for row 1 to be shown at all. Row 0 keeps the short
        // "II", so the shared column width can be compared.
        const BookmarkSlot mark{QStringLiteral("Marked"), numeral, QStringLiteral("1057"), QStringLiteral("2")};
        BookmarkReader r(pagedRows(2), tableOf({a, mark}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        const double dpi = dialog->logicalDpiY();
        auto *label = part<QLabel>(dialog, QStringLiteral("lblSection"), 1);
        auto *page = part<QLabel>(dialog, QStringLiteral("Label1"), 1);
        QLineEdit *box = descriptionBox(dialog, 1);

        QCOMPARE(label->text() == numeral, whole);
        // Measured in the label's own font, so the text, whole or cut, must fit the width it was
        // given.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
        QCOMPARE(spokenName(label), numeral);
        // The tooltip is there for a cut numeral alone; a whole one has nothing more to tell.
        QCOMPARE(label->toolTip(), whole ? QString() : numeral);
        if (!whole) // cut in the middle: the verse at the end still shows
            QVERIFY2(label->text().contains(QChar(0x2026)) && label->text().endsWith(numeral.right(4)),
                     qPrintable(label->text()));
        // right() is the last pixel inside the widget, so being less than the neighbour's x means
        // that they do not overlap.
        QVERIFY(label->geometry().right() < page->x());
        QVERIFY(page->geometry().right() < box->x());
        QVERIFY(box->geometry().right() < part<QPushButton>(dialog, QStringLiteral("cmdClear"), 1)->x());
        // The text box pays for a wider section column, but of its 4900 twips it must keep at
        // least 2900.
        QVERIFY(box->width() >= Twips::toPixels(2900, dpi)); // room left to describe the bookmark
        // The headings Page and Description have to move along with their columns.
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("lblTitleSection"), 1)->x(), page->x());
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("lblTitleSection"), 2)->x(), box->x());
        if (designPlaces) {
            QCOMPARE(page->x(), Twips::toPixels(945, dpi));
            // Row 1 begins one step of 420 twips below the first, and the box keeps its full 4900
            // twips.
            QCOMPARE(box->geometry(), Twips::toPixels(QRect(1680, 525 + 420, 4900, 330), dpi));
        }
        // Every row's column is as wide as the widest numeral shown.
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("lblSection"), 0)->width(), label->width());
        QCOMPARE(descriptionBox(dialog, 0)->geometry().left(), box->x());

        // The row hands out the stored numeral, not the label's text. Reading the label back would
        // put the cut form into the table on Ok.
        QCOMPARE(dialog->row(1).section, numeral);
        pressOk(dialog);
        QCOMPARE(BookmarkSlots::slotAt(r.table(), 1).section, numeral);
    }


    void theSectionLabelsStandOut()
    {
        BookmarkReader r(pagedRows(2), tableOf({a}));
        QVERIFY(r.start());
        EditBookmarksDialog *dialog = openEdit(r);
        QLabel *section = part<QLabel>(dialog, QStringLiteral("lblSection"), 0);
        QVERIFY(section->font().bold());
        QCOMPARE(section->font().pointSizeF(), 8.25);
        QCOMPARE(section->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        auto *frame = dialog->findChild<QGroupBox *>(QStringLiteral("famBookMark"));
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(192, 192, 192));
        // A child widget does not paint its Window colour by itself; without this flag the grey
        // would be set but not seen.
        QVERIFY(frame->autoFillBackground());
    }
};

// As the class is declared in this source file, its moc output is included here too; without it
// the Q_OBJECT class would not link.
QTEST_MAIN(TestEditBookmarks)
#include "test_editbookmarks.moc"
