#include "store/bookconnection.h"
#include "store/bookstamp.h"
#include "store/checkedbooks.h"
#include "support/testbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <optional>

// A book is read through to be checked only when this user's program has not found it sound as it now
// stands. Each open here runs in a process of its own (storechild), as the next start of the program
// would, so that what it knows comes only from the book and the state file.
class TestCheckedBooks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void stateFileFollowsXdgStateHome_data();
    void stateFileFollowsXdgStateHome();
    void checksWholeOnlyWhenChanged_data();
    void checksWholeOnlyWhenChanged();
    void damagedAfterCleanCheckIsRefused_data();
    void damagedAfterCleanCheckIsRefused();

private:
    std::optional<QTemporaryDir> m_state;
};

namespace {

// Long enough bodies that the book has pages of sections well away from its header and schema.
std::vector<TestRow> longRows(int count)
{
    std::vector<TestRow> rows = TestBook::generatedRows(count);
    for (TestRow &row : rows)
        row.body = row.body.toString() + QLatin1Char(' ') + QString(600, u'w');
    return rows;
}

QString child(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(STORECHILD_PATH), arguments);
    if (!process.waitForFinished(120000))
        return QStringLiteral("did not finish");
    return QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString openedAs(const QString &book)
{
    return child({QStringLiteral("open"), book});
}

bool runOutside(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The stamp as the store takes it, under a read lock.
BookStamp stampOf(const QString &path)
{
    sqlite3 *db = nullptr;
    BookStamp stamp;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
        stamp = BookStamp::of(db, path);
    sqlite3_close(db);
    return stamp;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool overwrite(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
}

QByteArray bigEndian(quint32 value)
{
    return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

QDateTime modifiedOf(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

enum class Change {
    Nothing,
    OwnNote,
    OutsideNote,
    StateRemoved,
    StateNotOurs,
    StateFolder,
    StateCut,
    BookTouched,
    BookCopiedOverItself,
    IndexBuilt,
};

} // namespace

Q_DECLARE_METATYPE(Change)

void TestCheckedBooks::init()
{
    // The state file of every test (and of its children) lives in a folder of its own.
    m_state.emplace();
    QVERIFY(m_state->isValid());
    qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
}

void TestCheckedBooks::stateFileFollowsXdgStateHome_data()
{
    QTest::addColumn<QByteArray>("stateHome"); // "-": unset
    QTest::addColumn<QString>("expected");     // %1: the home folder
    QTest::newRow("set") << QByteArray("/srv/state") << "/srv/state/velluna/checked-books.json";
    QTest::newRow("unset") << QByteArray("-") << "%1/.local/state/velluna/checked-books.json";
    QTest::newRow("empty") << QByteArray("") << "%1/.local/state/velluna/checked-books.json";
    QTest::newRow("relative, so ignored") << QByteArray("state") << "%1/.local/state/velluna/checked-books.json";
}

void TestCheckedBooks::stateFileFollowsXdgStateHome()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, expected);
    if (stateHome == "-")
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome);
    QCOMPARE(CheckedBooks::stateFile(), expected.arg(QDir::homePath()));
}

void TestCheckedBooks::checksWholeOnlyWhenChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing changed") << Change::Nothing << "header";
    QTest::newRow("a note written by the reader") << Change::OwnNote << "header";
    QTest::newRow("the index built in the background") << Change::IndexBuilt << "header";
    QTest::newRow("a note written by another program") << Change::OutsideNote << "whole";
    QTest::newRow("the state file removed") << Change::StateRemoved << "whole";
    QTest::newRow("the state file not one of ours") << Change::StateNotOurs << "whole";
    QTest::newRow("a folder where the state file was") << Change::StateFolder << "whole";
    QTest::newRow("the state file cut short") << Change::StateCut << "whole";
    QTest::newRow("the book touched") << Change::BookTouched << "whole";
    QTest::newRow("the book copied over itself") << Change::BookCopiedOverItself << "whole";
}

void TestCheckedBooks::checksWholeOnlyWhenChanged()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);
    TestBook book(longRows(40));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    // A book the store has just made is known to it as it stands.
    QCOMPARE(openedAs(book.path()), QStringLiteral("header"));
    if (change == Change::IndexBuilt) {
        QVERIFY(runOutside(book.path(), "DROP TABLE tblMainIndexState; DROP TABLE tblMainBodyIndex"));
        QCOMPARE(openedAs(book.path()), QStringLiteral("whole"));
    }

    const QString state = CheckedBooks::stateFile();
    switch (change) {
    case Change::Nothing:
        break;
    case Change::OwnNote:
        QCOMPARE(child({QStringLiteral("note"), book.path(), QStringLiteral("7"), QStringLiteral("Mine.")}),
                 QStringLiteral("written"));
        break;
    case Change::IndexBuilt:
        // How far the first chunk gets depends on the machine's speed; that the build ran is what counts.
        QVERIFY(child({QStringLiteral("build"), book.path()}).startsWith(QStringLiteral("progress ")));
        break;
    case Change::OutsideNote:
        QVERIFY(runOutside(book.path(), "UPDATE tblMain SET note = 'theirs' WHERE ID = 7"));
        break;
    case Change::StateRemoved:
        QVERIFY(QFile::remove(state));
        break;
    case Change::StateNotOurs:
        QVERIFY(QFile::remove(state));
        QVERIFY(overwrite(state, 0, "[velluna]\npath=" + book.path().toUtf8() + "\n"));
        break;
    case Change::StateFolder:
        QVERIFY(QFile::remove(state));
        QVERIFY(QDir().mkpath(state));
        break;
    case Change::StateCut: {
        const QByteArray whole = contentsOf(state);
        QVERIFY(QFile::resize(state, whole.size() / 2));
        break;
    }
    case Change::BookTouched:
        QVERIFY(setModified(book.path(), modifiedOf(book.path()).addSecs(10)));
        break;
    case Change::BookCopiedOverItself: {
        const QString copy = book.path() + QStringLiteral(".copy");
        QVERIFY(QFile::copy(book.path(), copy));
        QVERIFY(setModified(copy, modifiedOf(book.path())));
        QVERIFY(QFile::remove(book.path()));
        QVERIFY(QFile::rename(copy, book.path()));
        break;
    }
    }
    QCOMPARE(openedAs(book.path()), expected);
    // Once checked again, the book is known as it now stands; with no state file to keep that in,
    // every open checks it.
    QCOMPARE(openedAs(book.path()), change == Change::StateFolder ? QStringLiteral("whole") : QStringLiteral("header"));
}

namespace {

enum class Damage {
    PagesOverwritten,
    OutsideWriteThenPages,
    PageCountInHeader,
    CounterForgedInRecord,
    PageCountWithRecordForged,
    EverythingForged,
};

} // namespace

Q_DECLARE_METATYPE(Damage)

void TestCheckedBooks::damagedAfterCleanCheckIsRefused_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("refused");
    // Every damage keeps the file's size and sets its modification time back to what it was.
    QTest::newRow("pages overwritten") << Damage::PagesOverwritten << true;
    QTest::newRow("another program's write, then pages overwritten") << Damage::OutsideWriteThenPages << true;
    QTest::newRow("the page count in the header") << Damage::PageCountInHeader << true;
    // The record is forged too, to the file's stamp but for its change counter: the counter alone tells.
    QTest::newRow("pages overwritten and the counter moved, all else forged") << Damage::CounterForgedInRecord << true;
    // The record forged to the file exactly: the header's page count, which no longer fills the file, tells.
    QTest::newRow("the page count in the header, the record forged") << Damage::PageCountWithRecordForged << true;
    // What no stamp can tell: bytes changed past SQLite with every mark of it forged. Only a whole
    // check would see it; the record vouches for the file, so the book opens.
    QTest::newRow("pages overwritten and every mark forged") << Damage::EverythingForged << false;
}

void TestCheckedBooks::damagedAfterCleanCheckIsRefused()
{
    QFETCH(Damage, damage);
    QFETCH(bool, refused);
    TestBook book(longRows(120));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    const QString path = book.path();
    QCOMPARE(openedAs(path), QStringLiteral("header"));

    const BookStamp clean = stampOf(path);
    QVERIFY(clean.isValid());
    const QDateTime modified = modifiedOf(path);
    const qint64 size = QFileInfo(path).size();
    if (damage == Damage::OutsideWriteThenPages)
        QVERIFY(runOutside(path, "UPDATE tblMain SET note = 'theirs' WHERE ID = 7"));
    // The pages of sections half-way in: no header, no schema.
    const qint64 middle = (size / clean.pageSize / 2) * clean.pageSize;
    const QByteArray garbage(int(clean.pageSize) * 3, '\x5a');
    switch (damage) {
    case Damage::PageCountInHeader:
    case Damage::PageCountWithRecordForged:
        QVERIFY(overwrite(path, 28, bigEndian(clean.pageCount - 2)));
        break;
    case Damage::CounterForgedInRecord:
        QVERIFY(overwrite(path, middle, garbage));
        // The counter and the number that vouches for the page count move together, as SQLite moves them.
        QVERIFY(overwrite(path, 24, bigEndian(clean.changeCounter + 1)));
        QVERIFY(overwrite(path, 92, bigEndian(clean.changeCounter + 1)));
        break;
    default:
        QVERIFY(overwrite(path, middle, garbage));
        break;
    }
    QVERIFY(setModified(path, modified));
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(modifiedOf(path), modified);

    if (damage == Damage::CounterForgedInRecord || damage == Damage::PageCountWithRecordForged
        || damage == Damage::EverythingForged) {
        BookStamp forged = stampOf(path);
        QVERIFY(forged.isValid());
        if (damage == Damage::CounterForgedInRecord)
            forged.changeCounter = clean.changeCounter;
        CheckedBooks::rememberSound(QFileInfo(path).canonicalFilePath(), forged);
    }

    const QByteArray before = contentsOf(path);
    const QString answer = openedAs(path);
    if (refused) {
        QVERIFY2(answer.startsWith(QStringLiteral("refused: ")), qPrintable(answer));
        QVERIFY2(answer.contains(QDir::toNativeSeparators(path)), qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("damaged")), qPrintable(answer));
        QVERIFY(contentsOf(path) == before);
    } else {
        QCOMPARE(answer, QStringLiteral("header"));
    }
}

QTEST_GUILESS_MAIN(TestCheckedBooks)
#include "test_checkedbooks.moc"
