#include "places/placetools.h"
#include "search/querydialog.h"
#include "search/querymode.h"
#include "search/searchfixture.h"
#include "settings/loadsavesettings.h"

#include "common/textbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Twelve sections, two to a page from page 3; "light" in every one.
std::vector<TestRow> bookRows()
{
    return pagedRows(12);
}

// The rooms as the program attaches them, on a reading session whose settings file the test writes first.
struct Places : Searcher
{
    explicit Places(int perPage = 2, const QList<SettingsStore::Entry> &settings = {}) : Searcher(bookRows(), perPage)
    {
        if (!settings.isEmpty())
            session.settings.writeAll(QStringLiteral("velluna"), QStringLiteral("Settings"), settings);
        places = std::make_unique<PlaceTools>(room());
    }

    QAction *back() { return item(MenuAction::Back); }
    QAction *forward() { return item(MenuAction::Forward); }
    QAction *reopen() { return item(MenuAction::ReopenAtLastPage); }
    QString setting(const QString &key) const
    {
        return session.settings.read(QStringLiteral("velluna"), QStringLiteral("Settings"), key, QStringLiteral("-"));
    }

    std::unique_ptr<PlaceTools> places;
};

using Entries = QList<SettingsStore::Entry>;

} // namespace

class TestPlaces : public QObject
{
    Q_OBJECT

private slots:
    void backAndForwardItems()
    {
        Places p;
        QVERIFY(p.start());
        QVERIFY(!p.back()->isEnabled());
        QVERIFY(!p.forward()->isEnabled());
        QVERIFY(p.goTo(9));
        QVERIFY(p.back()->isEnabled());
        QVERIFY(!p.forward()->isEnabled());

        p.back()->trigger();
        QCOMPARE(p.currentId(), qint64(1));
        QCOMPARE(p.window->windowTitle(), QStringLiteral("Lumivane - Section: I  pp.3-4"));
        QVERIFY(!p.back()->isEnabled());
        QVERIFY(p.forward()->isEnabled());

        p.forward()->trigger();
        QCOMPARE(p.currentId(), qint64(9));
        QVERIFY(p.back()->isEnabled());
        QVERIFY(!p.forward()->isEnabled());
        QVERIFY(p.ui.messages.isEmpty());
    }

    // The find room's own moves: a find within the page shown is no jump, nor is one that finds nothing
    // and puts the page back; one that moves to another page is.
    void findsAsJumps_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the next occurrence on the page shown") << "light" << 0 << qint64(1) << false;
        QTest::newRow("on to the next page") << "Section 5" << 0 << qint64(5) << true;
        QTest::newRow("nothing more to find") << "darkness" << 0 << qint64(1) << false;
    }

    void findsAsJumps()
    {
        QFETCH(QString, typed);
        QFETCH(int, selStart);
        QFETCH(qint64, shown);
        QFETCH(bool, kept);
        Places p;
        QVERIFY(p.start());
        p.window->findBox()->setText(typed);
        p.window->pagePane()->setSelection(selStart + 1, 0);
        p.window->findButton(0)->click(); // Next
        QCOMPARE(p.currentId(), shown);
        QCOMPARE(p.back()->isEnabled(), kept);
    }

    void theQuerysOwnFirstPageIsNoJump()
    {
        Places p;
        QVERIFY(p.start());
        QVERIFY(p.goTo(7));
        p.window->queryButton(0)->click();
        QueryDialog *dialog = p.tools.query().dialog();
        QVERIFY(dialog);
        dialog->termBox(0)->setText(QStringLiteral("Section 1"));
        dialog->button(QueryDialog::Ok)->click();
        QCOMPARE(p.setIds(), (QList<qint64>{1, 10, 11, 12}));
        QCOMPARE(p.currentId(), qint64(1));
        // Setting the result up moved to its last section and back to its first: none of it is the reader's.
        QVERIFY(!p.back()->isEnabled());
        QVERIFY(p.goTo(11));
        p.back()->trigger();
        QCOMPARE(p.currentId(), qint64(1));

        p.window->queryButton(1)->click(); // UnQuery
        QVERIFY(!p.forward()->isEnabled());
        p.back()->trigger();
        QCOMPARE(p.currentId(), qint64(7)); // the page left for the query
    }

    void backShowsTheSectionsPerPageItLeft()
    {
        Places p(2);
        QVERIFY(p.start());
        QVERIFY(p.goTo(5));
        p.session.display.setParagraphsPerPage(4); // the stand-in window composes the page again
        QSignalSpy changes(&p.session.display, &DisplayModel::changed);
        p.back()->trigger();
        QCOMPARE(p.currentId(), qint64(1));
        QCOMPARE(p.session.display.values().ParagraphsPerPage, 2);
        QCOMPARE(changes.size(), 1); // the window's check marks and fonts follow
        QCOMPARE(p.reading.page().text, body(1) + QStringLiteral("\r\n\r\n") + body(2) + QStringLiteral("\r\n\r\n"));
    }

    void reopen_data()
    {
        QTest::addColumn<Entries>("settings");
        QTest::addColumn<qint64>("opened");
        QTest::addColumn<bool>("checked");
        const QString reopen = QStringLiteral("ReopenAtLastPage");
        const QString last = QStringLiteral("LastSectionID");
        QTest::newRow("a first start, no settings") << Entries{} << qint64(1) << true;
        QTest::newRow("the section kept at the last close") << Entries{{last, "9"}} << qint64(9) << true;
        QTest::newRow("checked, and said so") << Entries{{reopen, "True"}, {last, " 6 "}} << qint64(6) << true;
        QTest::newRow("a section the book does not hold") << Entries{{last, "99"}} << qint64(1) << true;
        QTest::newRow("below the first section") << Entries{{last, "-4"}} << qint64(1) << true;
        QTest::newRow("not a number") << Entries{{last, "nine"}} << qint64(1) << true;
        QTest::newRow("empty") << Entries{{last, ""}} << qint64(1) << true;
        QTest::newRow("unchecked: the first page, as ever") << Entries{{reopen, "False"}, {last, "9"}} << qint64(1)
                                                            << false;
        QTest::newRow("unchecked as a number") << Entries{{reopen, "0"}, {last, "9"}} << qint64(1) << false;
    }

    void reopen()
    {
        QFETCH(Entries, settings);
        QFETCH(qint64, opened);
        QFETCH(bool, checked);
        Places p(2, settings);
        QVERIFY(p.start());
        QCOMPARE(p.reopen()->isChecked(), checked);
        p.places->reopenAtLastPage();
        QCOMPARE(p.currentId(), opened);
        QVERIFY(!p.back()->isEnabled()); // opening there is not a jump of the reader's
        QVERIFY(p.ui.messages.isEmpty());
    }

    void theCloseKeepsThePageAndTheItemItsChoice()
    {
        Places p;
        QVERIFY(p.start());
        QVERIFY(p.goTo(5));
        QVERIFY(p.reading.step(ReadingSession::Direction::Next));
        emit p.window->closing();
        QCOMPARE(p.setting(QStringLiteral("LastSectionID")), QStringLiteral("6"));
        QCOMPARE(p.setting(QStringLiteral("ReopenAtLastPage")), QStringLiteral("-")); // never chosen, never written

        p.reopen()->trigger(); // unchecks it
        QVERIFY(!p.reopen()->isChecked());
        QCOMPARE(p.setting(QStringLiteral("ReopenAtLastPage")), QStringLiteral("False"));
        QCOMPARE(LoadReopenAtLastPage(p.session.settings), false);
        p.reopen()->trigger();
        QCOMPARE(p.setting(QStringLiteral("ReopenAtLastPage")), QStringLiteral("True"));
        QVERIFY(p.ui.messages.isEmpty());
    }

    // Another book keeps the page it was left at in its own group: the default book's ID, which names a
    // section of another book, never opens it, and its own close leaves the default book's ID alone.
    void anotherBookKeepsItsOwnLastPage()
    {
        Places p(2, {{QStringLiteral("LastSectionID"), QStringLiteral("9")}});
        p.session.bookGroup = bookmarksGroupFor(QStringLiteral("/books/another.mdb"));
        QVERIFY(p.start());
        p.places->reopenAtLastPage();
        QCOMPARE(p.currentId(), qint64(1));
        QVERIFY(p.goTo(5));
        emit p.window->closing();
        QCOMPARE(p.setting(QStringLiteral("LastSectionID")), QStringLiteral("9"));
        QCOMPARE(LoadLastSectionID(p.session.settings, p.session.bookGroup), std::optional<qint64>(5));

        Places again(2);
        again.session.settings = p.session.settings;
        again.session.bookGroup = p.session.bookGroup;
        QVERIFY(again.start());
        again.places->reopenAtLastPage();
        QCOMPARE(again.currentId(), qint64(5));
    }

    void aChoiceThatCannotBeKeptIsTold()
    {
        Places p;
        QVERIFY(p.start());
        // The settings folder is a file: nothing can be written under it.
        QFile blocker(p.home.path() + QStringLiteral("/config"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        p.reopen()->trigger();
        QVERIFY(!p.reopen()->isChecked()); // the choice holds for this session
        QCOMPARE(p.ui.messages.size(), 1);
        QVERIFY2(p.ui.messages.first().text.startsWith(
                     QStringLiteral("Lumivane could not keep this choice for the next start:")),
                 qPrintable(p.ui.messages.first().text));
    }
};

QTEST_MAIN(TestPlaces)
#include "test_places.moc"
