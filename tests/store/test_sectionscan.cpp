/*
 * Checks SectionScan against RecordCursor over a generated book of 5000 sections. The cursor's
 * result serves as the expected answer, so the main test holds no hand-written ID lists; it runs
 * each pattern alone and inside a query, with the index flag left as it is and with it cleared.
 * The other tests cover stopping early, a malformed pattern and a book that is not there. Each
 * test builds its own book, so no state passes between them.
 */
#include "store/recordcursor.h"
#include "store/sectionscan.h"
#include "support/testbook.h"

#include <QTest>

#include <sqlite3.h>

namespace {

using Ids = QList<qint64>;

// Five thousand sections with every other ID, so a walk crosses several slices and the gaps between
// IDs; the words come and go with the ID, in more than one letter case.
std::vector<TestRow> spreadRows()
{
    std::vector<TestRow> rows;
    for (qint64 n = 1; n <= 5000; ++n) {
        const qint64 id = 2 * n;
        QStringList words{QStringLiteral("Section %1").arg(id)};
        // Words are added in a fixed order, so ID 30 reads "Section 30 speaks of love and of
        // light." and ID 42 "Section 42 speaks of love LOVE again.". The phrase in "*of love and*"
        // therefore needs an ID divisible by both 3 and 5.
        if (id % 3 == 0)
            words << QStringLiteral("speaks of love");
        if (id % 5 == 0)
            words << QStringLiteral("and of light");
        if (id % 7 == 0)
            words << QStringLiteral("LOVE again");
        if (id % 11 == 0)
            words << QStringLiteral("a mighty river");
        // Integer division puts neighbours on one page: ID 2 is on page 0, IDs 4 and 6 on page 1.
        rows.push_back({id, QStringLiteral("R%1").arg(id), id / 4, words.join(u' ') + u'.', QVariant()});
    }
    return rows;
}

Criteria bodyLike(const QString &pattern)
{
    return Criteria::like(BookField::Body, pattern);
}

// What the reader's own cursor holds for the same sections: the query's terms and the wanted one.
Ids cursorSet(const QString &path, const Query &source, const Criteria &wanted)
{
    Query both = source;
    both.terms.push_back({Query::Connector::And, wanted});
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    cursor.setRecordSource(RecordSource::fromQuery(both));
    if (!cursor.refresh())
        return {-1};
    return Ids(cursor.ids().begin(), cursor.ids().end());
}

// Clears the flag in the book file through a separate SQLite connection, closed again before the
// scan opens the book.
void markIndexOutOfStep(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "UPDATE tblMainIndexState SET inStep = 0", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

class TestSectionScan : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatTheCursorFinds_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("within"); // a query's pattern, or the whole book
        QTest::addColumn<bool>("indexed");
        const QStringList patterns{"*love*", "*LoVe*", "*l?ght*", "*[lm]ight*", "*of love and*", "*e*", "*zebra*"};
        for (const QString &pattern : patterns) {
            for (const bool indexed : {true, false}) {
                const QString how = indexed ? QStringLiteral("index") : QStringLiteral("scan");
                // Seven patterns, two index states and two scopes give 28 rows; an empty second
                // column stands for the whole book.
                QTest::addRow("%s, %s", qPrintable(pattern), qPrintable(how)) << pattern << QString() << indexed;
                QTest::addRow("%s in a query, %s", qPrintable(pattern), qPrintable(how))
                    << pattern << QStringLiteral("*light*") << indexed;
            }
        }
    }

    void findsWhatTheCursorFinds()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, within);
        QFETCH(bool, indexed);
        const std::vector<TestRow> rows = spreadRows();
        TestBook book(rows);
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        const Query source = within.isEmpty() ? Query{} : Query{{{Query::Connector::And, bodyLike(within)}}};
        const Ids expected = cursorSet(book.path(), source, bodyLike(pattern));
        // After the cursor, which would build the index again on opening the book.
        if (!indexed)
            markIndexOutOfStep(book.path());

        SectionScan scan;
        QVERIFY(scan.open(book.path()));
        Ids visited;
        bool whole = true;
        QList<double> shares;
        const StoreResult ran = scan.run(
            source.isEmpty() ? RecordSource::wholeTable() : RecordSource::fromQuery(source), bodyLike(pattern),
            [&](const SectionScan::Section &section) {
                visited << section.id;
                // IDs run 2, 4, 6 and so on, so ID 2 maps to row 0 and ID 10000 to row 4999.
                const TestRow &row = rows[std::size_t(section.id / 2 - 1)];
                // Differences are gathered in a flag and checked after the run, because QVERIFY
                // returns without a value and this callback must return a bool.
                whole = whole && section.roman == row.roman && section.page == row.page
                        && section.body == row.body.toString();
                return true;
            },
            [&](double share) { shares << share; });
        QVERIFY2(ran, qPrintable(ran.message()));
        // The lists are compared element by element, so the order must agree as well as the IDs.
        QCOMPARE(visited, expected);
        QVERIFY(whole);
        QVERIFY(!shares.isEmpty());
        QVERIFY(std::is_sorted(shares.begin(), shares.end()));
        QCOMPARE(shares.constLast(), 1.0);
        if (!indexed)
            QVERIFY(shares.size() > 2); // the scan went a slice at a time
    }

    void stopsWhenTold()
    {
        TestBook book(spreadRows());
        SectionScan scan;
        QVERIFY(scan.open(book.path()));
        int visits = 0;
        QVERIFY(scan.run({}, bodyLike(QStringLiteral("*Section*")), [&](const SectionScan::Section &) {
            // The first six calls return true and the seventh false, so exactly seven visits are
            // expected. A stop asked for by the visitor still counts as success.
            return ++visits < 7;
        }));
        QCOMPARE(visits, 7);

        // Stopped from outside while the engine works, before any section is handed on.
        visits = 0;
        QVERIFY(scan.run({}, bodyLike(QStringLiteral("*zebra*")), [&](const SectionScan::Section &) {
            ++visits;
            return true;
        }, {}, [] { return true; }));
        QCOMPARE(visits, 0);
    }

    void refusesAMalformedPatternAndAMissingBook()
    {
        TestBook book(spreadRows());
        SectionScan scan;
        QVERIFY(scan.open(book.path()));
        // The bracket is never closed. The book is already open here, so the failure must come
        // from the run itself and carry a message.
        const StoreResult ran = scan.run({}, bodyLike(QStringLiteral("*[ab*")), [](const SectionScan::Section &) {
            return true;
        });
        QVERIFY(!ran);
        QVERIFY(!ran.message().isEmpty());

        SectionScan missing;
        QVERIFY(!missing.open(book.folder() + QStringLiteral("/none.mdb")));
        QVERIFY(!missing.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestSectionScan)
#include "test_sectionscan.moc"
