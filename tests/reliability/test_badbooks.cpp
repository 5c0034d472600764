#include "common/textbox.h"
#include "bookprobe.h"
#include "reader/readerfixture.h"
#include "store/bookconnection.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sqlite3.h>

// Book files no one should have to open: cut short, random, the wrong table, the wrong kinds of value,
// empty. Each is refused with a message naming it or served without a crash, and none is written to.
class BadBooksTest : public QObject
{
    Q_OBJECT

private slots:
    void badBookIsServedOrRefused_data();
    void badBookIsServedOrRefused();
};

namespace {

// A book built by SQL of the test's own, for files the store would never make.
QByteArray bookFromSql(const QStringList &statements)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.mdb"));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    for (const QString &sql : statements) {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qWarning("fixture SQL failed: %s: %s", qPrintable(sql), error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return BookProbe::bytes(path);
}

const QString standardTable = QStringLiteral(
    "CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, roman TEXT, page INTEGER NOT NULL, body TEXT, note TEXT)");
const QString looseTable = QStringLiteral("CREATE TABLE tblMain (ID, roman, page, body, note)");

QString rowsSql(int count)
{
    QStringList rows;
    for (int n = 1; n <= count; ++n)
        rows << QStringLiteral("(%1, 'N%1', %2, 'Section %1 of a longer book, %3', NULL)")
                    .arg(n)
                    .arg(3 + n / 3)
                    .arg(QString(200, u'w'));
    return QStringLiteral("INSERT INTO tblMain VALUES ") + rows.join(u',');
}

QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

void BadBooksTest::badBookIsServedOrRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = bookFromSql({standardTable, rowsSql(120)});
    // A fixed seed, so that every run tests the same books; set LUMIVANE_BADBOOK_SEED to try others by hand.
    const quint32 seed = qEnvironmentVariableIsSet("LUMIVANE_BADBOOK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("LUMIVANE_BADBOOK_SEED"))
                             : 20261226u;
    qInfo("LUMIVANE_BADBOOK_SEED=%u, good book %lld bytes", seed, qint64(good.size()));
    QRandomGenerator random(seed);

    for (qsizetype length : {qsizetype(1), qsizetype(15), qsizetype(16), qsizetype(99), qsizetype(100),
                             qsizetype(4095), qsizetype(4096), qsizetype(4097)})
        QTest::addRow("truncated to %lld", qint64(length)) << good.left(length);
    for (int i = 0; i < 12; ++i) {
        const qsizetype length = random.bounded(qsizetype(17), good.size() - 1);
        QTest::addRow("truncated at random to %lld", qint64(length)) << good.left(length);
    }
    for (int i = 0; i < 4; ++i)
        QTest::addRow("random bytes %d", i) << randomBytes(random, 1 + random.bounded(20000));
    for (int i = 0; i < 6; ++i) {
        // A true header over random pages gets past the first look and into the engine.
        QTest::addRow("random pages under a true header %d", i) << good.left(100) + randomBytes(random, good.size() - 100);
    }
    for (int i = 0; i < 6; ++i) {
        QByteArray flipped = good;
        for (int j = 0; j < 20; ++j)
            flipped[random.bounded(flipped.size())] = char(random.bounded(256));
        QTest::addRow("twenty bytes changed %d", i) << flipped;
    }

    QTest::newRow("no table tblMain") << bookFromSql({QStringLiteral("CREATE TABLE other (ID INTEGER)")});
    QTest::newRow("tblMain without note") << bookFromSql(
        {QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, roman TEXT, page INTEGER, body TEXT)"),
         QStringLiteral("INSERT INTO tblMain VALUES (1, 'I', 3, 'x')")});
    QTest::newRow("tblMain is a view") << bookFromSql(
        {QStringLiteral("CREATE TABLE t (ID, roman, page, body, note)"),
         QStringLiteral("INSERT INTO t VALUES (1, 'I', 3, 'x', NULL)"),
         QStringLiteral("CREATE VIEW tblMain AS SELECT * FROM t")});
    QTest::newRow("no records") << bookFromSql({standardTable});
    QTest::newRow("one record") << bookFromSql({standardTable, QStringLiteral("INSERT INTO tblMain VALUES (1, 'I', 3, 'One.', NULL)")});
    QTest::newRow("text in page") << bookFromSql(
        {looseTable, QStringLiteral("INSERT INTO tblMain VALUES (1, 'I', 'three', 'x', NULL), (2, 'II', 4, 'y', NULL)")});
    QTest::newRow("Null page") << bookFromSql(
        {looseTable, QStringLiteral("INSERT INTO tblMain VALUES (1, 'I', NULL, 'x', NULL), (2, 'II', 4, 'y', NULL)")});
    QTest::newRow("negative and huge IDs") << bookFromSql(
        {standardTable, QStringLiteral("INSERT INTO tblMain VALUES (-5, 'I', 3, 'x', NULL), (9000000000000, 'II', 4, "
                                       "'y', NULL), (40000, 'III', 5, 'z', NULL)")});
    QTest::newRow("text IDs") << bookFromSql(
        {looseTable, QStringLiteral("INSERT INTO tblMain VALUES ('one', 'I', 3, 'x', NULL), (2, 'II', 4, 'y', NULL)")});
    QTest::newRow("pages out of range and going back") << bookFromSql(
        {standardTable, QStringLiteral("INSERT INTO tblMain VALUES (1, 'I', 99999, 'x', NULL), (2, 'II', -7, 'y', "
                                       "NULL), (3, 'III', 0, 'z', NULL)")});
    QTest::newRow("blobs and numbers in the texts") << bookFromSql(
        {looseTable, QStringLiteral("INSERT INTO tblMain VALUES (1, 12, 3, x'00ff00fe', 3.5), (2, NULL, 4, NULL, x'c3')")});
}

void BadBooksTest::badBookIsServedOrRefused()
{
    QFETCH(QByteArray, bytes);
    // What the file holds before the reader sees it, looked at in a copy so that looking changes nothing.
    QTemporaryDir look;
    const QString copy = look.filePath(QStringLiteral("copy.mdb"));
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const QString soundBefore = BookProbe::integrity(copy);
    const QString rowsBefore = BookProbe::rows(copy);

    Reader r(pagedRows(2));
    QFile file(r.path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const bool served = r.start();
    if (!served) {
        QVERIFY(!r.ui.messages.isEmpty());
        QVERIFY2(r.ui.messages.first().text.contains(QDir::toNativeSeparators(r.path)),
                 qPrintable(r.ui.messages.first().text));
        r.window.reset();
        QVERIFY2(BookProbe::bytes(r.path) == bytes, "a file refused as a book must never be written");
    } else {
        QVERIFY2(soundBefore == QLatin1String("ok"), qPrintable("a damaged book was served: " + soundBefore));
        // Walk the whole book both ways; a section that cannot be read must be named, not crash.
        using Direction = ReadingSession::Direction;
        const RecordCursor &cursor = r.reading.cursor();
        for (MoveResult moved = r.reading.step(Direction::First); moved && !cursor.eof(); moved = r.reading.step(Direction::Next))
            QVERIFY(!r.window->windowTitle().isEmpty());
        for (MoveResult moved = r.reading.step(Direction::Last); moved && !cursor.bof(); moved = r.reading.step(Direction::Previous))
            QVERIFY(!r.window->windowTitle().isEmpty());
        for (const Message &message : r.ui.messages)
            QVERIFY2(message.text.contains(QDir::toNativeSeparators(r.path)), qPrintable(message.text));
        r.window->close();
        r.window.reset();
        // A good book may gain what the store keeps beside the sections; the sections stay as they were.
        QCOMPARE(BookProbe::rows(r.path), rowsBefore);
        QCOMPARE(BookProbe::integrity(r.path), QStringLiteral("ok"));
        // The search index may still be building in the background, a chunk's journal beside the book: the
        // session lets the book go (the build stops, its chunk rolled back) before the journal is looked for.
        r.reading.adoptConnection(BookConnection());
    }
    QVERIFY(!QFileInfo::exists(r.path + QStringLiteral("-journal")));
}

QTEST_MAIN(BadBooksTest)
#include "test_badbooks.moc"
