/*
 * Checks reading and writing of section notes against small books built from one set of seven
 * rows. Reads are compared with the IDs and values in those rows, including the difference between
 * a Null and an empty note. Writes go in as a batch and are judged by reading the whole book back,
 * then by the text index and a search through a cursor. Each test builds its own book, so a write
 * in one cannot change what another reads.
 */
#include "store/booknotes.h"
#include "store/recordcursor.h"
#include "store/textindex.h"
#include "support/testbook.h"

#include <QTest>

#include <sqlite3.h>

namespace {

// Notes of every kind the one-character rule must tell apart, out of ID order on purpose: the book
// builder writes them as given, and book order is by ID.
std::vector<TestRow> rows()
{
    // The tests depend on these exact values: section 4 holds an empty string where section 2
    // holds Null, and the character in section 6 takes two UTF-16 units. Changing a row shifts the
    // expected ID lists and the count of four "Dark" bodies (2, 4, 5 and 7).
    return {{1, QStringLiteral("I"), 3, QStringLiteral("Light"), QStringLiteral("a note")},
            {2, QStringLiteral("II"), 3, QStringLiteral("Dark"), QVariant()},
            {3, QStringLiteral("III"), 4, QStringLiteral("Light"), QStringLiteral(" ")},
            {4, QVariant(), 4, QStringLiteral("Dark"), QString()},
            {5, QStringLiteral("V"), 5, QStringLiteral("Dark"), QStringLiteral("ok")},
            {6, QStringLiteral("VI"), 6, QStringLiteral("Light"), QStringLiteral("\U0001F54A")},
            {7, QStringLiteral("VII"), 7, QStringLiteral("Dark"), QStringLiteral("x")}};
}

QList<qint64> idsOf(const std::vector<NoteRecord> &records)
{
    QList<qint64> ids;
    for (const NoteRecord &record : records)
        ids << record.id;
    return ids;
}

QVariant noteIn(const std::vector<NoteRecord> &records, qint64 id)
{
    for (const NoteRecord &record : records) {
        if (record.id == id)
            return record.note;
    }
    // A valid string rather than an empty QVariant, so that a missing section cannot pass for one
    // whose note is Null.
    return QStringLiteral("<no such section>");
}

} // namespace

class TestBookNotes : public QObject
{
    Q_OBJECT

private slots:
    void readsTheNotesOfTheWholeBookWithoutMovingTheCursor()
    {
        TestBook book(rows());
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        RecordCursor cursor;
        cursor.setDatabaseName(book.path());
        Query query;
        query.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, QStringLiteral("Dark"))});
        cursor.setRecordSource(RecordSource::fromQuery(query));
        QVERIFY(cursor.refresh());
        QVERIFY(cursor.moveNext());
        const Bookmark before = cursor.bookmark();
        int moves = 0;
        // Connected after the cursor has been placed, so that only moves caused by the note reads
        // are counted.
        connect(&cursor, &RecordCursor::repositioned, this, [&moves] { ++moves; });

        std::vector<NoteRecord> noted;
        QVERIFY(BookNotes::readAll(cursor.connection(), noted, true));
        // Null, empty, one blank and one letter are no note; two letters and a character of two
        // UTF-16 units are, as the page export counts them.
        QCOMPARE(idsOf(noted), (QList<qint64>{1, 5, 6}));
        QCOMPARE(noted.front().roman, QVariant(QStringLiteral("I")));
        QCOMPARE(noted.front().page, 3);
        std::vector<NoteRecord> all;
        QVERIFY(BookNotes::readAll(cursor.connection(), all, false));
        QCOMPARE(idsOf(all), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
        // Positions are one less than IDs here: all[1] is section 2. The comparison above ends the
        // test unless all seven are present, so these indexes stay in range.
        QVERIFY(!all[1].note.isValid());
        QVERIFY(!all[3].roman.isValid());
        QVERIFY(all[3].note.isValid()); // an empty note is not Null

        QCOMPARE(moves, 0);
        QCOMPARE(cursor.bookmark(), before);
        QCOMPARE(cursor.recordCount(), 4); // the query's set is kept
    }

    void readsOneSection()
    {
        TestBook book(rows());
        BookConnection connection;
        QVERIFY(connection.open(book.path()));
        std::optional<NoteRecord> record;
        QVERIFY(BookNotes::readOne(connection, 5, record));
        QVERIFY(record);
        QCOMPARE(record->note, QVariant(QStringLiteral("ok")));
        QCOMPARE(record->roman, QVariant(QStringLiteral("V")));
        // An ID not in the book is a successful read with no result. The record still holds
        // section 5 here, so the call must also clear it.
        QVERIFY(BookNotes::readOne(connection, 99, record));
        QVERIFY(!record);
    }

    void writesEveryChangeOrNone_data()
    {
        QTest::addColumn<bool>("staleSecond");
        QTest::newRow("every note as it was read") << false;
        QTest::newRow("one note changed meanwhile") << true;
    }

    void writesEveryChangeOrNone()
    {
        QFETCH(bool, staleSecond);
        TestBook book(rows());
        BookConnection connection;
        QVERIFY(connection.open(book.path()));
        QVERIFY(TextIndex::isCurrent(connection.handle()));
        // Each change gives the ID, the note expected to be there, and the new note. The valid
        // change comes first, so the stale one for section 5 shows that section 2 is left Null
        // too.
        const std::vector<NoteChange> changes = {
            {2, QVariant(), QStringLiteral("written over Null")},
            {5, staleSecond ? QVariant(QStringLiteral("not what it holds")) : QVariant(QStringLiteral("ok")),
             QStringLiteral("ok, and more")},
        };
        const StoreResult written = BookNotes::writeAll(connection, changes);
        std::vector<NoteRecord> all;
        QVERIFY(BookNotes::readAll(connection, all, false));
        if (staleSecond) {
            QVERIFY(!written);
            QVERIFY2(written.message().contains(QStringLiteral("ID 5")), qPrintable(written.message()));
            QVERIFY(!noteIn(all, 2).isValid());
            QCOMPARE(noteIn(all, 5), QVariant(QStringLiteral("ok")));
        } else {
            QVERIFY2(written, qPrintable(written.message()));
            QCOMPARE(noteIn(all, 2), QVariant(QStringLiteral("written over Null")));
            QCOMPARE(noteIn(all, 5), QVariant(QStringLiteral("ok, and more")));
        }
        // The search index took the writes, or never saw them.
        QVERIFY(TextIndex::isCurrent(connection.handle()));
        RecordCursor cursor;
        // The connection is moved into the cursor, so everything that needs it directly has to
        // come before this.
        cursor.adoptConnection(std::move(connection));
        QVERIFY(cursor.refresh());
        // The search succeeds even when nothing matches; noMatch() tells the two apart. The
        // lower-case pattern finds "written over Null" only if the batch was written.
        QVERIFY(cursor.findFirst(Criteria::like(BookField::Note, QStringLiteral("*over null*"))));
        QCOMPARE(cursor.noMatch(), staleSecond);
    }
};

QTEST_MAIN(TestBookNotes)
#include "test_booknotes.moc"
