/*
 * Checks how an edited note reaches the book file while a second SQLite connection writes to the
 * same book or locks it. In the conflict tests the order of steps matters: refresh() reads the
 * record, editNote() holds the new text in the cursor, and only then does the other connection
 * write, so the file no longer matches what the cursor read. update() or a move then has to notice
 * this and join both texts. Results are read back through the other connection, so they show what
 * is stored and not what the cursor remembers.
 */
#include "store/recordcursor.h"
#include "support/testbook.h"

#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

namespace {

// Another program with the same book open: a connection of its own, as sqlite3 or a sync tool has.
class OtherWriter
{
public:
    explicit OtherWriter(const QString &path)
    {
        // Without SQLITE_OPEN_CREATE a wrong path is not turned into a new, empty book.
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherWriter() { sqlite3_close(m_db); }
    // The destructor closes m_db, so a copied object would close the same connection a second
    // time.
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool setNote(qint64 id, const QString &note)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, "UPDATE tblMain SET note = ? WHERE ID = ?", -1, &st, nullptr);
        const QByteArray text = note.toUtf8();
        // The length is counted in UTF-8 bytes, which differs from the number of characters once a
        // note has accents. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
        sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, id);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so true means that the statement
        // ran, not that a section with this ID exists.
        const bool done = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        return done;
    }
    QVariant note(qint64 id)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT note FROM tblMain WHERE ID = ?", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, id);
        QVariant value;
        // A NULL note leaves the value an invalid QVariant, while an empty text gives a valid one,
        // so a comparison can tell the two apart. A missing row reads like NULL.
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return value;
    }

private:
    sqlite3 *m_db = nullptr;
};

std::vector<TestRow> rows()
{
    return {{1, QStringLiteral("I"), 3, QStringLiteral("One"), QStringLiteral("first thoughts")},
            {2, QStringLiteral("II"), 4, QStringLiteral("Two"), QVariant()}};
}

// A fixed day makes the separator line predictable: it reads "----- 2026-12-22" whenever the tests
// run.
const QDate noteDay(2026, 12, 22);

} // namespace

class TestNoteWrite : public QObject
{
    Q_OBJECT

private slots:
    void joinedNote_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("edit");
        QTest::addColumn<QVariant>("joined");
        QTest::newRow("both texts, the stored one first")
            << QVariant(QStringLiteral("theirs")) << QVariant(QStringLiteral("mine"))
            << QVariant(QStringLiteral("theirs\r\n----- 2026-12-22\r\nmine"));
        // The stored text already ends in a line break, so the separator follows it directly.
        // Adding another break would give "theirs\r\n\r\n-----", with a blank line in between.
        QTest::newRow("a stored text that ends its line gets no blank line")
            << QVariant(QStringLiteral("theirs\r\n")) << QVariant(QStringLiteral("mine"))
            << QVariant(QStringLiteral("theirs\r\n----- 2026-12-22\r\nmine"));
        QTest::newRow("the other cleared it: the edit alone")
            << QVariant() << QVariant(QStringLiteral("mine")) << QVariant(QStringLiteral("mine"));
        // The edit here is a valid QVariant around a null string, while the row above uses an
        // invalid QVariant for the stored side. Both forms have to count as no text, with no
        // separator written.
        QTest::newRow("the reader cleared it: the stored text alone")
            << QVariant(QStringLiteral("theirs")) << QVariant(QString()) << QVariant(QStringLiteral("theirs"));
    }

    void joinedNote()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, edit);
        QFETCH(QVariant, joined);
        QCOMPARE(RecordCursor::joinedNote(stored, edit, noteDay), joined);
    }

    // Another writer changes the note between the read of the record and the write of the edit.
    void anotherWritersNoteIsKept_data()
    {
        QTest::addColumn<bool>("byMove"); // the write comes with a move, or by update()
        QTest::newRow("written by a move") << true;
        QTest::newRow("written by update") << false;
    }

    void anotherWritersNoteIsKept()
    {
        QFETCH(bool, byMove);
        TestBook book(rows());
        RecordCursor cursor;
        // The day in the separator comes from this callback, so the joined text below can be
        // compared letter by letter.
        cursor.setToday([] { return noteDay; });
        cursor.setDatabaseName(book.path());
        QVERIFY(cursor.refresh());
        QSignalSpy joined(&cursor, &RecordCursor::noteJoined);
        cursor.editNote(QStringLiteral("first thoughts, and mine"));

        OtherWriter other(book.path());
        // From here the file differs from the "first thoughts" that refresh() read, and that
        // difference is what marks the note as written by somebody else.
        QVERIFY(other.setNote(1, QStringLiteral("synced from the other computer")));
        QVERIFY(byMove ? cursor.moveNext() : cursor.update());

        const QVariant both(QStringLiteral("synced from the other computer\r\n----- 2026-12-22\r\n"
                                           "first thoughts, and mine"));
        QCOMPARE(other.note(1), both);
        QCOMPARE(joined.count(), 1);
        QCOMPARE(joined.first().first().toLongLong(), 1);
        QVERIFY(!cursor.hasPendingEdit());
        // After a move the current record is section 2, whose note says nothing about the join, so
        // the field is compared only when update() left the cursor in place.
        if (!byMove)
            QCOMPARE(cursor.field(BookField::Note), both); // what the pane is to show now
    }

    void noConflictWhenNobodyElseWrote()
    {
        TestBook book(rows());
        RecordCursor cursor;
        cursor.setDatabaseName(book.path());
        QVERIFY(cursor.refresh());
        QSignalSpy joined(&cursor, &RecordCursor::noteJoined);
        QSignalSpy written(&cursor, &RecordCursor::noteWritten);
        cursor.editNote(QStringLiteral("one"));
        QVERIFY(cursor.update());
        // A second edit is written over the first: that was this reader's own, not another writer's.
        cursor.editNote(QStringLiteral("two"));
        QVERIFY(cursor.update());
        QCOMPARE(OtherWriter(book.path()).note(1), QVariant(QStringLiteral("two")));
        QCOMPARE(joined.count(), 0);
        QCOMPARE(written.count(), 2);
    }

    void theSameTextFromBothIsNoConflict()
    {
        TestBook book(rows());
        RecordCursor cursor;
        cursor.setDatabaseName(book.path());
        QVERIFY(cursor.refresh());
        QSignalSpy joined(&cursor, &RecordCursor::noteJoined);
        cursor.editNote(QStringLiteral("agreed"));
        OtherWriter other(book.path());
        // The stored text has changed since it was read, but it equals the edit. Joining would
        // store "agreed" twice around a separator line, so equal texts have to be recognised
        // first.
        QVERIFY(other.setNote(1, QStringLiteral("agreed")));
        QVERIFY(cursor.update());
        QCOMPARE(other.note(1), QVariant(QStringLiteral("agreed")));
        QCOMPARE(joined.count(), 0);
    }

    // Another program holds the book's write lock: the write fails once the wait is over, the note stays
    // pending, and goes in once the lock is let go.
    void aBusyBookKeepsTheNote()
    {
        TestBook book(rows());
        RecordCursor cursor;
        cursor.setDatabaseName(book.path());
        QVERIFY(cursor.refresh());
        cursor.editNote(QStringLiteral("written while it was busy"));
        QSignalSpy failures(&cursor, &RecordCursor::noteWriteFailed);

        OtherWriter other(book.path());
        // EXCLUSIVE takes the lock at once, whereas a plain BEGIN would take none until its first
        // statement touched the book.
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        const StoreResult blocked = cursor.update();
        QVERIFY(!blocked);
        QVERIFY2(blocked.message().contains(book.path()), qPrintable(blocked.message()));
        QVERIFY2(blocked.message().contains(QStringLiteral("is busy: another program is using it.")), qPrintable(blocked.message()));
        // Counted before the moveNext() below, which tries the write again.
        QCOMPARE(failures.count(), 1);
        QVERIFY(cursor.hasPendingEdit());
        QCOMPARE(cursor.field(BookField::Note), QVariant(QStringLiteral("written while it was busy")));
        QVERIFY(!cursor.moveNext()); // nor does a move leave it behind
        QCOMPARE(cursor.bookmark().id, 1);

        QVERIFY(other.exec("COMMIT"));
        QVERIFY(cursor.update());
        QVERIFY(!cursor.hasPendingEdit());
        QCOMPARE(other.note(1), QVariant(QStringLiteral("written while it was busy")));
    }
};

QTEST_GUILESS_MAIN(TestNoteWrite)
#include "test_notewrite.moc"
