#include "store/bookconnection.h"
#include "store/recordcursor.h"
#include "support/testbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <optional>

// A book new to this place opens on its header and schema, and is read through to be checked on a
// thread of its own while its first page is shown. A note written meanwhile waits for the verdict; a
// book found unsound is closed with the refusal that names it, and nothing is ever written to it.
class TestBookCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unsoundCopyIsRefusedAndNeverWritten_data();
    void unsoundCopyIsRefusedAndNeverWritten();
    void noteTypedDuringTheCheckReachesTheBookAfterIt_data();
    void noteTypedDuringTheCheckReachesTheBookAfterIt();
    void aHeldCheckBeginsOnceReleased_data();
    void aHeldCheckBeginsOnceReleased();

private:
    std::optional<QTemporaryDir> m_state;
};

namespace {

// Bounds a wait for the check's thread; the outcome never depends on how long it takes.
constexpr int verdictTimeoutMs = 60000;

// Sections long enough that the book has pages well away from its header, schema and first sections.
std::vector<TestRow> longRows(int count)
{
    std::vector<TestRow> rows = TestBook::generatedRows(count);
    for (TestRow &row : rows)
        row.body = row.body.toString() + QLatin1Char(' ') + QString(2000, u'w');
    return rows;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QString noteOf(const QString &path, qint64 id)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    QString note;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT note FROM tblMain WHERE ID = ?", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, id);
        if (sqlite3_step(statement) == SQLITE_ROW)
            note = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return note;
}

enum class Damage { LastPagesOverwritten, PageNoWholeNumber };

// The book copied whole to `place`, so that it is new here; empty when it cannot be.
QString soundCopy(const TestBook &book, const QTemporaryDir &place)
{
    const QString copy = place.filePath(QStringLiteral("velluna.mdb"));
    return QFile::copy(book.path(), copy) ? copy : QString();
}

// The book as it was made, then damaged, copied to a folder the program has never seen.
QString unsoundCopy(const TestBook &book, Damage damage, const QTemporaryDir &place)
{
    const QString copy = place.filePath(QStringLiteral("velluna.mdb"));
    if (damage == Damage::PageNoWholeNumber && !runSql(book.path(), "UPDATE tblMain SET page = 'three' WHERE ID = 300"))
        return {};
    if (!QFile::copy(book.path(), copy))
        return {};
    if (damage == Damage::LastPagesOverwritten) {
        // The last pages hold what the book's last write put there (the search index); the open and the
        // first page never read them.
        QFile file(copy);
        const qint64 page = 32768;
        if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size() - 2 * page)
            || file.write(QByteArray(int(page), '\x5a')) != page)
            return {};
    }
    return copy;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

void TestBookCheck::init()
{
    m_state.emplace();
    QVERIFY(m_state->isValid());
    qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
}

void TestBookCheck::unsoundCopyIsRefusedAndNeverWritten_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("noteMeanwhile"); // a note written before the verdict came, or none
    QTest::newRow("pages overwritten, a note meanwhile") << Damage::LastPagesOverwritten << "it is damaged" << true;
    QTest::newRow("pages overwritten, no note") << Damage::LastPagesOverwritten << "it is damaged" << false;
    QTest::newRow("a page no whole number, a note meanwhile") << Damage::PageNoWholeNumber << "whole numbers" << true;
    QTest::newRow("a page no whole number, no note") << Damage::PageNoWholeNumber << "whole numbers" << false;
}

void TestBookCheck::unsoundCopyIsRefusedAndNeverWritten()
{
    QFETCH(Damage, damage);
    QFETCH(QString, says);
    QFETCH(bool, noteMeanwhile);
    TestBook book(longRows(300));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QTemporaryDir place;
    const QString copy = unsoundCopy(book, damage, place);
    QVERIFY(!copy.isEmpty());
    const QByteArray before = contentsOf(copy);

    RecordCursor cursor;
    QSignalSpy refused(&cursor, &RecordCursor::bookRefused);
    QSignalSpy failed(&cursor, &RecordCursor::noteWriteFailed);
    cursor.setDatabaseName(copy);
    QVERIFY(cursor.refresh());
    QVERIFY(cursor.isCheckingBook());
    QCOMPARE(cursor.field(BookField::Id).toLongLong(), 1);
    if (noteMeanwhile) {
        cursor.editNote(QStringLiteral("Typed while the book was checked."));
        QVERIFY(!cursor.update());
        QCOMPARE(failed.count(), 1);
        QVERIFY(cursor.hasPendingEdit());
    } else {
        QVERIFY(refused.wait(verdictTimeoutMs));
    }
    QCOMPARE(refused.count(), 1);
    const QString message = refused.first().first().toString();
    QVERIFY2(message.contains(QDir::toNativeSeparators(copy)) && message.contains(says), qPrintable(message));
    QVERIFY(!cursor.isOpen());
    QVERIFY(!cursor.isCheckingBook());
    QVERIFY(!cursor.isBuildingIndex());

    QVERIFY(contentsOf(copy) == before);
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-journal")));
    // Never found sound, so the next open reads it through again and refuses it there and then.
    BookConnection again;
    const StoreResult reopened = again.open(copy);
    QVERIFY(!reopened);
    QVERIFY2(reopened.message().contains(says), qPrintable(reopened.message()));
}

void TestBookCheck::noteTypedDuringTheCheckReachesTheBookAfterIt_data()
{
    QTest::addColumn<bool>("verdictFirst"); // the check's verdict came through the event loop before the write
    QTest::newRow("written while the check runs") << false;
    QTest::newRow("written once the check has ended") << true;
}

void TestBookCheck::noteTypedDuringTheCheckReachesTheBookAfterIt()
{
    QFETCH(bool, verdictFirst);
    TestBook book(longRows(300));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QTemporaryDir place;
    const QString copy = soundCopy(book, place);
    QVERIFY(!copy.isEmpty());

    RecordCursor cursor;
    QSignalSpy refused(&cursor, &RecordCursor::bookRefused);
    cursor.setDatabaseName(copy);
    QVERIFY(cursor.refresh());
    QVERIFY(cursor.isCheckingBook());
    QVERIFY(cursor.setBookmark(Bookmark{7}));
    cursor.editNote(QStringLiteral("Typed while the book was checked."));
    QVERIFY(cursor.hasPendingEdit());
    if (verdictFirst)
        QTRY_VERIFY_WITH_TIMEOUT(!cursor.isCheckingBook(), verdictTimeoutMs);
    QVERIFY(cursor.update());
    QVERIFY(!cursor.isCheckingBook());
    QVERIFY(!cursor.hasPendingEdit());
    QCOMPARE(refused.count(), 0);
    QCOMPARE(noteOf(copy, 7), QStringLiteral("Typed while the book was checked."));

    // Found sound, and the note's write carried that forward: the next open looks at the header only.
    BookConnection again;
    QVERIFY(again.open(copy));
    QVERIFY(!again.checkedWhole());
}

void TestBookCheck::aHeldCheckBeginsOnceReleased_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("noteMeanwhile"); // a note written while the check waits, or the hold released
    QTest::newRow("not held: begins as the event loop turns") << false << false;
    QTest::newRow("held, then released") << true << false;
    QTest::newRow("held, a note written meanwhile runs it") << true << true;
}

void TestBookCheck::aHeldCheckBeginsOnceReleased()
{
    QFETCH(bool, held);
    QFETCH(bool, noteMeanwhile);
    TestBook book(longRows(300));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QTemporaryDir place;
    const QString copy = soundCopy(book, place);
    QVERIFY(!copy.isEmpty());

    RecordCursor cursor;
    if (held)
        cursor.holdBackgroundWork();
    cursor.setDatabaseName(copy);
    QVERIFY(cursor.refresh());
    QVERIFY(cursor.isCheckingBook());
    QCoreApplication::processEvents(); // the turn an unheld check begins on
    QCOMPARE(cursor.hasBookCheckBegun(), !held);
    if (noteMeanwhile) {
        QVERIFY(cursor.setBookmark(Bookmark{7}));
        cursor.editNote(QStringLiteral("Written while the check waited."));
        QVERIFY(cursor.update());
        QVERIFY(!cursor.isCheckingBook());
        QCOMPARE(noteOf(copy, 7), QStringLiteral("Written while the check waited."));
    } else {
        cursor.releaseBackgroundWork();
        QTRY_VERIFY_WITH_TIMEOUT(!cursor.isCheckingBook(), verdictTimeoutMs);
    }
    // Found sound either way: the next open looks at the header only.
    BookConnection again;
    QVERIFY(again.open(copy));
    QVERIFY(!again.checkedWhole());
}

QTEST_GUILESS_MAIN(TestBookCheck)
#include "test_bookcheck.moc"
