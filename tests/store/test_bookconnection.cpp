/*
 * Drives BookConnection against real files in temporary folders and checks what it opens, what it
 * refuses and with which exact message. The fixture helpers write raw bytes or run SQL through
 * plain SQLite, so the class under test has no hand in making its own input. The refusal test
 * compares the file byte for byte before and after, because a refused file must stay untouched.
 * The last test runs SQL through the opened handle to check the jet_like function and the JETTEXT
 * collation in a UTF-8 and a UTF-16 book. Qt Test runs a slot ending in _data first, then the slot
 * of the plain name once for each row.
 */
#include "store/bookconnection.h"
#include "store/bookschema.h"
#include "support/testbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// Test data columns travel through QVariant, so the enum has to be known to the meta-type system
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(BookFileFormat)

namespace {
// Writes a file with the given bytes, or an SQLite database made by the given SQL when `sql` is set.
bool writeFixture(const QString &path, const QByteArray &bytes, const char *sql)
{
    // A null `sql` picks the raw bytes; the two ways never mix, so `bytes` is ignored when SQL is
    // given.
    if (sql) {
        sqlite3 *db = nullptr;
        const bool made = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                          && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        // Closed on failure as well, since sqlite3_open usually hands back a handle even when it
        // fails; closing a null handle does nothing.
        sqlite3_close(db);
        return made;
    }
    QFile file(path);
    // A short write counts as failure. With no bytes at all, write returns 0, which equals the
    // size, so an empty file is made and reported as a success.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty array, so a comparison of two results
    // says nothing about whether the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray accessHeader(const char *signature)
{
    // The length 4 is given because the bytes contain zeros: without it the array would end at the
    // first one and come out empty.
    QByteArray header("\x00\x01\x00\x00", 4);
    header += signature;
    // Fills up to 2048 bytes in total. For "Standard Jet DB" that is 4 + 15 = 19 bytes so far, so
    // 2029 zeros follow.
    header += QByteArray(2048 - header.size(), '\0');
    return header;
}

// One row of a one-statement query on an open connection, as text (or "NULL"), or the error message.
QString queryText(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    QString answer;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        // The message is copied out before sqlite3_finalize, as a later call on the connection may
        // replace the text behind sqlite3_errmsg.
        answer = QString::fromUtf8(sqlite3_errmsg(db));
    } else if (const int step = sqlite3_step(statement); step == SQLITE_ROW) {
        const auto *text = sqlite3_column_text(statement, 0);
        // SQLite returns a null pointer for an SQL NULL, which would otherwise look the same as an
        // empty string.
        answer = text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QStringLiteral("NULL");
    } else {
        // Errors raised while the statement runs arrive here, such as a function refusing its
        // argument; so does a statement that ends without a row.
        answer = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // Also reached after a failed prepare, where the statement is still null and finalizing it
    // does nothing.
    sqlite3_finalize(statement);
    return answer;
}
}

class TestBookConnection : public QObject
{
    Q_OBJECT

private slots:
    void opensBook();
    void refusesWhatIsNotABook_data();
    void refusesWhatIsNotABook();
    void refusesMissingFileWithoutCreatingIt();
    void refusesFolder();
    void acceptsNamesInAnyLetterCase();
    void createEmptyNeverOverwrites();
    void functions_data();
    void functions();
};

void TestBookConnection::opensBook()
{
    // Each row gives ID, roman, page and body; the note is left out.
    TestBook book({{1, "I", 1, "First"}, {2, "II", 1, "Second"}});
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));

    BookConnection connection;
    const StoreResult opened = connection.open(book.path());
    QVERIFY2(opened, qPrintable(opened.message()));
    QVERIFY(connection.isOpen());
    QCOMPARE(connection.path(), book.path());
    QCOMPARE(BookConnection::fileFormat(book.path()), BookFileFormat::SQLite);
    // A note write is on the disk when it returns, and the journal is the ordinary rollback journal.
    QCOMPARE(queryText(connection.handle(), "PRAGMA synchronous"), QStringLiteral("2"));
    QCOMPARE(queryText(connection.handle(), "PRAGMA journal_mode"), QStringLiteral("delete"));

    connection.close();
    QVERIFY(!connection.isOpen());
}

void TestBookConnection::refusesWhatIsNotABook_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("sql"); // when set, the file is an SQLite database made by it
    QTest::addColumn<BookFileFormat>("format");
    QTest::addColumn<QString>("message"); // %1: the path

    // An empty `sql` column sends the row down the raw bytes way of writeFixture; the rows with
    // SQL put the same empty array in the `bytes` column.
    const QByteArray none;
    QTest::newRow("text file") << QByteArray("Velluna, the book of hours, in plain text.\n") << none
                               << BookFileFormat::Other
                               << "The file %1 is not a Lumivane book: it is not an SQLite database.";
    // Starts like the SQLite header but stops after 6 of its 16 bytes, so a matching beginning
    // must not be enough.
    QTest::newRow("short file") << QByteArray("SQLite") << none << BookFileFormat::Other
                                << "The file %1 is not a Lumivane book: it is not an SQLite database.";
    QTest::newRow("empty file") << QByteArray() << none << BookFileFormat::Empty
                                << "The file %1 is not a Lumivane book: it is empty.";
    QTest::newRow("Jet file") << accessHeader("Standard Jet DB") << none << BookFileFormat::Jet
                              << "The file %1 is a Microsoft Access book file (Jet format), not a Lumivane "
                                 "book: it has to be converted before Lumivane can read it.";
    QTest::newRow("ACE file") << accessHeader("Standard ACE DB") << none << BookFileFormat::Ace
                              << "The file %1 is a Microsoft Access book file (ACE format), not a Lumivane "
                                 "book: it has to be converted before Lumivane can read it.";
    // The explicit length 16 keeps the zero byte that ends the header. The format is told from the
    // header alone and so reads SQLite, while opening goes further and fails with the engine's own
    // words, "file is not a database".
    QTest::newRow("SQLite header, then garbage")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f') << none << BookFileFormat::SQLite
        << "The file %1 is not a Lumivane book: file is not a database.";
    QTest::newRow("no tblMain") << none << QByteArray("CREATE TABLE tblOther (ID INTEGER PRIMARY KEY)")
                                << BookFileFormat::SQLite
                                << "The file %1 is not a Lumivane book: it has no table tblMain.";
    // The view offers all five expected columns, so only its being a view and not a table can
    // cause the refusal.
    QTest::newRow("tblMain is a view")
        << none << QByteArray("CREATE TABLE t (ID, roman, page, body, note); CREATE VIEW tblMain AS SELECT * FROM t")
        << BookFileFormat::SQLite << "The file %1 is not a Lumivane book: it has no table tblMain.";
    // This row and the next two fix how missing fields are listed: one gives "field note", two
    // give "fields body and note", four give "fields roman, page, body and note", in that order
    // and not alphabetically.
    QTest::newRow("no note") << none
                             << QByteArray("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, roman TEXT, page INTEGER, body TEXT)")
                             << BookFileFormat::SQLite
                             << "The file %1 is not a Lumivane book: its table tblMain has no field note.";
    QTest::newRow("no body, no note")
        << none << QByteArray("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, roman TEXT, page INTEGER)")
        << BookFileFormat::SQLite
        << "The file %1 is not a Lumivane book: its table tblMain has no fields body and note.";
    QTest::newRow("only ID") << none << QByteArray("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY)")
                             << BookFileFormat::SQLite
                             << "The file %1 is not a Lumivane book: its table tblMain has no fields roman, "
                                "page, body and note.";
}

void TestBookConnection::refusesWhatIsNotABook()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, sql);
    QFETCH(BookFileFormat, format);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("velluna.mdb"));
    QVERIFY(writeFixture(path, bytes, sql.isEmpty() ? nullptr : sql.constData()));
    // Taken before the first call on BookConnection, so that a change made by fileFormat or by
    // open shows up below.
    const QByteArray before = contentsOf(path);

    QCOMPARE(BookConnection::fileFormat(path), format);
    BookConnection connection;
    const StoreResult opened = connection.open(path);
    QVERIFY(!opened);
    QCOMPARE(opened.message(), message.arg(path));
    QVERIFY(!connection.isOpen());
    // Closing a connection that never opened must be harmless and must not write to the file
    // either, which is why the contents are compared after it.
    connection.close();
    QCOMPARE(contentsOf(path), before);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void TestBookConnection::refusesMissingFileWithoutCreatingIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velluna.mdb"));

    BookConnection connection;
    const StoreResult opened = connection.open(path);
    QVERIFY(!opened);
    QCOMPARE(opened.message(), QStringLiteral("The file %1 does not exist.").arg(path));
    // A plain sqlite3_open asks for a missing file to be created, so a mistyped path could leave
    // an empty book behind; the refusal must leave the folder as it was.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(BookConnection::fileFormat(path), BookFileFormat::Missing);
}

void TestBookConnection::refusesFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velluna.mdb"));
    // The folder bears a book's file name, so the refusal has to come from what the path is and
    // not from how it is called.
    QVERIFY(QDir().mkdir(path));

    BookConnection connection;
    const StoreResult opened = connection.open(path);
    QVERIFY(!opened);
    QCOMPARE(opened.message(), QStringLiteral("The path %1 is a folder, not a Lumivane book file.").arg(path));
    QCOMPARE(BookConnection::fileFormat(path), BookFileFormat::Folder);
}

void TestBookConnection::acceptsNamesInAnyLetterCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velluna.mdb"));
    // Table and field names differ in case from the ones asked for, and Page carries an extra NOT
    // NULL. SQLite compares identifiers without regard to ASCII case, so the check on opening must
    // do the same.
    QVERIFY(writeFixture(path, {},
                         "CREATE TABLE TBLMAIN (id INTEGER PRIMARY KEY, ROMAN TEXT, Page INTEGER NOT NULL, "
                         "BODY TEXT, Note TEXT); INSERT INTO TBLMAIN VALUES (1, 'I', 1, 'x', NULL)"));

    BookConnection connection;
    const StoreResult opened = connection.open(path);
    QVERIFY2(opened, qPrintable(opened.message()));
    QCOMPARE(queryText(connection.handle(), "SELECT body FROM tblMain WHERE ID = 1"), QStringLiteral("x"));
}

void TestBookConnection::createEmptyNeverOverwrites()
{
    TestBook book({{1, "I", 1, "kept"}});
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    const QByteArray before = contentsOf(book.path());

    // The file already exists, so the call must fail, name the path in its message and leave the
    // bytes alone.
    const StoreResult created = BookConnection::createEmpty(book.path());
    QVERIFY(!created);
    QVERIFY(created.message().contains(book.path()));
    QCOMPARE(contentsOf(book.path()), before);

    const QString fresh = book.folder() + QStringLiteral("/fresh.mdb");
    const StoreResult made = BookConnection::createEmpty(fresh);
    QVERIFY2(made, qPrintable(made.message()));
    BookConnection connection;
    // The new file has to pass the same checks as any other book, so createEmpty and open must
    // agree on the schema; the count of 0 then shows that the table is there without rows.
    QVERIFY(connection.open(fresh));
    QCOMPARE(queryText(connection.handle(), "SELECT count(*) FROM tblMain"), QStringLiteral("0"));
}

void TestBookConnection::functions_data()
{
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("expected");

    struct Case
    {
        const char *name;
        const char *sql;
        const char *expected;
    };
    const Case rows[] = {
        {"like, match", "SELECT jet_like('*B*', 'abc')", "1"},
        {"like, no match", "SELECT jet_like('*x*', 'abc')", "0"},
        {"like, accents", "SELECT jet_like('CAF\u00c9', 'caf\u00e9')", "1"},
        {"like, null text", "SELECT jet_like('*', NULL)", "NULL"},
        {"like, number as text", "SELECT jet_like('1#', 12)", "1"},
        {"like, malformed", "SELECT jet_like('[abc', 'abc')", "The pattern [abc has a '[' that is never closed."},
        {"like, pattern reused over rows",
         "SELECT sum(jet_like('*\u00e9*', x)) FROM (SELECT '\u00c9t\u00e9' AS x UNION ALL SELECT 'b' "
         "UNION ALL SELECT '\u00c9')",
         "2"},
        {"collation, case", "SELECT 'LOVE' = 'love' COLLATE JETTEXT", "1"},
        {"collation, accents", "SELECT '\u00c9LAN' = '\u00e9lan' COLLATE JETTEXT", "1"},
        {"collation, accent is not plain", "SELECT 'elan' = '\u00e9lan' COLLATE JETTEXT", "0"},
        {"collation, order", "SELECT 'abc' < 'ABD' COLLATE JETTEXT", "1"},
        {"collation, prefix first", "SELECT 'ab' < 'AB ' COLLATE JETTEXT", "1"},
    };
    // Each book keeps its text in one encoding, and the engine calls the entry for that encoding.
    for (bool utf16 : {false, true}) {
        // The twelve cases run once per encoding, which makes 24 rows; the prefix keeps their
        // names distinct.
        for (const Case &row : rows) {
            QTest::addRow("%s, %s", utf16 ? "UTF-16 book" : "UTF-8 book", row.name)
                << utf16 << QByteArray(row.sql) << QString::fromUtf8(row.expected);
        }
    }
}

void TestBookConnection::functions()
{
    QFETCH(bool, utf16);
    QFETCH(QByteArray, sql);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velluna.mdb"));
    // The encoding has to be set before the first table is created, because SQLite fixes it at
    // that point and ignores a later change.
    const QByteArray schema = QByteArray(utf16 ? "PRAGMA encoding = 'UTF-16le'; " : "") + BookSchema::createTable;
    QVERIFY(writeFixture(path, {}, schema.constData()));
    BookConnection connection;
    QVERIFY(connection.open(path));
    QCOMPARE(queryText(connection.handle(), "PRAGMA encoding"),
             utf16 ? QStringLiteral("UTF-16le") : QStringLiteral("UTF-8"));
    QCOMPARE(queryText(connection.handle(), sql.constData()), expected);
}

QTEST_GUILESS_MAIN(TestBookConnection)
#include "test_bookconnection.moc"
