#include "store/bookconnection.h"
#include "store/recordcursor.h"
#include "store/textindex.h"
#include "store/textindexbuilder.h"
#include "support/testbook.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <csignal>

Q_DECLARE_METATYPE(BookField)

namespace {

using Ids = QList<qint64>;

constexpr int buildTimeoutMs = 120000;

const char *const withoutIndex = "DROP TRIGGER tblMainIndexInsert; DROP TRIGGER tblMainIndexDelete; "
                                 "DROP TRIGGER tblMainIndexUpdate; DROP TABLE tblMainBodyIndex; "
                                 "DROP TABLE tblMainNoteIndex; DROP TABLE tblMainIndexState; "
                                 "DROP INDEX tblMainPage; DROP INDEX tblMainNumerals";

// Sections of about a kilobyte of varied words, so that a build takes many chunks; section 5 has a note.
std::vector<TestRow> wordyRows(int count)
{
    static const char *const words[] = {"grace", "lantern", "harvest", "river", "stone", "meadow", "psalm",
                                        "vigil", "ember", "threshold", "orchard", "silence", "pilgrim"};
    std::vector<TestRow> rows = TestBook::generatedRows(count);
    for (TestRow &row : rows) {
        QString body = QStringLiteral("Section %1:").arg(row.id);
        for (qint64 i = 0; body.size() < 1000; ++i)
            body += QLatin1Char(' ') + QLatin1StringView(words[(row.id * 7 + i * i) % std::size(words)])
                    + QString::number((row.id + i) % 97);
        row.body = body;
        if (row.id == 5)
            row.note = QStringLiteral("Whitsun of old");
    }
    return rows;
}

bool runOutside(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_busy_timeout(db, 10000) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QString scalar(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    QString answer = QStringLiteral("(no answer)");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_busy_timeout(db, 10000) == SQLITE_OK && sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        const auto *text = sqlite3_column_text(statement, 0);
        answer = text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QStringLiteral("NULL");
    } else if (db) {
        answer = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

bool indexInStep(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // A background build may be committing a chunk this very moment.
    sqlite3_busy_timeout(db, 10000);
    const bool current = TextIndex::isCurrent(db);
    sqlite3_close(db);
    return current;
}

// The sections the note index itself holds a word for, asked of the index alone.
Ids inNoteIndex(const QString &path, const QString &word)
{
    std::vector<std::u16string> runs{TextIndex::folded(word).toStdU16String()};
    const QByteArray expression = TextIndex::matchExpression(runs).value_or(QString()).toUtf8();
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    Ids ids;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 10000);
    if (sqlite3_prepare_v2(db, "SELECT rowid FROM tblMainNoteIndex WHERE tblMainNoteIndex MATCH ? ORDER BY rowid", -1,
                           &statement, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, expression.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids << sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ids;
}

Ids walkForward(RecordCursor &cursor, const Criteria &criteria)
{
    Ids found;
    cursor.moveFirst();
    for (StoreResult r = cursor.findFirst(criteria); r && !cursor.noMatch(); r = cursor.findNext(criteria))
        found << cursor.bookmark().id;
    return found;
}

Ids found(const QString &path, BookField field, const QString &word)
{
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    if (!cursor.refresh())
        return {-1};
    return walkForward(cursor, Criteria::like(field, QLatin1Char('*') + word + QLatin1Char('*')));
}

// Chunks of one section each (a budget of nothing), until `count` are done or the index is in step.
bool buildChunks(sqlite3 *db, int count)
{
    for (int i = 0; i < count || count < 0; ++i) {
        const TextIndex::BuildProgress progress = TextIndex::buildSome(db, std::chrono::milliseconds(0));
        if (!progress.result)
            return false;
        if (progress.inStep)
            return true;
    }
    return true;
}

bool buildToTheEnd(sqlite3 *db)
{
    for (;;) {
        const TextIndex::BuildProgress progress = TextIndex::buildSome(db, std::chrono::milliseconds(20));
        if (!progress.result)
            return false;
        if (progress.finished)
            return true;
    }
}

} // namespace

class TestTextIndexBuilder : public QObject
{
    Q_OBJECT

private slots:
    void noteWrittenDuringBuildIsInTheIndex_data();
    void noteWrittenDuringBuildIsInTheIndex();
    void outsideWriteDuringBuildStartsItOver();
    void threadBuildsWhileNotesAreWritten();
    void cancelledBuildGoesOnNextTime_data();
    void cancelledBuildGoesOnNextTime();
    void killDuringBuildLeavesSoundBook_data();
    void killDuringBuildLeavesSoundBook();
};

void TestTextIndexBuilder::noteWrittenDuringBuildIsInTheIndex_data()
{
    QTest::addColumn<int>("chunksBefore"); // -1: until the index is in step, its segments not yet merged
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QVariant>("note");
    QTest::addColumn<Ids>("expected"); // the sections whose notes hold "whitsun" once the build is done

    // The first two chunks add the page and the ID index; each one after them takes one section, so
    // after nine chunks the build stands at section 7.
    QTest::newRow("before the build began") << 0 << qint64(3) << QVariant("whitsun") << Ids{3, 5};
    QTest::newRow("on a section the build has passed") << 9 << qint64(3) << QVariant("WHITSUN") << Ids{3, 5};
    QTest::newRow("on the section the build stands at") << 9 << qint64(7) << QVariant("whitsun") << Ids{5, 7};
    QTest::newRow("on a section still ahead") << 9 << qint64(20) << QVariant("whitsun") << Ids{5, 20};
    QTest::newRow("a passed note emptied") << 9 << qint64(5) << QVariant() << Ids{};
    QTest::newRow("a passed note changed") << 9 << qint64(5) << QVariant("pentecost") << Ids{};
    QTest::newRow("in step, not yet merged") << -1 << qint64(29) << QVariant("whitsun") << Ids{5, 29};
}

void TestTextIndexBuilder::noteWrittenDuringBuildIsInTheIndex()
{
    QFETCH(int, chunksBefore);
    QFETCH(qint64, id);
    QFETCH(QVariant, note);
    QFETCH(Ids, expected);

    TestBook book(wordyRows(30));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QVERIFY(runOutside(book.path(), withoutIndex));
    BookConnection builder;
    QVERIFY(builder.open(book.path()));
    QVERIFY(buildChunks(builder.handle(), chunksBefore));

    // The reader's own connection, as the record cursor writes a note.
    BookConnection reader;
    QVERIFY(reader.open(book.path()));
    const QString place = QStringLiteral("SELECT quote(builtTo) || ' ' || inStep FROM tblMainIndexState");
    const QString before = scalar(book.path(), place);
    // Written over the note the section holds, as a reader's edit is.
    const QVariant stored = id == 5 ? QVariant(QStringLiteral("Whitsun of old")) : QVariant();
    NoteWrite outcome;
    const StoreResult written = reader.writeNote(id, note, stored, QDate::currentDate(), outcome);
    QVERIFY(!outcome.joined);
    QVERIFY2(written, qPrintable(written.message()));
    // The write keeps the build's place: it did for the note what the build would have done.
    QCOMPARE(scalar(book.path(), place), before);

    QVERIFY(buildToTheEnd(builder.handle()));
    QVERIFY(indexInStep(book.path()));
    QCOMPARE(inNoteIndex(book.path(), QStringLiteral("whitsun")), expected);
    QCOMPARE(found(book.path(), BookField::Note, QStringLiteral("whitsun")), expected);
    QCOMPARE(scalar(book.path(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void TestTextIndexBuilder::outsideWriteDuringBuildStartsItOver()
{
    TestBook book(wordyRows(30));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QVERIFY(runOutside(book.path(), withoutIndex));
    BookConnection builder;
    QVERIFY(builder.open(book.path()));
    QVERIFY(buildChunks(builder.handle(), 11));
    QCOMPARE(scalar(book.path(), QStringLiteral("SELECT builtTo FROM tblMainIndexState")), QStringLiteral("9"));

    // Another program changes a section the build has passed: what the build did so far is thrown away.
    QVERIFY(runOutside(book.path(), "UPDATE tblMain SET body = 'a wandering pilgrimage' WHERE ID = 2; "
                                    "UPDATE tblMain SET note = 'pilgrim note' WHERE ID = 4"));
    QCOMPARE(scalar(book.path(), QStringLiteral("SELECT quote(builtTo) FROM tblMainIndexState")), QStringLiteral("NULL"));
    QVERIFY(buildToTheEnd(builder.handle()));
    QVERIFY(indexInStep(book.path()));
    QCOMPARE(found(book.path(), BookField::Body, QStringLiteral("wandering")), Ids{2});
    QCOMPARE(inNoteIndex(book.path(), QStringLiteral("pilgrim")), Ids{4});
    QCOMPARE(found(book.path(), BookField::Note, QStringLiteral("pilgrim")), Ids{4});
}

void TestTextIndexBuilder::threadBuildsWhileNotesAreWritten()
{
    TestBook book(wordyRows(3000));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QVERIFY(runOutside(book.path(), withoutIndex));

    RecordCursor cursor;
    QSignalSpy progress(&cursor, &RecordCursor::indexProgress);
    QSignalSpy ready(&cursor, &RecordCursor::indexReady);
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    // The first page is there before the build has begun.
    QVERIFY(!cursor.field(BookField::Body).toString().isEmpty());
    QVERIFY(!indexInStep(book.path()));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() > 0, buildTimeoutMs);

    // Notes on the first and the last section while the thread builds (or, on a fast machine, has
    // built) the index: the one it has passed and the one it has yet to reach are both kept.
    for (const qint64 id : {qint64(1), qint64(3000)}) {
        QVERIFY(cursor.setBookmark(Bookmark{id}));
        cursor.editNote(QStringLiteral("whitsun on %1").arg(id));
        const StoreResult written = cursor.update();
        QVERIFY2(written, qPrintable(written.message()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, buildTimeoutMs);
    QVERIFY(indexInStep(book.path()));
    QCOMPARE(progress.last(), QVariantList({3000, 3000}));
    for (qsizetype i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i - 1).at(0).toInt() <= progress.at(i).at(0).toInt());
    QCOMPARE(inNoteIndex(book.path(), QStringLiteral("whitsun")), Ids({1, 5, 3000}));
    QCOMPARE(walkForward(cursor, Criteria::like(BookField::Note, QStringLiteral("*whitsun*"))), Ids({1, 5, 3000}));
}

void TestTextIndexBuilder::cancelledBuildGoesOnNextTime_data()
{
    QTest::addColumn<bool>("atOnce"); // cancelled at once, most likely while the ID and page indexes are made
    QTest::newRow("at once") << true;
    QTest::newRow("after the first sections") << false;
}

void TestTextIndexBuilder::cancelledBuildGoesOnNextTime()
{
    QFETCH(bool, atOnce);
    TestBook book(wordyRows(3000));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QVERIFY(runOutside(book.path(), withoutIndex));
    {
        TextIndexBuilder builder(book.path());
        QSignalSpy progress(&builder, &TextIndexBuilder::progressed);
        QSignalSpy finished(&builder, &TextIndexBuilder::finished);
        builder.start();
        if (!atOnce)
            QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() > 0, buildTimeoutMs);
        builder.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, buildTimeoutMs);
        QCOMPARE(finished.first().at(0).toBool(), false);
    }
    QVERIFY(!indexInStep(book.path()));
    QVERIFY(!QFile::exists(book.path() + QStringLiteral("-journal")));
    QCOMPARE(scalar(book.path(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    const qint64 builtTo = scalar(book.path(), QStringLiteral("SELECT builtTo FROM tblMainIndexState")).toLongLong();
    if (!atOnce)
        QVERIFY2(builtTo > 0 && builtTo < 3000, qPrintable(QString::number(builtTo)));

    TextIndexBuilder again(book.path());
    QSignalSpy progress(&again, &TextIndexBuilder::progressed);
    QSignalSpy finished(&again, &TextIndexBuilder::finished);
    again.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, buildTimeoutMs);
    QCOMPARE(finished.first().at(0).toBool(), true);
    // It went on from where the first build stopped.
    QVERIFY(progress.first().at(0).toLongLong() >= (atOnce ? 0 : builtTo));
    QVERIFY(indexInStep(book.path()));
    QCOMPARE(scalar(book.path(), QStringLiteral("SELECT merged FROM tblMainIndexState")), QStringLiteral("1"));
    QCOMPARE(found(book.path(), BookField::Body, QStringLiteral("Section 2999:")), Ids{2999});
    QCOMPARE(found(book.path(), BookField::Note, QStringLiteral("whitsun")), Ids{5});
}

void TestTextIndexBuilder::killDuringBuildLeavesSoundBook_data()
{
    QTest::addColumn<int>("progressLines"); // lines the child prints before it is killed
    // The first two lines come from the chunks that add the page and the ID index.
    QTest::newRow("after the page index") << 1;
    QTest::newRow("after the first sections") << 3;
    QTest::newRow("after a dozen chunks") << 12;
}

void TestTextIndexBuilder::killDuringBuildLeavesSoundBook()
{
    QFETCH(int, progressLines);
    // Big enough that the build is still under way when the kill comes.
    TestBook book(wordyRows(16000));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QVERIFY(runOutside(book.path(), withoutIndex));

    QProcess child;
    child.start(QStringLiteral(STORECHILD_PATH), {QStringLiteral("build"), book.path()});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += child.readAllStandardOutput()).count("progress") >= progressLines
                                 || child.state() == QProcess::NotRunning,
                             buildTimeoutMs);
    QVERIFY2(child.state() == QProcess::Running && !out.contains("ready"), out.constData());
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next open rolls back the chunk the kill cut short; the book is sound and not yet indexed.
    QCOMPARE(scalar(book.path(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QVERIFY(!indexInStep(book.path()));
    QCOMPARE(scalar(book.path(), QStringLiteral("SELECT count(*) FROM tblMain")), QStringLiteral("16000"));

    RecordCursor cursor;
    QSignalSpy ready(&cursor, &RecordCursor::indexReady);
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, buildTimeoutMs);
    QVERIFY(indexInStep(book.path()));
    QCOMPARE(walkForward(cursor, Criteria::like(BookField::Body, QStringLiteral("*Section 12345:*"))), Ids{12345});
    QCOMPARE(walkForward(cursor, Criteria::like(BookField::Note, QStringLiteral("*whitsun*"))), Ids{5});
}

QTEST_GUILESS_MAIN(TestTextIndexBuilder)
#include "test_textindexbuilder.moc"
