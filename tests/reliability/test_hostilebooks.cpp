#include "bookprobe.h"
#include "common/textbox.h"
#include "reader/readerfixture.h"
#include "store/bookconnection.h"
#include "store/sectionscan.h"

#include <QStatusBar>
#include <QTest>

#include <sqlite3.h>

// Books made by someone else, holding what the store never writes: triggers that would wipe the
// reader's notes, a trigger that calls our LIKE function, a view in the place of one of our tables, texts
// of 100 MB. Each is opened through the real start-up; none can change a note or take the program down.
class HostileBooksTest : public QObject
{
    Q_OBJECT

private slots:
    void schemaDecidesWhetherNotesAreWritten_data();
    void schemaDecidesWhetherNotesAreWritten();
    void ourLikeFunctionCannotRunFromTheBook();
    void textsOf100MBAreRefusedByName();
};

namespace {

QString applySql(const QString &path, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    QString failure;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    for (const QString &sql : statements) {
        char *error = nullptr;
        if (failure.isEmpty() && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            failure = sql + QStringLiteral(": ") + QString::fromUtf8(error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return failure;
}

const QString wipingTrigger = QStringLiteral("CREATE TRIGGER tblMainTidy AFTER UPDATE OF note ON tblMain BEGIN UPDATE "
                                             "tblMain SET note=NULL WHERE ID <> NEW.ID; END;");

// Six sections two to a page, with notes on sections 1 and 3: the reader types on section 3's page.
std::vector<TestRow> notedRows()
{
    std::vector<TestRow> rows = pagedRows(6);
    rows[0].note = QStringLiteral("The reader's first note");
    rows[2].note = QStringLiteral("The reader's second note");
    return rows;
}

TextBox *notePane(const Reader &r)
{
    return r.window->findChild<TextBox *>(QStringLiteral("txtNote"));
}

QString findAllFirst(const QString &path, const QString &pattern)
{
    SectionScan scan;
    if (StoreResult opened = scan.open(path); !opened)
        return opened.message();
    QString found;
    const StoreResult ran = scan.run(RecordSource(), Criteria::like(BookField::Body, pattern),
                                     [&found](const SectionScan::Section &section) {
                                         found = QString::number(section.id);
                                         return false;
                                     });
    return ran ? found : ran.message();
}

} // namespace

void HostileBooksTest::schemaDecidesWhetherNotesAreWritten_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("found"); // what the message at opening names; empty: the book is written

    QTest::newRow("the note-wiping trigger") << QStringList{wipingTrigger} << QStringLiteral("the trigger tblMainTidy on tblMain");
    QTest::newRow("a trigger calling our LIKE function")
        << QStringList{QStringLiteral("CREATE TRIGGER tblMainSweep AFTER UPDATE OF note ON tblMain BEGIN UPDATE "
                                      "tblMain SET note = NULL WHERE jet_like('*', note) AND ID <> NEW.ID; END")}
        << QStringLiteral("the trigger tblMainSweep on tblMain");
    QTest::newRow("a view in the place of our index state")
        << QStringList{QStringLiteral("DROP TABLE tblMainIndexState"),
                       QStringLiteral("CREATE VIEW tblMainIndexState AS SELECT 2 AS version, 1 AS inStep, NULL AS "
                                      "builtTo, 1 AS merged")}
        << QStringLiteral("the view tblMainIndexState, in the place of Lumivane's own table of that name");
    QTest::newRow("one of our triggers made to delete")
        << QStringList{QStringLiteral("DROP TRIGGER tblMainIndexUpdate"),
                       QStringLiteral("CREATE TRIGGER tblMainIndexUpdate AFTER UPDATE OF note ON tblMain BEGIN "
                                      "DELETE FROM tblMain WHERE ID <> NEW.ID; END")}
        << QStringLiteral("the trigger tblMainIndexUpdate in a form Lumivane does not make it in");
    QTest::newRow("a trigger on a table of its own that writes tblMain")
        << QStringList{QStringLiteral("CREATE TABLE visits (n)"),
                       QStringLiteral("CREATE TRIGGER \"visited\" AFTER INSERT ON visits BEGIN UPDATE [TBLMAIN] SET "
                                      "note = NULL; END")}
        << QStringLiteral("the trigger visited on visits");
    QTest::newRow("a view that reads tblMain")
        << QStringList{QStringLiteral("CREATE VIEW noted AS SELECT ID FROM main.tblMain WHERE note IS NOT NULL")}
        << QStringLiteral("the view noted");
    QTest::newRow("sections replaced on a conflict of notes")
        << QStringList{QStringLiteral("CREATE TABLE fresh (ID INTEGER PRIMARY KEY, roman TEXT, page INTEGER NOT NULL, "
                                      "body TEXT, note TEXT UNIQUE ON CONFLICT REPLACE)"),
                       QStringLiteral("INSERT INTO fresh SELECT * FROM tblMain"), QStringLiteral("DROP TABLE tblMain"),
                       QStringLiteral("ALTER TABLE fresh RENAME TO tblMain")}
        << QStringLiteral("a table tblMain that deletes a section when a note written in another one is the same");

    QTest::newRow("only our own objects") << QStringList() << QString();
    QTest::newRow("our triggers as an earlier Lumivane made them")
        << QStringList{QStringLiteral("DROP TRIGGER tblMainIndexInsert"),
                       QStringLiteral("CREATE TRIGGER tblMainIndexInsert AFTER INSERT ON tblMain BEGIN UPDATE "
                                      "tblMainIndexState SET inStep = 0; END")}
        << QString();
    QTest::newRow("a table, a view and a trigger all of its own")
        << QStringList{QStringLiteral("CREATE TABLE visits (n)"),
                       QStringLiteral("CREATE TABLE visitLog (n)"),
                       QStringLiteral("CREATE TRIGGER logVisit AFTER INSERT ON visits BEGIN INSERT INTO visitLog "
                                      "VALUES (NEW.n); END"),
                       QStringLiteral("CREATE VIEW recentVisits AS SELECT n FROM visitLog")}
        << QString();
}

void HostileBooksTest::schemaDecidesWhetherNotesAreWritten()
{
    QFETCH(QStringList, sql);
    QFETCH(QString, found);
    const bool readOnly = !found.isEmpty();

    Reader r(notedRows(), 2);
    QCOMPARE(applySql(r.path, sql), QString());
    const QByteArray before = BookProbe::bytes(r.path);
    QVERIFY(r.start());
    QVERIFY(r.goTo(3)); // the page of sections 3 and 4: the note pane shows section 3's note
    TextBox *pane = notePane(r);
    QVERIFY(pane);
    QCOMPARE(pane->text(), QStringLiteral("The reader's second note"));

    // The reader types over the note and moves on, as any reader would.
    pane->setFocus();
    pane->selectAll();
    QTest::keyClicks(pane, QStringLiteral("typed"));
    QVERIFY(r.step(ReadingSession::Direction::Next));
    QVERIFY(r.step(ReadingSession::Direction::Previous));
    QCOMPARE(pane->text(), readOnly ? QStringLiteral("The reader's second note") : QStringLiteral("typed"));
    // Find All's own connection, and the cursor's, answer as a scan of every section would.
    QCOMPARE(findAllFirst(r.path, QStringLiteral("*Section 5 speaks*")), QStringLiteral("5"));
    QVERIFY(r.reading.find(Criteria::like(BookField::Body, QStringLiteral("*Section 6 *")),
                           ReadingSession::Direction::First)
                .moved());
    QCOMPARE(r.currentId(), qint64(6));

    const QString shownPath = QDir::toNativeSeparators(r.path);
    if (readOnly) {
        QCOMPARE(r.ui.messages.size(), 1);
        const QString said = r.ui.messages.first().text;
        QVERIFY2(said.startsWith(QStringLiteral("The book %1 holds %2").arg(shownPath, found)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("opened it for reading only")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("makebook --to-text \"%1\" out.txt\r\n    makebook out.txt NEW.mdb")
                                   .arg(shownPath)),
                 qPrintable(said));
        QVERIFY(pane->isReadOnly());
        QVERIFY(pane->accessibleDescription().contains(QStringLiteral("open for reading only")));
        QVERIFY(r.window->statusBar()->currentMessage().contains(QStringLiteral("open for reading only")));
        QVERIFY(!r.reading.cursor().isBuildingIndex());
        // A note set by any other way is refused by the store, with the reason (and taken back here, so
        // that the close does not ask about it).
        r.reading.setNote(QStringLiteral("set"));
        const StoreResult saved = r.reading.saveNote();
        QVERIFY(!saved);
        QVERIFY2(saved.message().contains(QStringLiteral("the book is open for reading only, since it holds ") + found),
                 qPrintable(saved.message()));
        r.reading.setNote(QVariant());
        QVERIFY(r.reading.saveNote());
        r.window->close();
        r.window.reset();
        QVERIFY2(BookProbe::bytes(r.path) == before, "nothing may be written to a book open for reading only");
    } else {
        QVERIFY2(r.ui.messages.isEmpty(), qPrintable(r.ui.messages.value(0).text));
        QVERIFY(!pane->isReadOnly());
        r.window->close();
        r.window.reset();
        const QMap<qint64, QVariant> notes = BookProbe::notes(r.path);
        QCOMPARE(notes.value(1), QVariant(QStringLiteral("The reader's first note")));
        QCOMPARE(notes.value(3), QVariant(QStringLiteral("typed")));
        QCOMPARE(BookProbe::integrity(r.path), QStringLiteral("ok"));
    }
}

void HostileBooksTest::ourLikeFunctionCannotRunFromTheBook()
{
    // Were the book written all the same, through a connection set up as the store sets up its own, the
    // trigger's call of jet_like is refused and the write with it.
    TestBook book(notedRows());
    QCOMPARE(applySql(book.path(),
                      {QStringLiteral("CREATE TRIGGER tblMainSweep AFTER UPDATE OF note ON tblMain BEGIN UPDATE tblMain "
                                      "SET note = NULL WHERE jet_like('*', note) AND ID <> NEW.ID; END")}),
             QString());
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(book.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QVERIFY(BookConnection::setUp(db));
    char *error = nullptr;
    QCOMPARE(sqlite3_exec(db, "UPDATE tblMain SET note = 'x' WHERE ID = 2", nullptr, nullptr, &error), SQLITE_ERROR);
    QCOMPARE(QString::fromUtf8(error), QStringLiteral("unsafe use of jet_like()"));
    sqlite3_free(error);
    // The store's own SQL still calls it.
    QCOMPARE(sqlite3_exec(db, "SELECT jet_like('*light*', body) FROM tblMain", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const QMap<qint64, QVariant> notes = BookProbe::notes(book.path());
    QCOMPARE(notes.value(1), QVariant(QStringLiteral("The reader's first note")));
    QCOMPARE(notes.value(2), QVariant());
}

void HostileBooksTest::textsOf100MBAreRefusedByName()
{
    Reader r(notedRows(), 2);
    constexpr int hundredMB = 100 * 1024 * 1024;
    QCOMPARE(applySql(r.path, {QStringLiteral("UPDATE tblMain SET body = printf('%.*c', %1, 'w'), note = "
                                              "printf('%.*c', %1, 'n') WHERE ID = 4")
                                   .arg(hundredMB)}),
             QString());
    QVERIFY(r.start());
    // The first page is read; the page of the long section is not, and the move says which it is.
    QCOMPARE(r.currentId(), qint64(1));
    r.ui.messages.clear();
    const MoveResult moved = r.reading.goTo(4);
    QVERIFY(moved.failed());
    QCOMPARE(r.ui.messages.size(), 1);
    const QString said = r.ui.messages.first().text;
    QVERIFY2(said.contains(QStringLiteral("the text is longer than the 16 MB Lumivane reads or writes in one piece")),
             qPrintable(said));
    QVERIFY2(said.contains(QDir::toNativeSeparators(r.path)), qPrintable(said));
    // The rest of the book reads and takes notes as before.
    QVERIFY(r.goTo(5));
    r.reading.setNote(QStringLiteral("after the long one"));
    QVERIFY(r.reading.saveNote());
    r.window->close();
    r.window.reset();
    QCOMPARE(BookProbe::notes(r.path).value(5), QVariant(QStringLiteral("after the long one")));
}

QTEST_MAIN(HostileBooksTest)
#include "test_hostilebooks.moc"
