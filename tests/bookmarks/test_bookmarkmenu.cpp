/*
 * Drives the bookmark items of the main window's menu: which ones show, with what captions, where
 * a chosen one takes the reader, and what comes back after saving and loading. Each test builds a
 * BookmarkReader from generated sections and a bookmark table, calls start() before anything else,
 * then triggers menu items by index and reads back the section, title and messages. Items 0 and 1
 * open the add and edit dialogs, and items 3 to 11 stand for slots 0 to 8. A function ending in
 * _data feeds the test of the same name, so their column names and types must agree.
 */
#include "bookmarkfixture.h"

#include "bookmarks/addbookmarkdialog.h"
#include "common/textbox.h"
#include "bookmarks/editbookmarksdialog.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Compared as a whole message text, so it must match the reader's wording to the letter.
const QString noMatchNotice = QStringLiteral("No more text found with your attributes.");

// Slot k holds section 2k + 2, so slot 0 points at section 2 and slot 8 at section 18. Slot number
// and section differ throughout, which exposes code that mixes them up, and a book used with these
// marks needs at least 18 sections.
std::vector<BookmarkSlot> nineBookmarks()
{
    std::vector<BookmarkSlot> marks;
    for (int k = 0; k < 9; ++k)
        marks.push_back(bookmarkOn(2 * k + 2, QStringLiteral("mark %1").arg(k)));
    return marks;
}

// The result of a query for sections 2, 5 and 7, as the query tools leave the cursor.
void showQueryResult(BookmarkReader &r)
{
    Query q;
    for (const int id : {2, 5, 7})
        q.terms.push_back({Query::Connector::Or, Criteria::equal(BookField::Id, id)});
    // A failed check here leaves this helper but not the test that called it. The caller's own
    // check for section 2 then catches it, since the reader would still be on section 1.
    QVERIFY(r.reader.reading.narrow(q));
}

} // namespace

class TestBookmarkMenu : public QObject
{
    Q_OBJECT

private slots:
    void fixedItems()
    {
        BookmarkReader r(pagedRows(3));
        QVERIFY(r.start());
        // The room serves both fixed items; their captions and keys are the main window's own.
        for (int i : {0, 1}) {
            QVERIFY(r.item(i)->isEnabled());
            QVERIFY(r.item(i)->isVisible());
        }
    }

    void menuFromTheTable_data()
    {
        QTest::addColumn<BookmarkTable>("table");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<int>>("visibleItems");

        QTest::newRow("empty table: add, edit and the separator only") << BookmarkTable() << QStringList()
                                                                       << QList<int>();
        QStringList nine;
        for (int k = 0; k < 9; ++k)
            nine << QStringLiteral("%1 mark %2").arg(romanNumeral(2 * k + 2)).arg(k);
        // Slot k belongs to item k + 3, hence items 3 to 11 for nine marks. The first caption is
        // "II mark 0" and the last "XVIII mark 8".
        QTest::newRow("nine used, in slot order") << tableOf(nineBookmarks()) << nine
                                                  << QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("a description of one character")
            << tableOf({bookmarkOn(12, QStringLiteral("x"))}) << QStringList{QStringLiteral("XII x")} << QList<int>{3};
        // The first blank is the section itself and the second is the one that joins section and
        // description.
        QTest::newRow("a blank section: the caption begins with two blanks")
            << tableOf({{QStringLiteral("Untitled"), QStringLiteral(" "), QStringLiteral("3"), QStringLiteral("1")}})
            << QStringList{QStringLiteral("  Untitled")} << QList<int>{3};
        // An empty description alone makes slot 0 free, whatever section, page and ID it holds.
        // Its item 3 stays hidden and slot 1 keeps item 4: the menu does not close gaps.
        QTest::newRow("a free slot with values is not listed")
            << tableOf({{QString(), QStringLiteral("XII"), QStringLiteral("8"), QStringLiteral("12")},
                        bookmarkOn(2, QStringLiteral("kept"))})
            << QStringList{QStringLiteral("II kept")} << QList<int>{4};
        // Qt takes a single ampersand in an action's text as the mark of an access key, so the
        // caption has to double it.
        QTest::newRow("an ampersand is shown, not made an access key")
            << tableOf({bookmarkOn(1, QStringLiteral("Faith & hope"))})
            << QStringList{QStringLiteral("I Faith && hope")} << QList<int>{3};
        BookmarkTable onlySlot9;
        BookmarkSlots::setSlot(onlySlot9, 9, bookmarkOn(9, QStringLiteral("carried")));
        QTest::newRow("slot 9 is never listed") << onlySlot9 << QStringList() << QList<int>();
    }

    void menuFromTheTable()
    {
        QFETCH(BookmarkTable, table);
        QFETCH(QStringList, shown);
        QFETCH(QList<int>, visibleItems);
        BookmarkReader r(pagedRows(18), table);
        QVERIFY(r.start());
        QCOMPARE(r.shownBookmarks(), shown);
        for (int i = 3; i <= 11; ++i) {
            QCOMPARE(r.item(i)->isVisible(), visibleItems.contains(i));
            // A hidden item must have lost its text too, so that no old caption lingers on it.
            if (!visibleItems.contains(i))
                QCOMPARE(r.item(i)->text(), QString());
        }
    }

    void choosingABookmarkMovesToItsSection_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<qint64>("section");
        // Item 3 is slot 0 with section 2, item 10 is slot 7 with 2 * 7 + 2 = 16, and item 11 is
        // slot 8 with section 18.
        QTest::newRow("the first") << 3 << qint64(2);
        QTest::newRow("the eighth") << 10 << qint64(16);
        QTest::newRow("the ninth") << 11 << qint64(18);
    }

    void choosingABookmarkMovesToItsSection()
    {
        QFETCH(int, item);
        QFETCH(qint64, section);
        BookmarkReader r(pagedRows(20), tableOf(nineBookmarks()));
        QVERIFY(r.start());
        // No mark points at section 1, so each jump has to move the reader to pass.
        QCOMPARE(r.currentId(), 1);
        r.item(item)->trigger();
        QCOMPARE(r.currentId(), section);
        QVERIFY(r.reader.reading.page().text.contains(body(static_cast<int>(section))));
        QVERIFY(r.window().windowTitle().startsWith(
            QStringLiteral("Lumivane - Section: %1  ").arg(romanNumeral(static_cast<int>(section)))));
        QVERIFY(r.reader.ui.messages.isEmpty());
    }

    void theIdDecidesWhereAJumpGoes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("landsOn");
        QTest::addColumn<QStringList>("messages");
        // The slot's section and page say V and 5 in each row; the ID alone varies, so the landing
        // place shows what the jump really reads.
        QTest::newRow("padded with blanks") << QStringLiteral(" 5 ") << qint64(5) << QStringList();
        QTest::newRow("written with a fraction") << QStringLiteral("5.0") << qint64(5) << QStringList();
        QTest::newRow("letters: ignored") << QStringLiteral("abc") << qint64(1) << QStringList();
        QTest::newRow("empty: ignored") << QString() << qint64(1) << QStringList();
        QTest::newRow("digits then letters: ignored") << QStringLiteral("5abc") << qint64(1) << QStringList();
        // 5.5 is a number, so it is looked up, matches nothing and brings the notice. Text that is
        // no number at all, like the rows before, is dropped without a message.
        QTest::newRow("a fraction names no section") << QStringLiteral("5.5") << qint64(1)
                                                     << QStringList{noMatchNotice};
        QTest::newRow("emptied by the edit dialog") << QStringLiteral("-1") << qint64(1)
                                                    << QStringList{noMatchNotice};
        QTest::newRow("a section of another book file") << QStringLiteral("999") << qint64(1)
                                                        << QStringList{noMatchNotice};
    }

    void theIdDecidesWhereAJumpGoes()
    {
        QFETCH(QString, id);
        QFETCH(qint64, landsOn);
        QFETCH(QStringList, messages);
        BookmarkReader r(pagedRows(6), tableOf({{QStringLiteral("mark"), QStringLiteral("V"), QStringLiteral("5"), id}}));
        QVERIFY(r.start());
        const QString title = r.window().windowTitle();
        r.item(3)->trigger();
        QCOMPARE(r.currentId(), landsOn);
        QCOMPARE(r.reader.ui.texts(), messages);
        // Section 1 is also where the reader started, so the title taken before the jump must
        // still hold.
        if (landsOn == 1) {
            // Nowhere to go: the page the reader was on stays, whole.
            QCOMPARE(r.window().windowTitle(), title);
            QVERIFY(r.reader.reading.page().text.startsWith(body(1)));
        }
    }

    void aJumpStaysInsideAQueryResult_data()
    {
        QTest::addColumn<qint64>("bookmarked");
        QTest::addColumn<qint64>("landsOn");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a section of the result") << qint64(5) << qint64(5) << QStringList();
        // Section 3 exists in the book but not in the result of 2, 5 and 7. The reader stays on 2,
        // the result's first section, and gets the notice.
        QTest::newRow("a section outside it") << qint64(3) << qint64(2) << QStringList{noMatchNotice};
    }

    void aJumpStaysInsideAQueryResult()
    {
        QFETCH(qint64, bookmarked);
        QFETCH(qint64, landsOn);
        QFETCH(QStringList, messages);
        BookmarkReader r(pagedRows(8), tableOf({bookmarkOn(static_cast<int>(bookmarked), QStringLiteral("mark"))}));
        QVERIFY(r.start());
        showQueryResult(r);
        QCOMPARE(r.currentId(), 2);
        const RecordSource query = r.reader.reading.recordSource();

        r.item(3)->trigger();
        QCOMPARE(r.currentId(), landsOn);
        QCOMPARE(r.reader.ui.texts(), messages);
        // The jump moves within the result: it must not swap the record source for the whole book,
        // nor end the query or change its three sections.
        QCOMPARE(r.reader.reading.recordSource(), query);
        QVERIFY(r.reader.reading.isQueryActive());
        QCOMPARE(r.reader.reading.sectionCount(), 3);
    }

    void bookmarksComeBackAtTheNextStart()
    {
        BookmarkReader first(pagedRows(12));
        QVERIFY(first.start());
        // Added in this order, section 7 goes to slot 0 and section 3 to slot 1.
        for (const auto &[id, text] : {std::pair{7, "The seventh"}, std::pair{3, "The third"}}) {
            first.goTo(id);
            first.item(0)->trigger();
            first.tools->addDialog()->descriptionBox()->setText(QLatin1String(text));
            first.tools->addDialog()->okButton()->click();
            // Waits until the first add dialog is gone, so that the second round cannot pick up
            // the old one.
            QTRY_VERIFY(!first.tools->addDialog());
        }
        // Remove the first in the edit dialog, so that an emptied slot goes to the store as well.
        first.item(1)->trigger();
        first.tools->editDialog()->findChild<QPushButton *>(QStringLiteral("cmdClear_0"))->click();
        // This button is Ok. It packs the table: "The third" moves from slot 1 to slot 0, and slot
        // 1 is emptied with ID -1, which is what the loaded table is checked for below.
        first.tools->editDialog()->findChild<QPushButton *>(QStringLiteral("cmdBookmark_1"))->click();
        QCOMPARE(first.shownBookmarks(), QStringList{QStringLiteral("III The third")});
        QVERIFY(SaveSettings(first.reader.session.settings, first.reader.session.display.values(),
                             first.reader.session.CommunityName, first.table()));

        BookmarkTable kept;
        DisplaySettings display;
        QString community;
        LoadSettings(first.reader.session.settings, display, community, kept);
        QCOMPARE(kept.BookmarkID[1], QStringLiteral("-1"));
        BookmarkReader next(pagedRows(12), kept);
        QVERIFY(next.start());
        QAction *item = next.item(3);
        QVERIFY(item->isVisible());
        QCOMPARE(item->text(), QStringLiteral("III The third"));
        for (int i = 4; i <= 11; ++i)
            QVERIFY(!next.item(i)->isVisible());
        item->trigger();
        QCOMPARE(next.currentId(), 3);
        QVERIFY(next.reader.ui.messages.isEmpty());
    }
};

// The moc output is included at the end because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestBookmarkMenu)
#include "test_bookmarkmenu.moc"
