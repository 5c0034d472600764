#include "store/bookconnection.h"
#include "store/bookoutline.h"
#include "store/checkedbooks.h"
#include "support/testbook.h"

#include <QDate>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace {

// Every other ID, so that the book has more runs of IDs than are kept.
std::vector<TestRow> everyOtherId(int count)
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({2 * n, QStringLiteral("Psalm %1").arg(n), n, QStringLiteral("Text %1.").arg(n)});
    return rows;
}

// Roman numerals in every other ID, so that the runs cannot hold the IDs.
std::vector<TestRow> romanInManyRuns(int count)
{
    std::vector<TestRow> rows = TestBook::generatedRows(count);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].id = 2 * qint64(i) + 1;
    return rows;
}

std::vector<TestRow> shape(const QString &name)
{
    if (name == QLatin1String("roman"))
        return TestBook::generatedRows(184);
    if (name == QLatin1String("limit"))
        return TestBook::generatedRows(32767);
    if (name == QLatin1String("manyRuns"))
        return everyOtherId(int(BookOutline::maximumRuns) + 88);
    if (name == QLatin1String("romanManyRuns"))
        return romanInManyRuns(int(BookOutline::maximumRuns) + 40);
    if (name == QLatin1String("romanThenNot")) {
        // Roman for long enough that the first sections are read before one says otherwise.
        std::vector<TestRow> rows = TestBook::generatedRows(700);
        rows.push_back({701, QStringLiteral("Appendix A"), rows.back().page + 1, QStringLiteral("After the last.")});
        return rows;
    }
    if (name == QLatin1String("empty"))
        return {};
    // Gaps in the IDs, a Null numeral, one of blanks, one padded, and numerals that are no Roman ones.
    return {{3, QStringLiteral("Genesis 1:1"), 1, QStringLiteral("a")},   {4, QVariant(), 1, QStringLiteral("b")},
            {5, QStringLiteral("  "), 2, QStringLiteral("c")},            {9, QStringLiteral(" XI "), 2, QStringLiteral("d")},
            {10, QStringLiteral("Song of Solomon 8:14"), 3, QStringLiteral("e")},
            {40, QStringLiteral("Revelation 22:21"), 4, QStringLiteral("f")},
            {50, QVariant(qint64(42)), 5, QStringLiteral("a number")},
            {51, QString::fromUtf8("\u00A0Psalm 1\u2003"), 5, QStringLiteral("blanks outside ASCII")},
            {52, QString::fromUtf8("\tXII\n"), 5, QStringLiteral("ASCII blanks")},
            {53, QString::fromUtf8("\u0623\u0644\u0641"), 5, QStringLiteral("no Latin letter")}};
}

QString expectedNumeral(const TestRow &row)
{
    return row.roman.toString().trimmed();
}

} // namespace

class TestBookOutline : public QObject
{
    Q_OBJECT

private slots:
    // The first opening reads every numeral and keeps what they are like; the next opening of the book as
    // it stands reads none of them, and answers the same, row by row, before and after they are read.
    void aKnownBookOpensWithoutReadingItsSections_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("allRoman");
        QTest::addColumn<bool>("anyWithoutNumeral");
        QTest::addColumn<QString>("longest");
        QTest::addColumn<bool>("idsKept");
        QTest::newRow("Roman numerals, one run of IDs") << "roman" << true << false << "LXXXVIII" << true;
        QTest::newRow("the limit, 32,767 sections") << "limit" << true << false << "" << true;
        QTest::newRow("no Roman numeral, gaps, none and blanks") << "gaps" << false << true << "Song of Solomon 8:14" << true;
        QTest::newRow("more runs of IDs than are kept") << "manyRuns" << false << false << "Psalm 100" << false;
        QTest::newRow("Roman numerals in more runs than are kept") << "romanManyRuns" << true << false << "" << false;
        QTest::newRow("Roman numerals, then one that is not") << "romanThenNot" << false << false << "CCCLXXXVIII" << true;
        QTest::newRow("no sections") << "empty" << true << false << "" << true;
    }

    void aKnownBookOpensWithoutReadingItsSections()
    {
        QFETCH(QString, shape);
        QFETCH(bool, allRoman);
        QFETCH(bool, anyWithoutNumeral);
        QFETCH(QString, longest);
        QFETCH(bool, idsKept);
        const std::vector<TestRow> rows = ::shape(shape);
        TestBook file(rows);
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        BookConnection book;
        QVERIFY(book.open(file.path()));

        BookOutline first;
        QVERIFY(BookOutline::read(book, first));
        // Read through to learn the facts, and held only for the section list to measure its widest
        // numeral over: a list of Roman numerals alone measures none.
        QCOMPARE(first.numeralsRead(), !allRoman || !idsKept);
        QCOMPARE(first.sectionCount(), int(rows.size()));
        QCOMPARE(first.allRoman(), allRoman);
        QCOMPARE(first.anyWithoutNumeral(), anyWithoutNumeral);
        if (!longest.isEmpty() || rows.empty())
            QCOMPARE(first.longestNumeral(), longest);
        QCOMPARE(first.facts().idsKept(), idsKept);

        BookOutline known;
        QVERIFY(BookOutline::read(book, known));
        QCOMPARE(known.facts(), first.facts());
        QVERIFY(!known.numeralsRead());
        if (!rows.empty()) {
            QCOMPARE(*known.firstPage, rows.front().page);
            QCOMPARE(*known.lastPage, rows.back().page);
        }
        const int count = int(rows.size());
        QList<int> probed = count == 0 ? QList<int>{} : QList<int>{0, count / 2, count - 1, 1 % count};
        if (count < 100) {
            probed.clear();
            for (int row = 0; row < count; ++row)
                probed.append(row);
        }
        const auto answersRightly = [&](const BookOutline &outline) {
            for (const int row : probed) {
                const TestRow &expected = rows[std::size_t(row)];
                if (outline.sectionId(row) != expected.id || outline.rowOf(expected.id) != row
                    || outline.numeral(row) != expectedNumeral(expected))
                    return false;
            }
            return outline.sectionId(count) == -1 && outline.sectionId(-1) == -1 && outline.numeral(count).isEmpty()
                   && outline.rowOf(-5) == -1 && outline.rowOf(rows.empty() ? 1 : rows.back().id + 1) == -1;
        };
        QVERIFY(answersRightly(first)); // read through
        // Once the widest numeral is measured they are given back (unless they hold the IDs), as a
        // known book holds none, and asked for row by row as a known book's are.
        first.rememberWidestNumeral(QStringLiteral("Sans,10"), first.longestNumeral());
        QCOMPARE(first.numeralsRead(), !idsKept);
        QVERIFY(answersRightly(first));
        QVERIFY(answersRightly(known)); // one section at a time
        // A book whose IDs are too scattered to keep reads them, with the numerals, when one is asked for.
        QCOMPARE(known.numeralsRead(), !idsKept);
        QVERIFY(known.readNumerals());
        QVERIFY(known.numeralsRead());
        QVERIFY(answersRightly(known)); // all read
        std::vector<qint64> ids;
        for (const TestRow &row : rows)
            ids.push_back(row.id);
        QCOMPARE(known.sectionIds(), ids);
        QCOMPARE(first.sectionIds(), ids);
    }

    // A book new here read ahead, on a thread of its own, opens with the same outline as one read at open.
    void aBookReadAheadOpensAsOneReadAtOpen_data() { aKnownBookOpensWithoutReadingItsSections_data(); }

    void aBookReadAheadOpensAsOneReadAtOpen()
    {
        QFETCH(QString, shape);
        const std::vector<TestRow> rows = ::shape(shape);
        TestBook plain(rows);
        TestBook file(rows);
        QVERIFY2(plain.isValid() && file.isValid(), qPrintable(file.errorString()));
        BookConnection plainBook;
        QVERIFY(plainBook.open(plain.path()));
        BookOutline atOpen;
        QVERIFY(BookOutline::read(plainBook, atOpen));

        BookConnection book;
        QVERIFY(book.open(file.path(), BookConnection::WholeCheck::Later));
        BookOutline::ReadAhead ahead(file.path());
        BookOutline outline;
        QVERIFY(BookOutline::read(book, outline, &ahead));
        QVERIFY(ahead.taken());
        QCOMPARE(outline.numeralsRead(), atOpen.numeralsRead()); // the same numerals held as well
        QCOMPARE(outline.facts(), atOpen.facts());
        QCOMPARE(outline.sectionIds(), atOpen.sectionIds());
        for (int row = 0; row < int(rows.size()); row += rows.size() > 1000 ? 97 : 1) {
            QCOMPARE(outline.numeral(row), expectedNumeral(rows[std::size_t(row)]));
            QCOMPARE(outline.rowOf(rows[std::size_t(row)].id), row);
        }
        // Taken once: the next outline reads the book as it then stands.
        BookOutline again;
        QVERIFY(BookOutline::read(book, again, &ahead));
        QCOMPARE(again.facts(), atOpen.facts());
    }

    // Only a long book new here is read ahead: a short one is read at open sooner, a known one not at all.
    void aLongBookNewHereIsReadAhead()
    {
        TestBook shortBook(TestBook::generatedRows(int(BookOutline::ReadAhead::fewestSections) - 1));
        TestBook longBook(TestBook::generatedRows(int(BookOutline::ReadAhead::fewestSections)));
        QVERIFY2(shortBook.isValid() && longBook.isValid(), qPrintable(longBook.errorString()));
        // Copies, so that both are new here.
        const QString shortCopy = shortBook.folder() + QStringLiteral("/short.mdb");
        const QString longCopy = longBook.folder() + QStringLiteral("/long.mdb");
        QVERIFY(QFile::copy(shortBook.path(), shortCopy) && QFile::copy(longBook.path(), longCopy));
        BookConnection book;
        QVERIFY(book.open(shortCopy, BookConnection::WholeCheck::Later));
        QVERIFY(book.wholeCheckPending());
        QVERIFY(!BookOutline::ReadAhead::begin(book));
        QVERIFY(book.open(longCopy, BookConnection::WholeCheck::Later));
        QVERIFY(book.wholeCheckPending());
        const std::unique_ptr<BookOutline::ReadAhead> ahead = BookOutline::ReadAhead::begin(book);
        QVERIFY(ahead);
        BookOutline outline;
        QVERIFY(BookOutline::read(book, outline, ahead.get()));
        QVERIFY(ahead->taken());
        QCOMPARE(outline.sectionCount(), int(BookOutline::ReadAhead::fewestSections));
        QVERIFY(book.checkWholeNow());
        QVERIFY(!BookOutline::ReadAhead::begin(book));
    }

    // What was read ahead of a book another program has changed since is not what the reader is shown.
    void aBookChangedAfterItsReadAheadIsReadAgain()
    {
        TestBook file(TestBook::generatedRows(20));
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        BookConnection book;
        QVERIFY(book.open(file.path(), BookConnection::WholeCheck::Later));
        BookOutline::ReadAhead ahead(file.path());
        QVERIFY(ahead.wait());
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(qPrintable(file.path()), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "UPDATE tblMain SET roman = 'Prologue' WHERE ID = 7", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);

        BookOutline outline;
        QVERIFY(BookOutline::read(book, outline, &ahead));
        QVERIFY(!ahead.taken());
        QVERIFY(!outline.allRoman());
        QCOMPARE(outline.longestNumeral(), QStringLiteral("Prologue"));
        QCOMPARE(outline.numeral(6), QStringLiteral("Prologue"));
    }

    // Many rows asked for are read at once, as a list opened or a numeral looked for asks for them.
    void manyRowsAskedForAreReadAtOnce()
    {
        const std::vector<TestRow> rows = TestBook::generatedRows(500);
        TestBook file(rows);
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        BookConnection book;
        QVERIFY(book.open(file.path()));
        BookOutline outline;
        QVERIFY(BookOutline::read(book, outline));
        QVERIFY(BookOutline::read(book, outline));
        for (int row = 0; row < int(BookOutline::singleReads); ++row)
            QCOMPARE(outline.numeral(row * 3), expectedNumeral(rows[std::size_t(row * 3)]));
        QVERIFY(!outline.numeralsRead());
        QCOMPARE(outline.numeral(0), QStringLiteral("I")); // asked again: no new read
        QVERIFY(!outline.numeralsRead());
        QCOMPARE(outline.numeral(499), QStringLiteral("D"));
        QVERIFY(outline.numeralsRead());
    }

    // A book another program has changed since is read through again, and its new facts are kept.
    void aChangedBookIsReadAgain()
    {
        TestBook file(TestBook::generatedRows(20));
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        {
            BookConnection book;
            QVERIFY(book.open(file.path()));
            BookOutline outline;
            QVERIFY(BookOutline::read(book, outline));
            QVERIFY(outline.allRoman());
        }
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(qPrintable(file.path()), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "UPDATE tblMain SET roman = 'Prologue' WHERE ID = 7", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);

        BookConnection book;
        QVERIFY(book.open(file.path()));
        BookOutline changed;
        QVERIFY(BookOutline::read(book, changed));
        QVERIFY(changed.numeralsRead());
        QVERIFY(!changed.allRoman());
        QCOMPARE(changed.longestNumeral(), QStringLiteral("Prologue"));
        BookOutline known;
        QVERIFY(BookOutline::read(book, known));
        QVERIFY(!known.numeralsRead());
        QCOMPARE(known.facts(), changed.facts());
        QCOMPARE(known.numeral(6), QStringLiteral("Prologue"));
    }

    // The reader's own note writes leave the numerals as they were: the next opening still knows them.
    void aNoteWrittenKeepsTheFacts()
    {
        TestBook file(TestBook::generatedRows(40));
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        BookOutline::Facts facts;
        {
            BookConnection book;
            QVERIFY(book.open(file.path()));
            BookOutline outline;
            QVERIFY(BookOutline::read(book, outline));
            facts = outline.facts();
            NoteWrite outcome;
            QVERIFY(book.writeNote(12, QStringLiteral("a note"), QVariant(), QDate(2026, 12, 26), outcome));
        }
        BookConnection book;
        QVERIFY(book.open(file.path()));
        QVERIFY(!book.checkedWhole());
        BookOutline outline;
        QVERIFY(BookOutline::read(book, outline));
        QVERIFY(!outline.numeralsRead());
        QCOMPARE(outline.facts(), facts);
    }

    // The widest numeral is kept for the font it was measured in, and with the book's record.
    void theWidestNumeralIsKeptForItsFont()
    {
        TestBook file(shape(QStringLiteral("gaps")));
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        {
            BookConnection book;
            QVERIFY(book.open(file.path()));
            BookOutline outline;
            QVERIFY(BookOutline::read(book, outline));
            QVERIFY(!outline.widestNumeral(QStringLiteral("Sans,10")));
            outline.rememberWidestNumeral(QStringLiteral("Sans,10"), QStringLiteral("Song of Solomon 8:14"));
        } // closing writes the record
        CheckedBooks::save();
        BookConnection book;
        QVERIFY(book.open(file.path()));
        BookOutline outline;
        QVERIFY(BookOutline::read(book, outline));
        QVERIFY(!outline.numeralsRead());
        QCOMPARE(outline.widestNumeral(QStringLiteral("Sans,10")), std::optional<QString>(QStringLiteral("Song of Solomon 8:14")));
        QVERIFY(!outline.widestNumeral(QStringLiteral("Serif,12")));
    }

    // A book without the page index (an older program's, before its first index build) has the same
    // first and last page as with it, pages out of the order of the IDs included, and reads on after.
    void thePageRangeIsTheSameWithoutThePageIndex_data()
    {
        QTest::addColumn<bool>("pageIndexed");
        QTest::newRow("with the page index") << true;
        QTest::newRow("without it") << false;
    }

    void thePageRangeIsTheSameWithoutThePageIndex()
    {
        QFETCH(bool, pageIndexed);
        TestBook file({{1, QStringLiteral("I"), 7, QStringLiteral("a")},
                       {2, QStringLiteral("II"), -3, QStringLiteral("b")},
                       {3, QStringLiteral("III"), 12, QStringLiteral("c")},
                       {4, QStringLiteral("IV"), 5, QStringLiteral("d")}});
        QVERIFY2(file.isValid(), qPrintable(file.errorString()));
        if (!pageIndexed) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(file.path().toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "DROP INDEX tblMainPage", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        BookConnection book;
        QVERIFY(book.open(file.path()));
        BookOutline outline;
        QVERIFY(BookOutline::read(book, outline));
        QCOMPARE(outline.firstPage, std::optional<qint64>(-3));
        QCOMPARE(outline.lastPage, std::optional<qint64>(12));
        QCOMPARE(outline.sectionCount(), 4);
        QCOMPARE(outline.numeral(2), QStringLiteral("III"));
    }
};

QTEST_GUILESS_MAIN(TestBookOutline)
#include "test_bookoutline.moc"
