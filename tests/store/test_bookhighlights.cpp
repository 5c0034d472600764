/*
 * Exercises BookHighlights on small generated books: making, changing, removing and reading
 * passages, refusing bad ones, and finding them again after the text has changed. A highlight is a
 * record with one or more pieces, each holding a section ID, a start, an end and the quoted text.
 * Offsets count UTF-16 units and the end is exclusive, so the numbers in these tests depend on the
 * exact texts in rows(). Changes that come from elsewhere are made through a separate SQLite
 * connection, and the results are read back from the book with allOf.
 */
#include "store/bookhighlights.h"
#include "store/bookobjects.h"
#include "store/notehistory.h"
#include "support/testbook.h"

#include <QTest>

#include <sqlite3.h>

// Lets the nested enum be used as a test data column, which goes through QVariant.
Q_DECLARE_METATYPE(BookHighlights::Placement::Kind)

namespace {

// The 250 milliseconds make the comparison after reopening fail if times were stored to the second
// only.
const QDateTime madeAt(QDate(2026, 12, 26), QTime(9, 30, 0, 250), Qt::UTC);
const QDateTime changedAt(QDate(2026, 12, 27), QTime(8, 0), Qt::UTC);

// The texts are 30, 38 and 37 units long. The character outside the basic plane in section 2 takes
// two units, at 34 and 35, so an offset counted in characters would be off by one after it.
std::vector<TestRow> rows()
{
    return {{1, QStringLiteral("I"), 3, QStringLiteral("In the beginning was the Word."), QVariant()},
            {2, QStringLiteral("II"), 3, QStringLiteral("And the light shineth in darkness \U0001F54A; "), QVariant()},
            {3, QStringLiteral("III"), 4, QStringLiteral("and the darkness comprehended it not."), QVariant()}};
}

// Works on a connection of its own, without the checks of BookConnection. Some tests call it while
// a book is open, which works only as long as that connection holds no lock between calls.
bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ran = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
               && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ran;
}

std::vector<HighlightRecord> allOf(const BookConnection &book)
{
    // A failed read adds one empty record, so a check for an empty list also proves that the read
    // succeeded.
    std::vector<HighlightRecord> records;
    if (!BookHighlights::readAll(book, records))
        records.push_back({}); // a failed read shows as a record with no pieces
    return records;
}

} // namespace

class TestBookHighlights : public QObject
{
    Q_OBJECT

private slots:
    void makesChangesAndRemovesAPassageAndTheBookStillOpensWritable()
    {
        TestBook file(rows());
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        {
            BookConnection book;
            QVERIFY(book.open(file.path()));
            QVERIFY(allOf(book).empty()); // no tables yet: no highlights, nothing written
            HighlightRecord made;
            // Units 25 up to 29 of section 1 are "Word"; the full stop at 29 stays outside. The
            // quote is taken from the book's text and is not passed in.
            QVERIFY(BookHighlights::make(book, {{1, 25, 29}}, 2, QVariant(), madeAt, made));
            QCOMPARE(made.pieces.front().quote, QStringLiteral("Word"));
            QVERIFY(BookHighlights::make(book, {{1, 0, 2}}, 0, QStringLiteral("first"), madeAt, made));
            // `made` is filled anew by each call, so this is the ID of the second passage, "In",
            // which is the one changed next.
            const qint64 kept = made.id;
            QVERIFY(BookHighlights::change(book, kept, 7, QStringLiteral("line one\nline two"), changedAt));
        }
        // Reopened as the next start finds it: the tables are ours, the book stays writable.
        BookConnection book;
        QVERIFY(book.open(file.path()));
        QVERIFY(book.isWritable());
        std::vector<HighlightRecord> records = allOf(book);
        QCOMPARE(records.size(), 2u);
        // "In" starts at 0 and "Word" at 25 of the same section, so "In" comes first although it
        // was made second.
        QCOMPARE(records[0].quote(), QStringLiteral("In")); // in book order, not in the order made
        QCOMPARE(records[0].colour, 7);
        QCOMPARE(records[0].note, QVariant(QStringLiteral("line one\nline two")));
        QCOMPARE(records[0].made, madeAt);
        QCOMPARE(records[0].changed, changedAt);
        QCOMPARE(records[1].quote(), QStringLiteral("Word"));
        // A passage made without a note reads back as an invalid QVariant, which differs from an
        // empty text.
        QVERIFY(!records[1].note.isValid());
        const qint64 word = records[1].id;
        QVERIFY(BookHighlights::remove(book, word));
        QVERIFY(!BookHighlights::remove(book, word)); // gone: said so, not taken for done
        QVERIFY(!BookHighlights::change(book, word, 1, QVariant(), changedAt));
        QCOMPARE(allOf(book).size(), 1u);
    }

    // A passage's note keeps its history against the passage, kept by the write itself; a change of
    // colour alone is no new text.
    void aPassageNoteKeepsItsVersions()
    {
        TestBook file(rows());
        BookConnection book;
        QVERIFY(book.open(file.path()));
        HighlightRecord made;
        QVERIFY(BookHighlights::make(book, {{2, 4, 9}}, 1, QStringLiteral("first"), madeAt, made));
        // The colour goes from 1 to 5 while the note stays "first", so the history must still hold
        // one version afterwards.
        QVERIFY(BookHighlights::change(book, made.id, 5, QStringLiteral("first"), changedAt));
        // The key pairs the section with the highlight's ID; with the second part left empty it
        // means the section's own note, as used at the end of this test.
        const NoteKey key{2, made.id};
        std::vector<NoteVersion> versions;
        QVERIFY(NoteHistory::versions(book, key, versions));
        QCOMPARE(versions.size(), 1u);
        // The clock is shared by all of NoteHistory and not tied to a book, so it is put back
        // right after the one change that needs it.
        NoteHistory::setClock([] { return changedAt.addDays(1); }); // another sitting
        QVERIFY(BookHighlights::change(book, made.id, 5, QStringLiteral("second"), changedAt));
        NoteHistory::setClock({});
        QVERIFY(NoteHistory::versions(book, key, versions));
        QCOMPARE(versions.size(), 2u);
        // The newest version comes first.
        QCOMPARE(versions[0].text, QVariant(QStringLiteral("second")));
        QCOMPARE(versions[1].text, QVariant(QStringLiteral("first")));
        // The section's own note has none of them.
        QVERIFY(NoteHistory::versions(book, NoteKey{2, {}}, versions));
        QVERIFY(versions.empty());
    }

    void aPassageOverSectionsIsOneRecordListedOnce()
    {
        TestBook file(rows());
        BookConnection book;
        QVERIFY(book.open(file.path()));
        HighlightRecord made;
        // Unit 38 is the very end of section 2, which is allowed because the end is exclusive. The
        // first piece therefore runs from "the" to the closing blank, and the second is "and the
        // dark".
        QVERIFY(BookHighlights::make(book, {{2, 4, 38}, {3, 0, 12}}, 1, QVariant(), madeAt, made));
        const QString tail = QStringLiteral("the light shineth in darkness \U0001F54A; ");
        QCOMPARE(made.pieces.size(), 2u);
        QCOMPARE(made.pieces[0].quote, tail);
        // The pieces are joined by a line break, and the blank that ends the first one is kept.
        QCOMPARE(made.quote(), tail + u'\n' + QStringLiteral("and the dark"));
        // A page of section 3 alone, or of 1 to 2, finds the passage; one of section 1 alone does not.
        for (const auto &[first, last, expected] : {std::tuple{3, 3, 1u}, {1, 2, 1u}, {1, 1, 0u}}) {
            // A fresh list for each range, so that a passage found for one page cannot be counted
            // for the next.
            std::vector<HighlightRecord> onPage;
            QVERIFY(BookHighlights::readInSections(book, first, last, onPage));
            QCOMPARE(onPage.size(), expected);
            if (expected)
                QCOMPARE(onPage.front().pieces.size(), 2u); // all of it, to mark it whole
        }
        // The passage has two pieces in two sections, so a listing that went piece by piece would
        // show it twice.
        QCOMPARE(allOf(book).size(), 1u);
    }

    void refusesABadPassageAndWritesNothing_data()
    {
        QTest::addColumn<std::vector<HighlightSpan>>("spans");
        QTest::addColumn<int>("colour");
        QTest::newRow("nothing selected") << std::vector<HighlightSpan>{} << 0;
        QTest::newRow("empty") << std::vector<HighlightSpan>{{1, 3, 3}} << 0;
        // Section 1 has 30 units, so an end of 31 is the first one too far.
        QTest::newRow("past the text") << std::vector<HighlightSpan>{{1, 20, 31}} << 0;
        QTest::newRow("no such section") << std::vector<HighlightSpan>{{9, 0, 1}} << 0;
        // Either piece would be accepted alone; only their order is wrong.
        QTest::newRow("sections out of order") << std::vector<HighlightSpan>{{3, 0, 1}, {2, 0, 1}} << 0;
        // The first piece is good and the second ends far past the 38 units of section 2. Nothing
        // may remain of the first, so the pieces have to be checked before writing or undone
        // together.
        QTest::newRow("a good piece then a bad one") << std::vector<HighlightSpan>{{1, 0, 2}, {2, 0, 99}} << 0;
        // Colour 7 is accepted in the first test, so 8 lies just past what is allowed.
        QTest::newRow("no such colour") << std::vector<HighlightSpan>{{1, 0, 2}} << 8;
    }
    void refusesABadPassageAndWritesNothing()
    {
        QFETCH(std::vector<HighlightSpan>, spans);
        QFETCH(int, colour);
        TestBook file(rows());
        BookConnection book;
        QVERIFY(book.open(file.path()));
        HighlightRecord made;
        const StoreResult result = BookHighlights::make(book, spans, colour, QVariant(), madeAt, made);
        QVERIFY(!result);
        QVERIFY2(result.message().contains(QStringLiteral("could not be saved")), qPrintable(result.message()));
        // The output record must not carry an ID after a failure, as a caller could take it for a
        // saved passage.
        QCOMPARE(made.id, 0);
        QVERIFY(allOf(book).empty());
    }

    void aBookOpenForReadingOnlyRefusesAHighlight()
    {
        TestBook file(rows());
        // A trigger that the application did not make would run along with each write to tblMain,
        // so the book opens for reading only instead of being refused.
        QVERIFY(runSql(file.path(), "CREATE TABLE tblLog (x); CREATE TRIGGER tblMainTidy AFTER UPDATE ON tblMain "
                                    "BEGIN INSERT INTO tblLog VALUES (1); END"));
        BookConnection book;
        QVERIFY(book.open(file.path()));
        QVERIFY(!book.isWritable());
        HighlightRecord made;
        const StoreResult result = BookHighlights::make(book, {{1, 0, 2}}, 0, QVariant(), madeAt, made);
        QVERIFY(!result);
        QVERIFY(result.message().contains(QStringLiteral("could not be saved")));
        QVERIFY(result.message().contains(QStringLiteral("reading only")));
        QVERIFY(allOf(book).empty());
    }

    void aTriggerOfTheBooksOwnOnTheHighlightsMakesItReadOnly()
    {
        TestBook file(rows());
        {
            BookConnection book;
            QVERIFY(book.open(file.path()));
            HighlightRecord made;
            QVERIFY(BookHighlights::make(book, {{1, 0, 2}}, 0, QVariant(), madeAt, made));
        }
        // With this trigger in place, each new highlight would delete the pieces of all the
        // others, so the book must not be written to.
        QVERIFY(runSql(file.path(), "CREATE TRIGGER tblWipe AFTER INSERT ON tblMainHighlight "
                                    "BEGIN DELETE FROM tblMainHighlightPiece; END"));
        BookConnection book;
        QVERIFY(book.open(file.path()));
        QVERIFY(!book.isWritable());
        QCOMPARE(allOf(book).size(), 1u); // still read and shown
    }

    void placesAQuoteAgain_data()
    {
        using Kind = BookHighlights::Placement::Kind;
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("startNow");
        // "and" begins at 6 in the text, just where it was recorded.
        QTest::newRow("still there") << QStringLiteral("grace and peace") << 6 << QStringLiteral("and") << Kind::InPlace << 6;
        QTest::newRow("text put before it") << QStringLiteral("O grace and peace") << 6 << QStringLiteral("and")
                                            << Kind::Moved << 8;
        QTest::newRow("text taken out before it") << QStringLiteral("ace and peace") << 6 << QStringLiteral("and")
                                                  << Kind::Moved << 4;
        // "and" occurs at 0, 6 and 18. From the old start 17 these are 17, 11 and 1 units away, so
        // 18 wins even though it comes last.
        QTest::newRow("the nearer of two") << QStringLiteral("and x and y grace and peace") << 17
                                           << QStringLiteral("and") << Kind::Moved << 18;
        // The two places, 0 and 6, are both 3 units from the old start, and the tie goes to the
        // earlier one.
        QTest::newRow("the earlier of two as near") << QStringLiteral("and...and") << 3 << QStringLiteral("and")
                                                    << Kind::Moved << 0;
        // The old start lies past the end of a text of 3 units, which must neither fail nor keep
        // the search from looking backwards.
        QTest::newRow("past the end now") << QStringLiteral("and") << 40 << QStringLiteral("and") << Kind::Moved << 0;
        // A quote that is gone keeps its old start of 6, so the record still tells where it used
        // to be.
        QTest::newRow("gone") << QStringLiteral("grace & peace") << 6 << QStringLiteral("and") << Kind::Gone << 6;
        QTest::newRow("case counts") << QStringLiteral("grace AND peace") << 6 << QStringLiteral("and") << Kind::Gone << 6;
        // The quote is one character but two units long, so it moves to 2 and ends at 4.
        QTest::newRow("a character of two units") << QStringLiteral("x \U0001F54A y") << 0 << QStringLiteral("\U0001F54A")
                                                  << Kind::Moved << 2;
    }
    void placesAQuoteAgain()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(QString, quote);
        QFETCH(BookHighlights::Placement::Kind, kind);
        QFETCH(int, startNow);
        const HighlightPiece piece{{5, start, int(start + quote.size())}, quote, true};
        const BookHighlights::Placement placed = BookHighlights::place(body, piece);
        QCOMPARE(placed.kind, kind);
        QCOMPARE(placed.span.start, startNow);
        // Holds for a lost quote as well: its span stays 6 to 9 for "and", not an empty or cleared
        // one.
        QCOMPARE(placed.span.end, startNow + int(quote.size()));
        QCOMPARE(placed.span.sectionId, 5);
    }

    void reanchorsInTheBookAndKeepsWhatIsGone()
    {
        TestBook file(rows());
        BookConnection book;
        QVERIFY(book.open(file.path()));
        HighlightRecord made;
        QVERIFY(BookHighlights::make(book, {{1, 25, 29}}, 0, QVariant(), madeAt, made));        // "Word"
        QVERIFY(BookHighlights::make(book, {{2, 8, 13}, {3, 0, 3}}, 1, QVariant(), madeAt, made)); // "light" / "and"
        QVERIFY(BookHighlights::make(book, {{3, 8, 16}}, 2, QStringLiteral("kept"), madeAt, made)); // "darkness"
        // The book made again with a corrected text: section 1 gains words, section 3 loses "darkness".
        QVERIFY(runSql(file.path(), "UPDATE tblMain SET body = 'In the very beginning was the Word.' WHERE ID = 1; "
                                    "UPDATE tblMain SET body = 'and the night comprehended it not.' WHERE ID = 3"));
        BookHighlights::Reanchoring outcome;
        QVERIFY(BookHighlights::reanchor(book, outcome));
        // Only "Word" counts as moved; the pieces found where they were are in neither count.
        QCOMPARE(outcome.moved, 1);
        QCOMPARE(outcome.gone, 1);
        std::vector<HighlightRecord> records = allOf(book);
        QCOMPARE(records.size(), 3u); // nothing dropped
        // The new place is read back from the book, so reanchor has stored it and not just
        // reported it.
        QCOMPARE(records[0].pieces[0].span, (HighlightSpan{1, 30, 34}));
        QVERIFY(records[0].found());
        QVERIFY(records[1].found());
        QCOMPARE(records[1].pieces[1].span, (HighlightSpan{3, 0, 3}));
        // A lost passage stays in the book with its quote and note, and the quote is what allows
        // it to be found again later.
        QVERIFY(!records[2].found());
        QCOMPARE(records[2].pieces[0].quote, QStringLiteral("darkness"));
        QCOMPARE(records[2].note, QVariant(QStringLiteral("kept")));
        // Once more changes nothing; the word put back is found again where it was.
        QVERIFY(BookHighlights::reanchor(book, outcome));
        // The first run stored the new offsets, so a second run finds "Word" in place and counts
        // no move.
        QCOMPARE(outcome.moved, 0);
        QVERIFY(runSql(file.path(), "UPDATE tblMain SET body = 'and the darkness comprehended it not.' WHERE ID = 3"));
        QVERIFY(BookHighlights::reanchor(book, outcome));
        QCOMPARE(outcome.gone, 0);
        QVERIFY(allOf(book)[2].found());
    }
};

QTEST_GUILESS_MAIN(TestBookHighlights)
#include "test_bookhighlights.moc"
