/*
 * Checks that a search gives the same sections whether the trigram index narrows it or a plain
 * scan answers it. Most tests make a small book, search it through a RecordCursor, and then put
 * the index out of step or drop it through a second SQLite connection. The same searches are
 * repeated while the cursor builds the index again in the background and after that build is done.
 * Other tests check the match expressions, the share of sections the index would offer, and that
 * note edits keep the index in step while writes by other programs put it out of step.
 */
#include "store/bookconnection.h"
#include "store/recordcursor.h"
#include "store/textindex.h"
#include "support/testbook.h"

#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

// The test tables carry their values through Qt's meta type system, which these two types join
// here.
Q_DECLARE_METATYPE(BookField)
Q_DECLARE_METATYPE(Query)

namespace {

using Ids = QList<qint64>;

// A background build commits a few times even on a small book; on a machine busy with other disk
// work each durable commit can take long.
constexpr int buildTimeoutMs = 60000;

// Texts where a prefilter could go wrong: letters whose folded form is another letter (final sigma,
// the Kelvin sign, long s), accents, sharp s, pattern characters, quotes, line breaks, a character
// outside the BMP, Null and empty texts, and notes of a single blank.
std::vector<TestRow> trickyRows()
{
    // A row is the ID, the numerals, the page, the body and the note. `{}` is Null and an empty
    // literal is an empty text, and the expected lists depend on the difference: the body pattern
    // `*` finds section 9, whose body is empty, but not section 8, whose body is Null.
    return {
        {1, "I", 1, "Love is patient, love is kind.", QStringLiteral("Read at dawn")},
        {2, "II", 1, QStringLiteral("CAF\u00c9 au lait; caf\u00e9 noir"), QStringLiteral("Caf\u00e9")},
        {3, "III", 2, "The ferryman's song\r\nacross the river", {}},
        {4, "IV", 2, QStringLiteral("\u03a3\u039f\u03a6\u0399\u0391 and \u03c3\u03bf\u03c6\u03af\u03b1, final \u03c2"),
         QStringLiteral(" ")},
        {5, "V", 3, QStringLiteral("Stra\u00dfe and STRASSE"), QStringLiteral("")},
        {6, "VI", 3, QStringLiteral("Kelvin \u212a and long \u017fun"), QStringLiteral("sun")},
        {7, "VII", 4, "Digits 1840 and 32767 [bracketed] \"quoted\" *star* ?mark #hash",
         QStringLiteral("50% off_the_mark")},
        {8, "VIII", 4, {}, QStringLiteral("emoji \U0001F600 here")},
        {9, "IX", 5, QStringLiteral(""), QStringLiteral("apostrophe's note")},
        {10, "X", 5, QStringLiteral("tab\tseparated\u00a0nbsp   three spaces"), {}},
    };
}

// Collects the matches in the order the cursor meets them, so comparing with an expected list also
// checks order and duplicates. The loop ends when a find fails or sets noMatch(). The cursor is
// left wherever the last find put it, so a caller that needs a certain record must set its
// bookmark again.
Ids walkForward(RecordCursor &cursor, const Criteria &criteria)
{
    Ids found;
    cursor.moveFirst();
    for (StoreResult r = cursor.findFirst(criteria); r && !cursor.noMatch(); r = cursor.findNext(criteria))
        found << cursor.bookmark().id;
    return found;
}

// Walks from the last match to the first but puts each ID at the front, so the result compares
// with the same ascending list as walkForward().
Ids walkBackward(RecordCursor &cursor, const Criteria &criteria)
{
    Ids found;
    for (StoreResult r = cursor.findLast(criteria); r && !cursor.noMatch(); r = cursor.findPrevious(criteria))
        found.prepend(cursor.bookmark().id);
    return found;
}

// Gets the matches as a record set, where the two walks get them one find at a time. A failed
// refresh gives {-1}, an ID that no expected list holds, so a failure can't pass for an empty set.
Ids querySet(RecordCursor &cursor, const Criteria &criteria)
{
    cursor.setRecordSource(RecordSource::fromQuery(Query{{{Query::Connector::And, criteria}}}));
    const StoreResult refreshed = cursor.refresh();
    Ids set = refreshed ? Ids(cursor.ids().begin(), cursor.ids().end()) : Ids{-1};
    // The IDs are copied before this point because the next refresh fills the cursor anew. Going
    // back to the whole table matters to the callers: they walk the same cursor next, and would
    // otherwise search inside the query's set.
    cursor.setRecordSource(RecordSource::wholeTable());
    cursor.refresh();
    return set;
}

// Another program writing to the book: a plain connection without the store's functions.
bool runOutside(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // sqlite3_exec runs the statements of the text one after another and stops at the first that
    // fails, so a list such as withoutIndex can go in as one string. The exec is skipped if the
    // open failed.
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite can hand out a handle even when the open fails, so it is closed on both paths;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

bool indexInStep(const QString &path)
{
    // A read-only connection of its own sees what is committed in the book, not what a cursor
    // believes, and asking can't change the state.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // A background build may be committing a chunk this very moment.
    sqlite3_busy_timeout(db, 10000);
    const bool current = TextIndex::isCurrent(db);
    sqlite3_close(db);
    return current;
}

// A book made before the index, as an older program or another tool leaves it.
const char *const withoutIndex = "DROP TRIGGER tblMainIndexInsert; DROP TRIGGER tblMainIndexDelete; "
                                 "DROP TRIGGER tblMainIndexUpdate; DROP TABLE tblMainBodyIndex; "
                                 "DROP TABLE tblMainNoteIndex; DROP TABLE tblMainIndexState; "
                                 "DROP INDEX tblMainPage; DROP INDEX tblMainNumerals";

// The share of the book's sections that the index would offer for the query, from 0 for none to 1
// for all. A book that can't be opened gives -1, below the bounds that candidateShares() checks.
double shareOf(const QString &path, const Query &query)
{
    BookConnection connection;
    if (!connection.open(path))
        return -1;
    return TextIndex::candidateShare(connection.handle(), query);
}

} // namespace

// Qt Test runs the private slots in order and fills the table for a test from the slot of the same
// name ending in _data. The tests that need a book make a new one in each run, so an index dropped
// or put out of step in one row never reaches the next.
class TestTextIndex : public QObject
{
    Q_OBJECT

private slots:
    void indexedAndPlainSearchesAgree_data();
    void indexedAndPlainSearchesAgree();
    void indexedAndPlainQueriesAgree_data();
    void indexedAndPlainQueriesAgree();
    void matchExpressions_data();
    void matchExpressions();
    void candidateShares_data();
    void candidateShares();
    void commonTrigramsMeetingRarelyAreCounted_data();
    void commonTrigramsMeetingRarelyAreCounted();
    void noteWritesKeepIndexInStep();
    void outsideWriteIsNeverMissed_data();
    void outsideWriteIsNeverMissed();
    void bookWithoutIndexIsBuiltInTheBackground_data();
    void bookWithoutIndexIsBuiltInTheBackground();
};

void TestTextIndex::indexedAndPlainSearchesAgree_data()
{
    QTest::addColumn<BookField>("field");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("served"); // whether the index narrows this pattern at all
    QTest::addColumn<Ids>("expected");

    const auto body = [](const char *name, const QString &pattern, bool served, Ids expected) {
        QTest::newRow(name) << BookField::Body << pattern << served << expected;
    };
    const auto note = [](const char *name, const QString &pattern, bool served, Ids expected) {
        QTest::newRow(name) << BookField::Note << pattern << served << expected;
    };
    // The flag tells whether the pattern holds a run of at least three signs that the index can
    // look up. With an empty list it still matters: `*xylquorb*` is answered by the index, `*zq*`
    // by a scan.
    body("plain word", "*love*", true, {1});
    body("other letter case", "*LOVE IS KIND*", true, {1});
    body("accent in either case", QStringLiteral("*caf\u00e9*"), true, {2});
    body("accent is not its bare letter", "*cafe*", true, {});
    body("apostrophe", "*ferryman's*", true, {3});
    body("across a line break", "*song\r\nacross*", true, {3});
    // Found through the capitals alone. The pattern has a bare iota, while the small-letter word
    // in section 4 has an accented one, and an accented letter doesn't match its bare form.
    body("greek capitals", QStringLiteral("*\u03c3\u03bf\u03c6\u03b9\u03b1*"), true, {4});
    body("final sigma folds to sigma", QStringLiteral("*final \u03c3*"), true, {4});
    body("kelvin sign folds to k", "*kelvin k and*", true, {6});
    body("long s folds to s", "*long sun*", true, {6});
    body("sharp s is itself", QStringLiteral("*stra\u00dfe*"), true, {5});
    body("double s", "*strasse*", true, {5});
    // Each # takes one digit, here 1840. What the index can look up is the run after them, " and",
    // which gives the trigrams " an" and "and".
    body("digits around a run", "*#### and*", true, {7});
    body("one-letter set joins its run", "*[b]racketed*", true, {7});
    // `[[]` is a set holding just the opening bracket. The closing bracket at the end belongs to
    // no set and stands for itself.
    body("bracket by a set", "*[[]bracketed]*", true, {7});
    body("double quotes", "*\"quoted\"*", true, {7});
    // The negated set takes the c of café and can't be looked up, which leaves a run of exactly
    // three letters, the shortest that makes a trigram.
    body("negated set before a run", QStringLiteral("*[!x]af\u00e9*"), true, {2});
    body("blanks", "*   three*", true, {10});
    body("no-break space", QStringLiteral("*\u00a0nbsp*"), true, {10});
    body("tab", "*tab\tsep*", true, {10});
    body("anchored at the start", "Love*", true, {1});
    body("anchored at the end", "*kind.", true, {1});
    body("no match", "*xylquorb*", true, {});
    // The ? splits the word into the runs "l" and "ve". Neither reaches three letters, so there is
    // no trigram to ask for and every text has to be scanned.
    body("runs too short", "*l?ve*", false, {1});
    body("two letters", "*ov*", false, {1});
    body("two letters in capitals", "*KI*", false, {1});
    body("two letters, one a long s in the text", "*su*", false, {6});
    body("two letters across a line break", "*g\r*", false, {3});
    body("two letters, no match", "*zq*", false, {});
    body("scattered letters", "*x*y*z*", false, {});
    body("star alone takes every text", "*", false, {1, 2, 3, 4, 5, 6, 7, 9, 10});
    // Without a star the pattern must cover the whole text, so it takes the empty body of section
    // 9 but not the Null body of section 8.
    body("empty pattern takes the empty text", "", false, {9});
    note("note word", "*dawn*", true, {1});
    note("note in capitals", QStringLiteral("*CAF\u00c9*"), true, {2});
    // Percent and underscore are wildcards in SQL's LIKE but plain signs in these patterns, so
    // "50%" is a run of three signs.
    note("note with percent and underscore", "*50%*", true, {7});
    note("underscore is itself", "*off_the*", true, {7});
    note("note with apostrophe", "*'s note*", true, {9});
    note("note beside an emoji", "*emoji*", true, {8});
    // The emoji is a pair of UTF-16 surrogates. That is one unit short of a trigram, and trigrams
    // with surrogates are left out anyway, so the scan has to find it.
    note("the emoji itself", QStringLiteral("*\U0001F600*"), false, {8});
    note("a blank", "* *", false, {1, 4, 7, 8, 9});
    note("every note, empty and blank included", "*", false, {1, 2, 4, 5, 6, 7, 8, 9});
}

void TestTextIndex::indexedAndPlainSearchesAgree()
{
    QFETCH(BookField, field);
    QFETCH(QString, pattern);
    QFETCH(bool, served);
    QFETCH(Ids, expected);

    const Criteria criteria = Criteria::like(field, pattern);
    // Whether a pattern can be narrowed is decided from its text alone, before there is a book.
    QCOMPARE(TextIndex::candidates(criteria).has_value(), served);

    TestBook book(trickyRows());
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    // The book must start with its index in step, or the first round of searches would be one more
    // test of the scan.
    QVERIFY(indexInStep(book.path()));
    // Each pattern here is rare enough in this small book for the store to ask the index.
    if (served)
        QVERIFY(shareOf(book.path(), Query{{{Query::Connector::And, criteria}}}) < TextIndex::scanShare);

    QCOMPARE(querySet(cursor, criteria), expected);
    QCOMPARE(walkForward(cursor, criteria), expected);
    QCOMPARE(walkBackward(cursor, criteria), expected);

    // The same searches with the index out of step: the plain scan alone decides.
    QVERIFY(runOutside(book.path(), "UPDATE tblMainIndexState SET inStep = 0"));
    QVERIFY(!indexInStep(book.path()));
    QCOMPARE(querySet(cursor, criteria), expected);
    QCOMPARE(walkForward(cursor, criteria), expected);
    QCOMPARE(walkBackward(cursor, criteria), expected);

    // A book without any index opens at once and scans; the index its cursor builds in the
    // background then answers the same.
    QVERIFY(runOutside(book.path(), withoutIndex));
    RecordCursor fresh;
    fresh.setDatabaseName(book.path());
    // The refresh starts the build and returns without waiting for it. That is why the next checks
    // still find the index out of step, and why the first three searches have to work without it.
    QVERIFY(fresh.refresh());
    QVERIFY(!indexInStep(book.path()));
    QVERIFY(fresh.isBuildingIndex());
    QCOMPARE(querySet(fresh, criteria), expected);
    QCOMPARE(walkForward(fresh, criteria), expected);
    QCOMPARE(walkBackward(fresh, criteria), expected);
    // The QTRY macros keep the event loop running while they poll, so the cursor can go on
    // handling events during the wait.
    QTRY_VERIFY_WITH_TIMEOUT(indexInStep(book.path()), buildTimeoutMs);
    QCOMPARE(querySet(fresh, criteria), expected);
    QCOMPARE(walkForward(fresh, criteria), expected);
    QCOMPARE(walkBackward(fresh, criteria), expected);
}

namespace {
Query::Term term(Query::Connector connector, BookField field, const QString &pattern)
{
    return {connector, Criteria::like(field, pattern)};
}
}

void TestTextIndex::indexedAndPlainQueriesAgree_data()
{
    QTest::addColumn<Query>("query");
    QTest::addColumn<bool>("served"); // narrowed by one search of the index for the whole query
    QTest::addColumn<Ids>("expected");

    constexpr auto And = Query::Connector::And;
    constexpr auto Or = Query::Connector::Or;
    constexpr auto Body = BookField::Body;
    QTest::newRow("OR of words") << Query{{term(And, Body, "*love*"), term(Or, Body, "*ferryman*"),
                                           term(Or, Body, "*strasse*")}}
                                 << true << Ids{1, 3, 5};
    // In an AND, one term with a trigram is enough to narrow the search, since a match must
    // satisfy that term too. The next row relies on this: `*k?nd*` has no trigram and is checked
    // on the sections that "love" brings up.
    QTest::newRow("AND of words") << Query{{term(And, Body, "*love*"), term(And, Body, "*patient*")}} << true
                                  << Ids{1};
    QTest::newRow("AND with a term too short") << Query{{term(And, Body, "*love*"), term(And, Body, "*k?nd*")}}
                                               << true << Ids{1};
    QTest::newRow("AND with nothing in common") << Query{{term(And, Body, "*love*"), term(And, Body, "*river*")}}
                                                << true << Ids{};
    // Read as river OR (love AND kind), which gives 3 and 1. Were OR to bind first, section 3
    // would drop out, as it has no "kind".
    QTest::newRow("AND binds before OR") << Query{{term(And, Body, "*river*"), term(Or, Body, "*love*"),
                                                   term(And, Body, "*kind*")}}
                                         << true << Ids{1, 3};
    // A section can match through `*t?b*` alone, as section 10 does with "tab". Narrowing by
    // "love" would lose it, so the whole query goes unserved.
    QTest::newRow("an OR group the index cannot narrow")
        << Query{{term(And, Body, "*love*"), term(Or, Body, "*t?b*")}} << false << Ids{1, 10};
    // Bodies and notes have an index table each, so no single search covers both terms, though
    // each of them could be served by itself.
    QTest::newRow("body and note") << Query{{term(And, Body, "*love*"), term(Or, BookField::Note, "*sun*")}}
                                   << false << Ids{1, 6};
    QTest::newRow("accents and capitals") << Query{{term(And, Body, QStringLiteral("*CAFÉ AU*")),
                                                    term(Or, Body, QStringLiteral("*σοφια*"))}}
                                          << true << Ids{2, 4};
    QTest::newRow("OR of seven words, some in no section")
        << Query{{term(And, Body, "*KIND*"), term(Or, Body, "*xylquorb*"), term(Or, Body, "*STRASSE*"),
                  term(Or, Body, "*qorvanthe*"), term(Or, Body, "*ferryman*"), term(Or, Body, "*zindrel*"),
                  term(Or, Body, "*plover*")}}
        << true << Ids{1, 3, 5};
    QTest::newRow("OR of signs that fold") << Query{{term(And, Body, "*kelvin k*"), term(Or, Body, "*long sun*")}}
                                           << true << Ids{6};
    QTest::newRow("OR of two-letter texts") << Query{{term(And, Body, "*ov*"), term(Or, Body, "*xq*")}} << false
                                            << Ids{1};
    QTest::newRow("OR of a word and two letters")
        << Query{{term(And, Body, "*ferryman*"), term(Or, Body, "*af*")}} << false << Ids{2, 3};
    // Each AND group has one word long enough to look up, "love" and "river", so the OR of the two
    // can be narrowed. "is" and "ss" are checked on the sections offered; "ss" is in "across" in
    // section 3.
    QTest::newRow("AND and OR with two letters in each group")
        << Query{{term(And, Body, "*love*"), term(And, Body, "*is*"), term(Or, Body, "*river*"),
                  term(And, Body, "*ss*")}}
        << true << Ids{1, 3};
    QTest::newRow("AND and OR, one group with nothing in the book")
        << Query{{term(And, Body, "*river*"), term(And, Body, "*xylquorb*"), term(Or, Body, "*caf\u00e9*"),
                  term(And, Body, "*lait*")}}
        << true << Ids{2};
    // The index knows nothing of pages. It offers the sections with "the", and the page is checked
    // on those.
    QTest::newRow("an equality beside a pattern")
        << Query{{term(And, Body, "*the*"), {And, Criteria::equal(BookField::Page, 2)}}} << true << Ids{3};
}

void TestTextIndex::indexedAndPlainQueriesAgree()
{
    QFETCH(Query, query);
    QFETCH(bool, served);
    QFETCH(Ids, expected);

    QCOMPARE(TextIndex::candidates(query).has_value(), served);
    TestBook book(trickyRows());
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    if (served)
        QVERIFY(shareOf(book.path(), query) < TextIndex::scanShare);
    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    // Unlike querySet(), this leaves the query as the cursor's record source, so the walks that
    // follow stay inside its set.
    const auto resultOf = [&] {
        cursor.setRecordSource(RecordSource::fromQuery(query));
        return cursor.refresh() ? Ids(cursor.ids().begin(), cursor.ids().end()) : Ids{-1};
    };
    QCOMPARE(resultOf(), expected);
    // A find inside the query's set combines the set's condition with its own.
    const Criteria any = Criteria::like(BookField::Body, QStringLiteral("*e*"));
    // No list is written down for this walk. What it finds with the index in step is the measure
    // for the later walks: out of step, without an index and after the build.
    const Ids withE = walkForward(cursor, any);
    QVERIFY(runOutside(book.path(), "UPDATE tblMainIndexState SET inStep = 0"));
    QCOMPARE(resultOf(), expected);
    QCOMPARE(walkForward(cursor, any), withE);

    // Without any index until the background build is done, and after it.
    QVERIFY(runOutside(book.path(), withoutIndex));
    RecordCursor fresh;
    fresh.setDatabaseName(book.path());
    const auto freshResult = [&] {
        fresh.setRecordSource(RecordSource::fromQuery(query));
        return fresh.refresh() ? Ids(fresh.ids().begin(), fresh.ids().end()) : Ids{-1};
    };
    QCOMPARE(freshResult(), expected);
    QVERIFY(!indexInStep(book.path()));
    QCOMPARE(walkForward(fresh, any), withE);
    QTRY_VERIFY_WITH_TIMEOUT(indexInStep(book.path()), buildTimeoutMs);
    QCOMPARE(freshResult(), expected);
    QCOMPARE(walkForward(fresh, any), withE);
}

void TestTextIndex::matchExpressions_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("expected"); // empty: the index cannot serve these runs

    QTest::newRow("three letters") << QStringList{"abc"} << "\"abc\"";
    // Five letters hold three windows of three: abc, bca and cab. A text must have them all, hence
    // the AND; that they stand side by side is left for the pattern check to settle.
    QTest::newRow("each trigram once") << QStringList{"abcab"} << "\"abc\" AND \"bca\" AND \"cab\"";
    QTest::newRow("runs are joined") << QStringList{"abc", "xyz"} << "\"abc\" AND \"xyz\"";
    QTest::newRow("a short run is left out") << QStringList{"ab", "xyz"} << "\"xyz\"";
    QTest::newRow("only short runs") << QStringList{"ab", "c"} << "";
    // The trigram stands in double quotes in the expression, so a quote inside it has to be
    // written twice or it would end the string early.
    QTest::newRow("double quote doubled") << QStringList{"a\"b"} << "\"a\"\"b\"";
    // The emoji and the x make three UTF-16 units, long enough by count, but the one window holds
    // surrogates, so this run adds nothing.
    QTest::newRow("surrogates are left out") << QStringList{QStringLiteral("\U0001F600x"), "xyz"} << "\"xyz\"";
    QTest::newRow("blanks count") << QStringList{"   "} << "\"   \"";
}

void TestTextIndex::matchExpressions()
{
    QFETCH(QStringList, runs);
    QFETCH(QString, expected);
    std::vector<std::u16string> units;
    for (const QString &run : runs)
        units.push_back(run.toStdU16String());
    const std::optional<QString> expression = TextIndex::matchExpression(units);
    // A missing expression becomes a null QString, which compares equal to the empty text that the
    // table uses for it.
    QCOMPARE(expression.value_or(QString()), expected);
}

void TestTextIndex::candidateShares_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<int>("found");

    // Forty sections, each "Section N of the book.": the words every section has are scanned.
    QTest::newRow("in every section") << "*of the book*" << 1.0 << 1.0 << 40;
    // The upper bound is one section in forty, 0.025.
    QTest::newRow("in one section") << "*section 12 *" << 0.0 << 1.0 / 40 << 1;
    QTest::newRow("in none") << "*xylquorb*" << 0.0 << 0.0 << 0;
    // The only run is a single "o", so the index can't narrow and the share is the full 1.0. The
    // scan still finds all forty, as "Section" has an o with a letter after it.
    QTest::newRow("nothing to look for") << "*o?*" << 1.0 << 1.0 << 40;
}

void TestTextIndex::candidateShares()
{
    QFETCH(QString, pattern);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(int, found);

    TestBook book(TestBook::generatedRows(40));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    const Criteria criteria = Criteria::like(BookField::Body, pattern);
    const double share = shareOf(book.path(), Query{{{Query::Connector::And, criteria}}});
    QVERIFY2(share >= lowest && share <= highest, qPrintable(QString::number(share)));

    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    QCOMPARE(querySet(cursor, criteria).size(), found);
    QCOMPARE(walkForward(cursor, criteria).size(), found);
}

// "the" is in half the sections and "hen" in the other half, "then" in few or none: the share is what the
// index counts for the two together, so a word found nowhere is answered by the index, not by a scan.
void TestTextIndex::commonTrigramsMeetingRarelyAreCounted_data()
{
    QTest::addColumn<int>("holdingThen");
    QTest::newRow("in none") << 0;
    QTest::newRow("in one") << 1;
    QTest::newRow("in half") << 20;
}

void TestTextIndex::commonTrigramsMeetingRarelyAreCounted()
{
    QFETCH(int, holdingThen);
    std::vector<TestRow> rows;
    for (qint64 id = 1; id <= 40; ++id) {
        // The first holdingThen sections get "then"; the others take turns by odd and even ID.
        // With 0, "the" is in 20 sections and "hen" in the other 20, so each trigram alone has a
        // share of 0.5 while no section has both.
        const QString body = id <= holdingThen ? QStringLiteral("And then a hen sat.")
                             : id % 2      ? QStringLiteral("The cat sat.")
                                           : QStringLiteral("A hen sat.");
        rows.push_back({id, QString::number(id), 1, body});
    }
    TestBook book(rows);
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    const Criteria criteria = Criteria::like(BookField::Body, QStringLiteral("*then*"));
    // 0, 1 and 20 sections give 0, 0.025 and 0.5. The divisor is a double because whole-number
    // division would turn 1/40 into 0.
    QCOMPARE(shareOf(book.path(), Query{{{Query::Connector::And, criteria}}}), holdingThen / 40.0);

    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    QCOMPARE(walkForward(cursor, criteria).size(), holdingThen);
}

void TestTextIndex::noteWritesKeepIndexInStep()
{
    TestBook book(trickyRows());
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    const Criteria fresh = Criteria::like(BookField::Note, QStringLiteral("*Whitsun*"));
    const Criteria old = Criteria::like(BookField::Note, QStringLiteral("*dawn*"));

    // An edit goes to the record the cursor stands on, so the bookmark is set before each one: the
    // walks in between move the cursor.
    QVERIFY(cursor.setBookmark(Bookmark{1}));
    cursor.editNote(QStringLiteral("Read at WHITSUN"));
    QVERIFY(cursor.update());
    QVERIFY(indexInStep(book.path()));
    QCOMPARE(walkForward(cursor, fresh), Ids{1});
    // The old word must be gone as well. An index that took in the new note but kept the old
    // trigrams would still offer section 1 for "dawn".
    QCOMPARE(walkForward(cursor, old), Ids{});

    // A note emptied to Null leaves the index too.
    QVERIFY(cursor.setBookmark(Bookmark{1}));
    cursor.editNote(QVariant());
    QVERIFY(cursor.update());
    QVERIFY(indexInStep(book.path()));
    QCOMPARE(walkForward(cursor, fresh), Ids{});

    QVERIFY(cursor.setBookmark(Bookmark{10}));
    cursor.editNote(QStringLiteral("whitsun again"));
    QVERIFY(cursor.moveFirst()); // the pending note is written on leaving
    QCOMPARE(walkForward(cursor, fresh), Ids{10});
}

void TestTextIndex::outsideWriteIsNeverMissed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<BookField>("field");
    QTest::addColumn<Ids>("expected");

    QTest::newRow("note changed") << "UPDATE tblMain SET note = 'pilgrim' WHERE ID = 3" << BookField::Note << Ids{3};
    QTest::newRow("body changed") << "UPDATE tblMain SET body = 'a pilgrim' WHERE ID = 2" << BookField::Body << Ids{2};
    QTest::newRow("section added") << "INSERT INTO tblMain VALUES (11, 'XI', 6, 'pilgrims', NULL)"
                                   << BookField::Body << Ids{11};
    // Here the row moves to another ID, so the section must be found as 12 and no longer as 1.
    QTest::newRow("ID changed") << "UPDATE tblMain SET ID = 12, body = 'pilgrim' WHERE ID = 1" << BookField::Body
                                << Ids{12};
}

void TestTextIndex::outsideWriteIsNeverMissed()
{
    QFETCH(QString, sql);
    QFETCH(BookField, field);
    QFETCH(Ids, expected);

    TestBook book(trickyRows());
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    // Shows that the state checked after the write comes from that write and not from a book that
    // was out of step to begin with.
    QVERIFY(indexInStep(book.path()));
    QVERIFY(runOutside(book.path(), sql.toUtf8().constData()));
    // The connection that wrote has none of the store's functions, so the book itself must carry
    // what shows the index to be out of date.
    QVERIFY(!indexInStep(book.path()));

    const Criteria criteria = Criteria::like(field, QStringLiteral("*pilgrim*"));
    // A cursor that opens the book searches by scanning at once...
    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    QVERIFY(!indexInStep(book.path()));
    QCOMPARE(walkForward(cursor, criteria), expected);
    // ...and builds the index again in the background, which then finds the same.
    QTRY_VERIFY_WITH_TIMEOUT(indexInStep(book.path()), buildTimeoutMs);
    QCOMPARE(walkForward(cursor, criteria), expected);
    // The first cursor saw the index come into step while it was open; this one opens a book whose
    // index is already finished.
    RecordCursor reopened;
    reopened.setDatabaseName(book.path());
    QVERIFY(reopened.refresh());
    QCOMPARE(walkForward(reopened, criteria), expected);
    QCOMPARE(querySet(reopened, criteria), expected);
}

void TestTextIndex::bookWithoutIndexIsBuiltInTheBackground_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("chunksBefore"); // chunks of a build cut short before the cursor opens the book
    QTest::newRow("an older book") << QString::fromLatin1(withoutIndex) << 0;
    // The index tables stay and may be complete, but the version in the state row alone must be
    // enough to have them built again.
    QTest::newRow("an index of an older version") << "UPDATE tblMainIndexState SET version = 0" << 0;
    // Two of the four chunks make the page and ID indexes and the other two take a section each,
    // so the build is left at section 2 of 10.
    QTest::newRow("a build cut short") << QString::fromLatin1(withoutIndex) << 4;
    QTest::newRow("a build thrown back by another program's write") << "UPDATE tblMain SET note = 'x' WHERE ID = 3"
                                                                   << 0;
}

void TestTextIndex::bookWithoutIndexIsBuiltInTheBackground()
{
    QFETCH(QString, sql);
    QFETCH(int, chunksBefore);
    TestBook book(trickyRows());
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QVERIFY(runOutside(book.path(), sql.toUtf8().constData()));
    if (chunksBefore > 0) {
        BookConnection builder;
        QVERIFY(builder.open(book.path()));
        // A budget of nothing takes one section a chunk.
        for (int i = 0; i < chunksBefore; ++i)
            QVERIFY(TextIndex::buildSome(builder.handle(), std::chrono::milliseconds(0)).result);
    }
    QVERIFY(!indexInStep(book.path()));

    // Opening writes nothing: the first page never waits for the index.
    BookConnection connection;
    QVERIFY(connection.open(book.path()));
    connection.close();
    QVERIFY(!indexInStep(book.path()));

    RecordCursor cursor;
    // Both spies are attached before the cursor gets its book, so no signal of the build can be
    // missed.
    QSignalSpy progress(&cursor, &RecordCursor::indexProgress);
    QSignalSpy ready(&cursor, &RecordCursor::indexReady);
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    QVERIFY(cursor.isBuildingIndex());
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, buildTimeoutMs);
    QVERIFY(indexInStep(book.path()));
    QVERIFY(!cursor.isBuildingIndex());
    QVERIFY(!progress.isEmpty());
    // The signal carries the sections done and the total. The last one must report all ten, also
    // when an earlier build had already done some of them.
    QCOMPARE(progress.last(), QVariantList({10, 10}));
    for (const QVariantList &step : progress)
        QVERIFY(step.at(0).toInt() <= step.at(1).toInt());
    QCOMPARE(walkForward(cursor, Criteria::like(BookField::Body, QStringLiteral("*love*"))), Ids{1});
    QCOMPARE(walkForward(cursor, Criteria::like(BookField::Note, QStringLiteral("*dawn*"))), Ids{1});
    // No note in trickyRows() has an x, so a match can come only from the row whose SQL writes
    // one, and there the new index must go with the changed note.
    QCOMPARE(walkForward(cursor, Criteria::like(BookField::Note, QStringLiteral("*x*"))),
             sql.contains(QLatin1String("note = 'x'")) ? Ids{3} : Ids{});
}

// The tests need no window, but they do need an application object with an event loop, on which
// the waits for the background build rely.
QTEST_GUILESS_MAIN(TestTextIndex)
#include "test_textindex.moc"
