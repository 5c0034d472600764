/*
 * Drives RecordCursor over small books built for each test and checks position, notifications,
 * searches, queries and the writing of notes. A cursor gets its book by setDatabaseName() or
 * adoptConnection() and its query by setRecordSource(), and refresh() then builds the set of
 * section IDs that moves, finds and bookmarks work within. Two results are kept apart throughout:
 * a search that finds nothing succeeds and sets noMatch(), while a refused operation returns a
 * failed StoreResult and leaves the position alone. An edited note stays in the cursor until
 * update() or an operation that may leave the record writes it, so the tests read the file through
 * a second cursor to see what was stored.
 */
#include "store/bookoutline.h"
#include "store/recordcursor.h"
#include "support/testbook.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <memory>

// These let the types travel through QVariant in the data columns of Qt Test. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(Criteria)

namespace {

using Ids = QList<qint64>;

// Five sections with gaps in their IDs, two on a page, with the notes a reader might have left.
std::vector<TestRow> studyRows()
{
    // Many expected values below rest on these rows: IDs 4, 6 and 7 are missing, "*light*" matches
    // 2 and 3, "*love*" matches 1 and 3, and section 5 has a null body. The notes cover three
    // states: empty in 2, a text in 3, and null in the others. Changing a row means checking the
    // data tables again.
    return {
        {1, "I", 1, "Love is patient", {}},
        {2, "II", 1, "Light of the world", QStringLiteral("")},
        {3, "III", 2, "love and light together", QStringLiteral("mine")},
        {5, "V", 3, {}, {}},
        {8, "VIII", 3, "Caf\u00e9 au lait, \u00c9LAN", {}},
    };
}

Query oneTerm(const Criteria &criteria)
{
    // The connector says how a term joins the one before it, so for a single term it has nothing
    // to join.
    return Query{{{Query::Connector::And, criteria}}};
}

Criteria bodyLike(const char *pattern)
{
    return Criteria::like(BookField::Body, QString::fromUtf8(pattern));
}

// A cursor over a test book, with every notification counted and NoMatch read inside each one.
struct CursorFixture
{
    explicit CursorFixture(const std::vector<TestRow> &rows, const Query &query = {}) : book(rows)
    {
        cursor.setDatabaseName(book.path());
        // An empty query leaves the cursor's default source in place, which gives every section of
        // the book.
        if (!query.isEmpty())
            cursor.setRecordSource(RecordSource::fromQuery(query));
        // Reading noMatch() inside the signal shows what a listener would see at that moment, so
        // the flag has to be set before the signal goes out. The lambda holds a pointer to this
        // fixture, which therefore must stay where it was built.
        QObject::connect(&cursor, &RecordCursor::repositioned, &cursor,
                         [this] { noMatchSeen.append(cursor.noMatch()); });
    }

    StoreResult open()
    {
        // Reports why the book could not be made, rather than the less telling error the cursor
        // would give for it.
        if (!book.isValid())
            return StoreResult::failure(book.errorString());
        StoreResult opened = cursor.refresh();
        // refresh() sends one notification of its own. Dropping it lets a test count from the
        // first step after opening.
        noMatchSeen.clear();
        return opened;
    }

    qint64 currentId() const { return cursor.bookmark().id; }

    // Members are destroyed in reverse order, so the cursor goes before the book it reads. Keep
    // book declared ahead of cursor.
    TestBook book;
    RecordCursor cursor;
    QList<bool> noMatchSeen;
};

// The note as stored in the file, read through a cursor of its own.
QVariant storedNote(const QString &path, qint64 id)
{
    // The cursor under test would answer with its pending edit; a second one knows only what has
    // reached the file.
    RecordCursor reader;
    reader.setDatabaseName(path);
    // The marker is a valid text, so a failed read cannot pass for a null note where a test
    // expects an invalid value.
    if (!reader.refresh() || !reader.setBookmark(Bookmark{id}))
        return QStringLiteral("<unreadable>");
    return reader.field(BookField::Note);
}

// ids() is a std::vector; the copy into a QList lets QCOMPARE hold it against an Ids list.
Ids setOf(const RecordCursor &cursor)
{
    return Ids(cursor.ids().begin(), cursor.ids().end());
}

// The operations that must write a pending note first, as data rows.
enum class Operation { MoveNext, MovePrevious, MoveFirst, MoveLast, FindFirst, FindNext, SetBookmark, Refresh, Update };

} // namespace

Q_DECLARE_METATYPE(Operation)

namespace {

// The arguments are chosen so that each operation succeeds from section 2 of studyRows():
// "*light*" is in the set, 8 is a valid bookmark, and "*zzz*" finds nothing, which is still a
// success.
StoreResult perform(RecordCursor &cursor, Operation operation)
{
    switch (operation) {
    case Operation::MoveNext:
        return cursor.moveNext();
    case Operation::MovePrevious:
        return cursor.movePrevious();
    case Operation::MoveFirst:
        return cursor.moveFirst();
    case Operation::MoveLast:
        return cursor.moveLast();
    case Operation::FindFirst:
        return cursor.findFirst(bodyLike("*light*"));
    case Operation::FindNext:
        return cursor.findNext(bodyLike("*zzz*"));
    case Operation::SetBookmark:
        return cursor.setBookmark(Bookmark{8});
    case Operation::Refresh:
        return cursor.refresh();
    case Operation::Update:
        return cursor.update();
    }
    // Reached only with a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new Operation is not handled.
    return StoreResult::failure(QStringLiteral("unknown operation"));
}

// Shared by the test where the write succeeds and the one where it fails. The notifications column
// holds the count for success; the failure test does not fetch it, since there no operation may
// notify at all.
void addOperationRows()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("notifications");

    QTest::newRow("moveNext") << Operation::MoveNext << 1;
    QTest::newRow("movePrevious") << Operation::MovePrevious << 1;
    QTest::newRow("moveFirst") << Operation::MoveFirst << 1;
    QTest::newRow("moveLast") << Operation::MoveLast << 1;
    QTest::newRow("findFirst") << Operation::FindFirst << 1;
    // The position does not change, yet listeners are told once, because noMatch() has changed its
    // meaning for them.
    QTest::newRow("findNext, no match") << Operation::FindNext << 1;
    QTest::newRow("setBookmark") << Operation::SetBookmark << 1;
    QTest::newRow("refresh") << Operation::Refresh << 1;
    // update() writes the note and stays on the record, so there is no new position to announce.
    QTest::newRow("update") << Operation::Update << 0;
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the same name plus "_data"
// first, which supplies the rows that QFETCH reads. A renamed test must have its data slot renamed
// with it.
class TestRecordCursor : public QObject
{
    Q_OBJECT

private slots:
    void refreshShowsFirstRecordOnce();
    void refreshOfEmptySetNotifiesOnce_data();
    void refreshOfEmptySetNotifiesOnce();
    void refreshWithMalformedQueryKeepsSet();
    void refreshOfMissingFileLeavesCursorClosed();
    void refreshFollowsNewDatabaseName();

    void movesWalkToTheEnds();
    void movesFailPastTheEnds();
    void movesOnEmptySet();

    void finds_data();
    void finds();
    void findWithMalformedPatternMovesNothing_data();
    void findWithMalformedPatternMovesNothing();
    void noMatchIsResetByEveryOtherMove();
    void findsByEquality_data();
    void findsByEquality();

    void bookmarks();
    void bookmarkOutsideSetIsRefused();

    void fields_data();
    void fields();
    void fieldsWithoutCurrentRecord();

    void queryPrecedence_data();
    void queryPrecedence();
    void likeInQueries_data();
    void likeInQueries();

    void pendingNoteIsWrittenBeforeLeaving_data();
    void pendingNoteIsWrittenBeforeLeaving();
    void noteNullAndEmptyStayDistinct();
    void failedNoteWriteKeepsNoteAndPosition_data();
    void failedNoteWriteKeepsNoteAndPosition();
    void destructorWritesNothing();
    void adoptedConnectionIsUsedAndLetGo();
    void sectionsFromReadsWithoutMoving_data();
    void sectionsFromReadsWithoutMoving();
    void sectionsFromReadsTheSetNotTheTable_data();
    void sectionsFromReadsTheSetNotTheTable();
    void aKnownBookListsItsSectionsAsTheBookHasThem_data();
    void aKnownBookListsItsSectionsAsTheBookHasThem();
};

void TestRecordCursor::refreshShowsFirstRecordOnce()
{
    CursorFixture f(studyRows());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    // Calls refresh() directly, since f.open() would clear noMatchSeen and the single entry
    // checked at the end would be lost.
    const StoreResult refreshed = f.cursor.refresh();
    QVERIFY2(refreshed, qPrintable(refreshed.message()));
    QCOMPARE(spy.count(), 1);
    QVERIFY(f.cursor.isOpen());
    QCOMPARE(setOf(f.cursor), Ids({1, 2, 3, 5, 8}));
    QCOMPARE(f.cursor.recordCount(), 5);
    QCOMPARE(f.currentId(), 1);
    QVERIFY(!f.cursor.bof());
    QVERIFY(!f.cursor.eof());
    QVERIFY(f.cursor.isAtFirstRecord());
    QVERIFY(!f.cursor.isAtLastRecord());
    QCOMPARE(f.noMatchSeen, QList<bool>({false}));
}

// A set can be empty for two reasons, no rows in the table or a query that leaves none, and the
// cursor must look the same in both cases.
void TestRecordCursor::refreshOfEmptySetNotifiesOnce_data()
{
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<Query>("query");

    QTest::newRow("empty table") << true << Query();
    QTest::newRow("query matching nothing") << false << oneTerm(bodyLike("*nowhere*"));
}

void TestRecordCursor::refreshOfEmptySetNotifiesOnce()
{
    QFETCH(bool, emptyTable);
    QFETCH(Query, query);

    CursorFixture f(emptyTable ? std::vector<TestRow>{} : studyRows(), query);
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    QVERIFY(f.cursor.refresh());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.cursor.recordCount(), 0);
    // An empty set stands before its first and after its last record at once. With no record to
    // stand on, isAtFirstRecord() and isAtLastRecord() are both false.
    QVERIFY(f.cursor.bof());
    QVERIFY(f.cursor.eof());
    QVERIFY(!f.cursor.hasCurrentRecord());
    QVERIFY(!f.cursor.isAtFirstRecord());
    QVERIFY(!f.cursor.isAtLastRecord());
    QCOMPARE(f.cursor.bookmark(), Bookmark{});
}

void TestRecordCursor::refreshWithMalformedQueryKeepsSet()
{
    CursorFixture f(studyRows(), oneTerm(bodyLike("*light*")));
    QVERIFY(f.open());
    // Moves from section 2 to 3, so that a cursor wrongly set back to its first record would be
    // noticed after the refused refresh.
    QVERIFY(f.cursor.moveNext());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    // Naming a new source changes nothing by itself; the pattern is refused when refresh() tries
    // to build the set from it.
    f.cursor.setRecordSource(RecordSource::fromQuery(oneTerm(bodyLike("[abc"))));
    const StoreResult refreshed = f.cursor.refresh();
    QVERIFY(!refreshed);
    QCOMPARE(refreshed.message(), QStringLiteral("The pattern [abc has a '[' that is never closed."));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(setOf(f.cursor), Ids({2, 3}));
    QCOMPARE(f.currentId(), 3);
    // The kept set still searches with its own query, not the refused one.
    QVERIFY(f.cursor.findFirst(bodyLike("*world*")));
    QCOMPARE(f.currentId(), 2);
}

void TestRecordCursor::refreshOfMissingFileLeavesCursorClosed()
{
    QTemporaryDir dir;
    RecordCursor cursor;
    QSignalSpy spy(&cursor, &RecordCursor::repositioned);
    const QString path = dir.filePath(QStringLiteral("velluna.mdb"));
    cursor.setDatabaseName(path);

    const StoreResult refreshed = cursor.refresh();
    QVERIFY(!refreshed);
    QVERIFY(refreshed.message().contains(path));
    QVERIFY(!cursor.isOpen());
    QCOMPARE(spy.count(), 0);
    QVERIFY(cursor.bof() && cursor.eof());
    QVERIFY(!cursor.moveFirst());
    // "*" matches any body that is not null, so this failure comes from the closed cursor and not
    // from a search without a match.
    QVERIFY(!cursor.findFirst(bodyLike("*")));
    QCOMPARE(spy.count(), 0);
}

void TestRecordCursor::refreshFollowsNewDatabaseName()
{
    CursorFixture f(studyRows());
    QVERIFY(f.open());
    // These IDs do not occur in the first book, so a set left over from it could not be taken for
    // the new one.
    TestBook other({{40, "XL", 9, "elsewhere"}, {41, "XLI", 9, "again"}});
    QVERIFY2(other.isValid(), qPrintable(other.errorString()));
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    // Naming the book sends no notification. The count of one below covers this call and the
    // refresh together.
    f.cursor.setDatabaseName(other.path());
    QVERIFY(f.cursor.refresh());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(setOf(f.cursor), Ids({40, 41}));
    QCOMPARE(f.cursor.field(u"body"), QVariant(QStringLiteral("elsewhere")));
}

void TestRecordCursor::movesWalkToTheEnds()
{
    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    Ids walked{f.currentId()};
    // Stepping off the last record succeeds and lands on EOF, so it is eof() that ends the loop
    // and not a failed move.
    while (f.cursor.moveNext() && !f.cursor.eof())
        walked << f.currentId();
    QCOMPARE(walked, Ids({1, 2, 3, 5, 8}));
    QCOMPARE(spy.count(), 5); // four moves to records, one to EOF
    QVERIFY(f.cursor.eof());
    QVERIFY(!f.cursor.bof());
    QVERIFY(!f.cursor.hasCurrentRecord());

    // EOF is a position of its own just behind the last record, so one step back from it lands on
    // 8 and not on 5. BOF mirrors this below: a step forward from it lands on 1.
    QVERIFY(f.cursor.movePrevious());
    QCOMPARE(f.currentId(), 8);
    QVERIFY(f.cursor.isAtLastRecord());

    QVERIFY(f.cursor.moveFirst());
    QVERIFY(f.cursor.movePrevious());
    QVERIFY(f.cursor.bof());
    QVERIFY(!f.cursor.eof());
    QVERIFY(f.cursor.moveNext());
    QCOMPARE(f.currentId(), 1);

    QVERIFY(f.cursor.moveLast());
    QCOMPARE(f.currentId(), 8);
    // Five from the loop, then movePrevious, moveFirst, movePrevious, moveNext and moveLast add
    // one each, which makes ten.
    QCOMPARE(spy.count(), 10);
    QCOMPARE(f.noMatchSeen, QList<bool>(10, false));
}

void TestRecordCursor::movesFailPastTheEnds()
{
    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.moveLast());
    // The first step past the last record is allowed and reaches EOF; only the next one, from EOF,
    // is refused.
    QVERIFY(f.cursor.moveNext());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    StoreResult moved = f.cursor.moveNext();
    QVERIFY(!moved);
    QCOMPARE(moved.message(), QStringLiteral("No current record."));
    QVERIFY(f.cursor.eof());

    QVERIFY(f.cursor.moveFirst());
    QVERIFY(f.cursor.movePrevious());
    // Drops the signals of the two moves that led to BOF, so that the count at the end belongs to
    // the refused step alone.
    spy.clear();
    moved = f.cursor.movePrevious();
    QVERIFY(!moved);
    QCOMPARE(moved.message(), QStringLiteral("No current record."));
    QVERIFY(f.cursor.bof());
    QCOMPARE(spy.count(), 0);
}

void TestRecordCursor::movesOnEmptySet()
{
    CursorFixture f(studyRows(), oneTerm(bodyLike("*nowhere*")));
    QVERIFY(f.open());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    // Moving to the first or last record of an empty set is no error and still notifies once.
    // Stepping is different: moveNext() and movePrevious() fail because the cursor already stands
    // at both ends.
    QVERIFY(f.cursor.moveFirst());
    QVERIFY(f.cursor.bof() && f.cursor.eof());
    QVERIFY(f.cursor.moveLast());
    QVERIFY(f.cursor.bof() && f.cursor.eof());
    QCOMPARE(spy.count(), 2);

    QVERIFY(!f.cursor.moveNext());
    QVERIFY(!f.cursor.movePrevious());
    QCOMPARE(spy.count(), 2);
}

void TestRecordCursor::finds_data()
{
    QTest::addColumn<Query>("setQuery");
    // No section in studyRows() has an ID of 0 or -1, so both are free to stand for the ends.
    QTest::addColumn<qint64>("start"); // an ID, or 0 for BOF and -1 for EOF
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("expected"); // the record found, or -1 for no match

    const Query all;
    const Query lightSet = oneTerm(bodyLike("*light*")); // IDs 2 and 3

    QTest::newRow("first, match") << all << qint64(5) << "first" << "*love*" << qint64(1);
    QTest::newRow("first, no match") << all << qint64(5) << "first" << "*hate*" << qint64(-1);
    QTest::newRow("last, match") << all << qint64(1) << "last" << "*love*" << qint64(3);
    QTest::newRow("last, no match") << all << qint64(1) << "last" << "*hate*" << qint64(-1);
    // Matching ignores case: section 2 is found by the capital L of "Light".
    QTest::newRow("next, match") << all << qint64(1) << "next" << "*l*" << qint64(2);
    QTest::newRow("next skips current") << all << qint64(3) << "next" << "*love*" << qint64(-1);
    QTest::newRow("next from BOF starts at first") << all << qint64(0) << "next" << "*love*" << qint64(1);
    // "*" would match section 8 or any other body with text, so finding nothing here is due to the
    // position alone.
    QTest::newRow("next from EOF finds nothing") << all << qint64(-1) << "next" << "*" << qint64(-1);
    QTest::newRow("previous, match") << all << qint64(8) << "previous" << "*love*" << qint64(3);
    QTest::newRow("previous skips current") << all << qint64(1) << "previous" << "*love*" << qint64(-1);
    QTest::newRow("previous from EOF starts at last") << all << qint64(-1) << "previous" << "*light*" << qint64(3);
    QTest::newRow("previous from BOF finds nothing") << all << qint64(0) << "previous" << "*" << qint64(-1);
    // From 3 the search passes section 5, whose body is null, and stops at 8. Even "*" needs a
    // value to match.
    QTest::newRow("null body never matches") << all << qint64(3) << "next" << "*" << qint64(8);
    // The stored text has a small accented letter and the pattern a capital one, so case has to be
    // ignored beyond plain ASCII.
    QTest::newRow("accent, other case") << all << qint64(1) << "next" << "*caf\u00c9*" << qint64(8);

    QTest::newRow("in a set: first") << lightSet << qint64(3) << "first" << "*love*" << qint64(3);
    QTest::newRow("in a set: last") << lightSet << qint64(2) << "last" << "*o*" << qint64(3);
    QTest::newRow("in a set: next, none left") << lightSet << qint64(3) << "next" << "*" << qint64(-1);
    QTest::newRow("in a set: previous") << lightSet << qint64(3) << "previous" << "*world*" << qint64(2);
    // Section 1 has "patient" in its body, but it is not in the set of 2 and 3, and a search does
    // not leave the set.
    QTest::newRow("in a set: outside is not found") << lightSet << qint64(2) << "first" << "*patient*" << qint64(-1);
}

void TestRecordCursor::finds()
{
    QFETCH(Query, setQuery);
    QFETCH(qint64, start);
    QFETCH(QString, direction);
    QFETCH(QString, pattern);
    QFETCH(qint64, expected);

    CursorFixture f(studyRows(), setQuery);
    QVERIFY(f.open());
    // There is no call that goes to BOF or EOF directly, so the test steps over the end from the
    // nearest record.
    if (start == 0) {
        QVERIFY(f.cursor.moveFirst() && f.cursor.movePrevious());
    } else if (start == -1) {
        QVERIFY(f.cursor.moveLast() && f.cursor.moveNext());
    } else {
        QVERIFY(f.cursor.setBookmark(Bookmark{start}));
    }
    const Bookmark before = f.cursor.bookmark();
    // At BOF and at EOF the bookmark is the same empty one, so it cannot show a jump from one end
    // to the other. Keeping bof() as well does.
    const bool bofBefore = f.cursor.bof();
    f.noMatchSeen.clear();

    const Criteria criteria = Criteria::like(BookField::Body, pattern);
    StoreResult found;
    if (direction == QLatin1String("first"))
        found = f.cursor.findFirst(criteria);
    else if (direction == QLatin1String("last"))
        found = f.cursor.findLast(criteria);
    else if (direction == QLatin1String("next"))
        found = f.cursor.findNext(criteria);
    else
        found = f.cursor.findPrevious(criteria);

    QVERIFY2(found, qPrintable(found.message()));
    // One entry means one notification, and its value shows that noMatch() was already right while
    // listeners were being told.
    QCOMPARE(f.noMatchSeen, QList<bool>({expected < 0}));
    QCOMPARE(f.cursor.noMatch(), expected < 0);
    if (expected < 0) {
        QCOMPARE(f.cursor.bookmark(), before);
        QCOMPARE(f.cursor.bof(), bofBefore);
    } else {
        QCOMPARE(f.currentId(), expected);
    }
}

void TestRecordCursor::findWithMalformedPatternMovesNothing_data()
{
    QTest::addColumn<QString>("direction");
    QTest::newRow("first") << "first";
    QTest::newRow("last") << "last";
    QTest::newRow("next") << "next";
    QTest::newRow("previous") << "previous";
}

void TestRecordCursor::findWithMalformedPatternMovesNothing()
{
    QFETCH(QString, direction);

    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.setBookmark(Bookmark{3}));
    // Sets noMatch() on purpose, so that the last check can show that a refused search leaves the
    // flag from the earlier one as it was.
    QVERIFY(f.cursor.findNext(bodyLike("*nowhere*")));
    QVERIFY(f.cursor.noMatch());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    const Criteria broken = bodyLike("love[");
    StoreResult found;
    if (direction == QLatin1String("first"))
        found = f.cursor.findFirst(broken);
    else if (direction == QLatin1String("last"))
        found = f.cursor.findLast(broken);
    else if (direction == QLatin1String("next"))
        found = f.cursor.findNext(broken);
    else
        found = f.cursor.findPrevious(broken);

    // A malformed pattern is a failure with a message, unlike a search without a match, which
    // succeeds. Callers can therefore tell a typing mistake from an absent text.
    QVERIFY(!found);
    QCOMPARE(found.message(), QStringLiteral("The pattern love[ has a '[' that is never closed."));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.currentId(), 3);
    QVERIFY(f.cursor.noMatch());
}

void TestRecordCursor::noMatchIsResetByEveryOtherMove()
{
    CursorFixture f(studyRows());
    QVERIFY(f.open());

    QVERIFY(f.cursor.findFirst(bodyLike("*nowhere*")));
    QVERIFY(f.cursor.noMatch());
    QVERIFY(f.cursor.moveNext());
    QVERIFY(!f.cursor.noMatch());

    QVERIFY(f.cursor.findLast(bodyLike("*nowhere*")));
    QVERIFY(f.cursor.setBookmark(Bookmark{5}));
    QVERIFY(f.cursor.findPrevious(bodyLike("*nowhere*")));
    QVERIFY(f.cursor.refresh());
    // In order: findFirst misses, moveNext clears, findLast misses, setBookmark clears,
    // findPrevious misses, refresh clears. The entry from opening is not here, since f.open()
    // dropped it.
    QCOMPARE(f.noMatchSeen, QList<bool>({true, false, true, false, true, false}));
    QVERIFY(!f.cursor.noMatch());
}

void TestRecordCursor::findsByEquality_data()
{
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<qint64>("expected"); // -1: no match

    // Sections 5 and 8 are both on page 3; findFirst() takes the earlier one.
    QTest::newRow("page as number") << Criteria::equal(BookField::Page, 3) << qint64(5);
    QTest::newRow("page as whole-number text") << Criteria::equal(BookField::Page, QStringLiteral("2")) << qint64(3);
    // Text that cannot be read as a number is no error for a number field. It equals no ID, so the
    // search succeeds without a match.
    QTest::newRow("ID as text that is not a number")
        << Criteria::equal(BookField::Id, QStringLiteral("three")) << qint64(-1);
    QTest::newRow("ID not in the book") << Criteria::equal(BookField::Id, 4) << qint64(-1);
    QTest::newRow("roman, other case") << Criteria::equal(BookField::Roman, QStringLiteral("iii")) << qint64(3);
    QTest::newRow("body, other case")
        << Criteria::equal(BookField::Body, QStringLiteral("LIGHT OF THE WORLD")) << qint64(2);
    QTest::newRow("body, accent in other case")
        << Criteria::equal(BookField::Body, QStringLiteral("caf\u00c9 AU LAIT, \u00e9lan")) << qint64(8);
    // Section 1 begins with "Love" and section 3 with "love", but neither body is that word alone.
    QTest::newRow("equality is not a contains") << Criteria::equal(BookField::Body, QStringLiteral("love")) << qint64(-1);
    // Section 1 comes first and has a null note, which does not equal the empty text, so the
    // search goes on to 2.
    QTest::newRow("empty note equals empty text") << Criteria::equal(BookField::Note, QStringLiteral("")) << qint64(2);
    // As in SQL, null is not equal to null either: sections 1, 5 and 8 have null notes and none of
    // them is found.
    QTest::newRow("null equals nothing") << Criteria::equal(BookField::Note, QVariant()) << qint64(-1);
}

void TestRecordCursor::findsByEquality()
{
    QFETCH(Criteria, criteria);
    QFETCH(qint64, expected);

    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.findFirst(criteria));
    QCOMPARE(f.cursor.noMatch(), expected < 0);
    // f.open() leaves the cursor on section 1, and a search without a match has to keep it there.
    QCOMPARE(f.currentId(), expected < 0 ? 1 : expected);
}

void TestRecordCursor::bookmarks()
{
    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.setBookmark(Bookmark{5}));
    const Bookmark kept = f.cursor.bookmark();
    QCOMPARE(kept.id, 5);
    QVERIFY(f.cursor.moveFirst());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    QVERIFY(f.cursor.setBookmark(kept));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.currentId(), 5);
    QCOMPARE(f.cursor.field(BookField::Roman), QVariant(QStringLiteral("V")));

    // ID 4 lies in the gap between 3 and 5. It is refused, and the cursor does not slide to a
    // neighbour: position and signal count stay as they were.
    const StoreResult refused = f.cursor.setBookmark(Bookmark{4});
    QVERIFY(!refused);
    QCOMPARE(refused.message(), QStringLiteral("Not a valid bookmark."));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.currentId(), 5);
}

void TestRecordCursor::bookmarkOutsideSetIsRefused()
{
    CursorFixture f(studyRows(), oneTerm(bodyLike("*light*")));
    QVERIFY(f.open());
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);

    // Section 1 is in the table but not in the query's set, so being in the book is not enough for
    // a bookmark. The empty bookmark, as read at BOF or EOF, is refused too.
    QVERIFY(!f.cursor.setBookmark(Bookmark{1}));
    QVERIFY(!f.cursor.setBookmark(Bookmark{}));
    QCOMPARE(spy.count(), 0);
    QVERIFY(f.cursor.setBookmark(Bookmark{3}));
    QCOMPARE(spy.count(), 1);
}

void TestRecordCursor::fields_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("ID") << qint64(3) << "ID" << QVariant::fromValue<qint64>(3);
    QTest::newRow("id in lower case") << qint64(3) << "id" << QVariant::fromValue<qint64>(3);
    // Numbers are expected as 64-bit values, also for the page, whatever width the test row was
    // written with.
    QTest::newRow("page") << qint64(5) << "Page" << QVariant::fromValue<qint64>(3);
    QTest::newRow("roman") << qint64(8) << "ROMAN" << QVariant(QStringLiteral("VIII"));
    QTest::newRow("body") << qint64(1) << "bOdY" << QVariant(QStringLiteral("Love is patient"));
    QTest::newRow("null body") << qint64(5) << "body" << QVariant();
    QTest::newRow("null note") << qint64(1) << "note" << QVariant();
    QTest::newRow("empty note") << qint64(2) << "NOTE" << QVariant(QStringLiteral(""));
    QTest::newRow("note") << qint64(3) << "Note" << QVariant(QStringLiteral("mine"));
    // A name that is no field gives an invalid value and no error, which a caller cannot tell from
    // a null field.
    QTest::newRow("unknown field") << qint64(3) << "notes" << QVariant();
}

void TestRecordCursor::fields()
{
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.setBookmark(Bookmark{id}));
    const QVariant value = f.cursor.field(name);
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid()) {
        // QVariant compares numbers of different types by value, so an int 3 would equal a qint64
        // 3. Comparing the type as well pins down what field() returns.
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
    }
}

void TestRecordCursor::fieldsWithoutCurrentRecord()
{
    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.moveLast());
    QVERIFY(f.cursor.moveNext());

    QVERIFY(!f.cursor.field(u"body").isValid());
    QVERIFY(!f.cursor.field(BookField::Id).isValid());
    QCOMPARE(f.cursor.bookmark(), Bookmark{});
    // At EOF there is no record to take the note, so the edit is dropped at once. A pending edit
    // without a record would have nowhere to be written by the next move.
    f.cursor.editNote(QStringLiteral("nowhere to go"));
    QVERIFY(!f.cursor.hasPendingEdit());
}

void TestRecordCursor::queryPrecedence_data()
{
    QTest::addColumn<Query>("query");
    QTest::addColumn<Ids>("expected");

    const Criteria firstPage = Criteria::equal(BookField::Page, 1);      // 1, 2
    const Criteria light = bodyLike("*light*");                           // 2, 3
    const Criteria third = Criteria::equal(BookField::Roman, QStringLiteral("III")); // 3
    using C = Query::Connector;

    // Read as firstPage OR (light AND third); (firstPage OR light) AND third would give only 3.
    QTest::newRow("a OR b AND c") << Query{{{C::And, firstPage}, {C::Or, light}, {C::And, third}}} << Ids({1, 2, 3});
    // Read as (firstPage AND light) OR third; firstPage AND (light OR third) would give only 2.
    QTest::newRow("a AND b OR c") << Query{{{C::And, firstPage}, {C::And, light}, {C::Or, third}}} << Ids({2, 3});
    // Page 1 has sections 1 and 2, "*light*" gives 2 and 3, and only 2 is in both.
    QTest::newRow("a AND b") << Query{{{C::And, firstPage}, {C::And, light}}} << Ids({2});
    // Section 2 meets both terms but is listed once, and the set stays in book order.
    QTest::newRow("a OR b") << Query{{{C::And, firstPage}, {C::Or, light}}} << Ids({1, 2, 3});
}

void TestRecordCursor::queryPrecedence()
{
    QFETCH(Query, query);
    QFETCH(Ids, expected);

    CursorFixture f(studyRows(), query);
    const StoreResult opened = f.open();
    QVERIFY2(opened, qPrintable(opened.message()));
    QCOMPARE(setOf(f.cursor), expected);
}

// Here the pattern becomes part of the query that builds the set. The rows therefore include
// characters that mean something to SQL, which must be matched as plain text, and the pattern's
// own signs: * for any run, # for one digit, [!c] for a character other than c.
void TestRecordCursor::likeInQueries_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Ids>("expected");

    QTest::newRow("apostrophe") << "*it's*" << Ids({1});
    QTest::newRow("double quotes") << "*\"yes\"*" << Ids({1});
    // If the percent sign acted as SQL's wildcard, "100 percent sure" in section 3 would be listed
    // as well.
    QTest::newRow("percent") << "*100%*" << Ids({2});
    QTest::newRow("percent alone is literal") << "*%*" << Ids({2});
    // As SQL's wildcard for one character the underscore would match each body that is not empty;
    // as plain text it occurs only in "sure_thing".
    QTest::newRow("underscore is literal") << "*_*" << Ids({2});
    QTest::newRow("semicolon") << "*;*" << Ids({2});
    QTest::newRow("double dash") << "*--*" << Ids({2});
    QTest::newRow("upper accent") << "*\u00c9*" << Ids({4, 5});
    QTest::newRow("lower accent") << "*\u00e9*" << Ids({4, 5});
    QTest::newRow("prefix in other case") << "caf\u00e9*" << Ids({4, 5});
    QTest::newRow("suffix in other case") << "*CR\u00c8ME" << Ids({4, 5});
    // Section 6 has a null body and is left out, while the empty body of section 7 matches, since
    // a star may stand for no characters.
    QTest::newRow("star takes empty but not null") << "*" << Ids({1, 2, 3, 4, 5, 7});
    QTest::newRow("empty pattern finds empty body") << "" << Ids({7});
    // The two # signs take the zeros of "100" in sections 2 and 3, and the star takes what
    // follows.
    QTest::newRow("digits") << "1##*" << Ids({2, 3});
    // Sections 4 and 5 begin with C and c, both shut out because case is ignored. The empty body
    // of 7 has no first character to fill the set, and 6 is null, which leaves 1, 2 and 3.
    QTest::newRow("none of a set") << "[!c]*" << Ids({1, 2, 3});
}

void TestRecordCursor::likeInQueries()
{
    QFETCH(QString, pattern);
    QFETCH(Ids, expected);

    const std::vector<TestRow> rows = {
        {1, "I", 1, "He said \"yes\" and it's so", {}},
        {2, "II", 1, "100% sure_thing; -- end", {}},
        {3, "III", 1, "100 percent sure", {}},
        {4, "IV", 2, "CAF\u00c9 cr\u00e8me", {}},
        {5, "V", 2, "caf\u00e9 CR\u00c8ME", {}},
        {6, "VI", 2, {}, {}},
        {7, "VII", 3, QStringLiteral(""), {}},
    };
    CursorFixture f(rows, oneTerm(Criteria::like(BookField::Body, pattern)));
    const StoreResult opened = f.open();
    QVERIFY2(opened, qPrintable(opened.message()));
    QCOMPARE(setOf(f.cursor), expected);
}

void TestRecordCursor::pendingNoteIsWrittenBeforeLeaving_data()
{
    addOperationRows();
}

void TestRecordCursor::pendingNoteIsWrittenBeforeLeaving()
{
    QFETCH(Operation, operation);
    QFETCH(int, notifications);

    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.setBookmark(Bookmark{2}));
    f.cursor.editNote(QStringLiteral("written before leaving"));
    QVERIFY(f.cursor.hasPendingEdit());
    QCOMPARE(f.cursor.field(u"note"), QVariant(QStringLiteral("written before leaving")));
    // editNote() changes only what the cursor shows. Until some operation writes it, the file
    // still has the empty note of section 2.
    QCOMPARE(storedNote(f.book.path(), 2), QVariant(QStringLiteral("")));
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);
    QSignalSpy failures(&f.cursor, &RecordCursor::noteWriteFailed);

    const StoreResult done = perform(f.cursor, operation);
    QVERIFY2(done, qPrintable(done.message()));
    QCOMPARE(spy.count(), notifications);
    QCOMPARE(failures.count(), 0);
    QVERIFY(!f.cursor.hasPendingEdit());
    QCOMPARE(storedNote(f.book.path(), 2), QVariant(QStringLiteral("written before leaving")));

    // Most of the operations have left section 2, so the cursor goes back to it and must read the
    // new note there, not the text it had at first.
    QVERIFY(f.cursor.setBookmark(Bookmark{2}));
    QCOMPARE(f.cursor.field(BookField::Note), QVariant(QStringLiteral("written before leaving")));
}

void TestRecordCursor::noteNullAndEmptyStayDistinct()
{
    CursorFixture f(studyRows());
    QVERIFY(f.open());

    QVERIFY(f.cursor.setBookmark(Bookmark{3}));
    // An invalid QVariant clears the note to NULL, while the empty text written to section 1 below
    // is stored as a value. Treating both as "no note" would lose that difference in the file.
    f.cursor.editNote(QVariant());
    QVERIFY(!f.cursor.field(u"note").isValid());
    QVERIFY(f.cursor.update());
    QVERIFY(!storedNote(f.book.path(), 3).isValid());

    QVERIFY(f.cursor.setBookmark(Bookmark{1}));
    f.cursor.editNote(QStringLiteral(""));
    // Section 1 starts with a null note, so a stored empty text can only come from the write this
    // move makes.
    QVERIFY(f.cursor.moveNext());
    const QVariant stored = storedNote(f.book.path(), 1);
    QVERIFY(stored.isValid());
    QCOMPARE(stored, QVariant(QStringLiteral("")));

    QVERIFY(f.cursor.update()); // nothing pending: nothing to do
}

void TestRecordCursor::failedNoteWriteKeepsNoteAndPosition_data()
{
    addOperationRows();
}

void TestRecordCursor::failedNoteWriteKeepsNoteAndPosition()
{
    QFETCH(Operation, operation);

    CursorFixture f(studyRows());
    QVERIFY(f.open());
    QVERIFY(f.cursor.setBookmark(Bookmark{2}));
    f.cursor.editNote(QStringLiteral("must not be lost"));
    QSignalSpy spy(&f.cursor, &RecordCursor::repositioned);
    QSignalSpy failures(&f.cursor, &RecordCursor::noteWriteFailed);

    // A folder where the rollback journal must go makes every write fail, as a full disk or a
    // read-only folder would; permission bits would not do it, since root ignores them.
    const QString journal = f.book.path() + QStringLiteral("-journal");
    // SQLite puts the journal beside the book under the same name with "-journal" added, so a
    // folder by that name stops a write while reading still works.
    QVERIFY(QDir().mkdir(journal));
    const StoreResult done = perform(f.cursor, operation);
    // Removed before the first check, because a failing QVERIFY returns at once and would leave
    // the folder behind. The later update() also needs the place free.
    QVERIFY(QDir().rmdir(journal));

    QVERIFY(!done);
    QCOMPARE(failures.count(), 1);
    const QString message = failures.front().front().toString();
    // The caller and the listeners of noteWriteFailed get the same message, so either may show it.
    QCOMPARE(done.message(), message);
    QVERIFY2(message.contains(f.book.path()), qPrintable(message));
    // No notification and an unchanged ID show that the note is written before anything moves. If
    // the order were reversed, the cursor would stand on another section with an unsaved note.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.currentId(), 2);
    QVERIFY(f.cursor.hasPendingEdit());
    QCOMPARE(f.cursor.field(u"note"), QVariant(QStringLiteral("must not be lost")));
    QCOMPARE(storedNote(f.book.path(), 2), QVariant(QStringLiteral("")));

    // Once the file can be written again the same note goes in.
    QVERIFY(f.cursor.update());
    QVERIFY(!f.cursor.hasPendingEdit());
    QCOMPARE(storedNote(f.book.path(), 2), QVariant(QStringLiteral("must not be lost")));
}

void TestRecordCursor::destructorWritesNothing()
{
    TestBook book(studyRows());
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    {
        // The inner block ends the cursor's life before the file is read, so a write made by its
        // destructor would be seen below.
        RecordCursor cursor;
        cursor.setDatabaseName(book.path());
        QVERIFY(cursor.refresh());
        cursor.editNote(QStringLiteral("dropped"));
    }
    // Section 1 had a null note from the start, so it must still be null. Whoever drops a cursor
    // has to call update() first to keep an edit.
    QVERIFY(!storedNote(book.path(), 1).isValid());
}

void TestRecordCursor::adoptedConnectionIsUsedAndLetGo()
{
    TestBook first(studyRows());
    TestBook second({{7, QStringLiteral("VII"), 9, QStringLiteral("other book")}});
    BookConnection connection;
    QVERIFY(connection.open(first.path()));

    RecordCursor cursor;
    cursor.adoptConnection(std::move(connection));
    // Ownership went to the cursor with the move, and the caller's object no longer has the book
    // open.
    QVERIFY(!connection.isOpen());
    // The cursor takes the name from the adopted connection; setDatabaseName() has not been called
    // up to here.
    QCOMPARE(cursor.databaseName(), first.path());
    QSignalSpy spy(&cursor, &RecordCursor::repositioned);
    QVERIFY(cursor.refresh());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(cursor.recordCount(), int(studyRows().size()));

    // Naming another book later opens that one, as without an adopted connection.
    cursor.setDatabaseName(second.path());
    // The refresh has to let go of the adopted connection and open the named book; otherwise the
    // five sections of the first one would still be listed.
    QVERIFY(cursor.refresh());
    QCOMPARE(cursor.recordCount(), 1);
    QCOMPARE(cursor.field(BookField::Id).toLongLong(), 7);
}

void TestRecordCursor::sectionsFromReadsWithoutMoving_data()
{
    QTest::addColumn<Query>("query");
    // A position counts places in the set from 0 and is not an ID: in the full set, position 3 is
    // section 5.
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<Ids>("expected");
    QTest::newRow("from the start") << Query() << qint64(0) << 3 << Ids{1, 2, 3};
    // Only sections 5 and 8 are left from position 3, so asking for five gives two and no error.
    QTest::newRow("cut at the end of the set") << Query() << qint64(3) << 5 << Ids{5, 8};
    QTest::newRow("past the end") << Query() << qint64(5) << 2 << Ids{};
    QTest::newRow("within a query") << oneTerm(bodyLike("*l?ght*")) << qint64(0) << 10 << Ids{2, 3};
    // IDs far apart: read by their IDs rather than by the stretch of the table between them.
    QTest::newRow("a query set spread thin") << oneTerm(bodyLike("*a*")) << qint64(0) << 10 << Ids{1, 3, 8};
    QTest::newRow("the end of a thin set") << oneTerm(bodyLike("*a*")) << qint64(1) << 5 << Ids{3, 8};
    // A start before the set is moved up to 0 with the count unchanged, giving 1 and 2. Counting
    // from place -3 would end before the first section.
    QTest::newRow("before the start") << Query() << qint64(-3) << 2 << Ids{1, 2};
    QTest::newRow("none asked for") << Query() << qint64(1) << 0 << Ids{};
}

void TestRecordCursor::sectionsFromReadsTheSetNotTheTable_data()
{
    QTest::addColumn<Query>("query");
    QTest::addColumn<QString>("sql"); // another program's write after the set was built
    QTest::addColumn<Ids>("expected"); // with a section gone: those before it, and the read fails naming it
    QTest::addColumn<qint64>("gone");
    // ID 4 falls between 3 and 5, so reading the stretch of the table from 1 to 8 would pick it
    // up. It was not in the set when the set was built and has to be skipped.
    QTest::newRow("a section added between two of the set") << Query() << "INSERT INTO tblMain VALUES (4, 'IV', 2, 'new', NULL)"
                                                         << Ids{1, 2, 3, 5, 8} << qint64(-1);
    // The new body matches "*a*", yet it joins the set only when a refresh builds it again.
    QTest::newRow("a section added to a thin set") << oneTerm(bodyLike("*a*"))
                                                  << "INSERT INTO tblMain VALUES (4, 'IV', 2, 'a new one', NULL)"
                                                  << Ids{1, 3, 8} << qint64(-1);
    QTest::newRow("a section of the set deleted") << Query() << "DELETE FROM tblMain WHERE ID = 3" << Ids{1, 2} << qint64(3);
    QTest::newRow("a section of a thin set deleted") << oneTerm(bodyLike("*a*")) << "DELETE FROM tblMain WHERE ID = 8"
                                                    << Ids{1, 3} << qint64(8);
}

void TestRecordCursor::sectionsFromReadsTheSetNotTheTable()
{
    QFETCH(Query, query);
    QFETCH(QString, sql);
    QFETCH(Ids, expected);
    QFETCH(qint64, gone);
    CursorFixture f(studyRows(), query);
    QVERIFY(f.open());
    sqlite3 *db = nullptr;
    // Opened only after f.open() has built the set, so this write is one the cursor does not know
    // about.
    QVERIFY(sqlite3_open_v2(f.book.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    const int ran = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // Closed before the result is checked, since a failing QCOMPARE returns from the test and
    // would leave the connection open.
    sqlite3_close(db);
    QCOMPARE(ran, SQLITE_OK);

    std::vector<BookSection> sections;
    const StoreResult read = f.cursor.sectionsFrom(0, 10, sections);
    Ids ids;
    for (const BookSection &section : sections)
        ids.append(section.id);
    // Compared before the result of the read, because a failed read also leaves something to
    // check: the sections that came before the missing one. With section 3 gone these are 1 and 2,
    // and 5 and 8 are not read.
    QCOMPARE(ids, expected);
    if (gone < 0) {
        QVERIFY2(read, qPrintable(read.message()));
    } else {
        QVERIFY(!read);
        QCOMPARE(read.message(), QStringLiteral("Section %1 could not be read from %2: it is no longer in the book.")
                                     .arg(gone)
                                     .arg(QDir::toNativeSeparators(f.book.path())));
    }
}

void TestRecordCursor::sectionsFromReadsWithoutMoving()
{
    QFETCH(Query, query);
    QFETCH(qint64, position);
    QFETCH(int, count);
    QFETCH(Ids, expected);
    CursorFixture f(studyRows(), query);
    QVERIFY(f.open());
    // Standing on the last record puts the edit on section 8, or on 3 for the "*l?ght*" set, which
    // some of the rows then read again from the list.
    QVERIFY(f.cursor.moveLast());
    f.cursor.editNote(QStringLiteral("typed"));
    const qint64 current = f.currentId();
    QSignalSpy moves(&f.cursor, &RecordCursor::repositioned);
    std::vector<BookSection> sections;
    QVERIFY(f.cursor.sectionsFrom(position, count, sections));
    Ids ids;
    for (const BookSection &section : sections) {
        ids.append(section.id);
        // The current record reads with the edit the reader has not yet moved away from.
        if (section.id == current)
            QCOMPARE(section.note, QVariant(QStringLiteral("typed")));
        if (section.id == 3)
            QCOMPARE(section.body, QVariant(QStringLiteral("love and light together")));
    }
    QCOMPARE(ids, expected);
    QCOMPARE(moves.count(), 0);
    QCOMPARE(f.currentId(), current);
    // Reading a stretch is not leaving the record, so the edit is shown in the list but not
    // written.
    QVERIFY(f.cursor.hasPendingEdit());
}

// The test methods defined below this line are part of the run all the same: the class is already
// declared in full, and their definitions only have to be in the program when it is linked.
QTEST_GUILESS_MAIN(TestRecordCursor)
void TestRecordCursor::aKnownBookListsItsSectionsAsTheBookHasThem_data()
{
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("idStep"); // 1: one run of IDs; 2: a run for each section
    QTest::addColumn<QString>("changedBetween"); // SQL another program runs between the two openings
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("readAhead"); // learned by a read ahead of the book new here, not a first opening
    // With an ID step of 2 no two sections are neighbours, so each is a run of its own and this
    // count goes 20 over the limit on runs.
    const int many = int(BookOutline::maximumRuns) + 20;
    // Each case is run for both ways of learning the book, and the prefix keeps the row names
    // apart.
    for (const bool readAhead : {false, true}) {
        const char *by = readAhead ? "read ahead: " : "opened: ";
        QTest::addRow("%sone run", by) << 300 << 1 << QString() << 300 << readAhead;
        QTest::addRow("%sa run for each section", by) << 300 << 2 << QString() << 300 << readAhead;
        QTest::addRow("%smore runs than are kept", by) << many << 2 << QString() << many << readAhead;
        // Taking out 150 splits the single run into 1 to 149 and 151 to 300, which leaves 299
        // sections.
        QTest::addRow("%sa section taken out in between", by)
            << 300 << 1 << "DELETE FROM tblMain WHERE ID = 150" << 299 << readAhead;
        // Taking out the highest ID leaves no gap, only a shorter run, so a check that looks for
        // gaps alone would miss it.
        QTest::addRow("%sthe last taken out in between", by)
            << 300 << 1 << "DELETE FROM tblMain WHERE ID = 300" << 299 << readAhead;
        // The IDs here are 2, 4, 6 and so on, so 3 is free and the new section belongs second in
        // the list, not at its end.
        QTest::addRow("%sone put in between", by)
            << 300 << 2 << "INSERT INTO tblMain (ID, roman, page, body) VALUES (3, 'x', 2, 'y')" << 301 << readAhead;
    }
}

// The first opening (or a read ahead of the book new here) learns the book's sections; the next opening
// lists the same ones, in book order, as the book has them, and one that another program changed in
// between is listed as it now stands.
void TestRecordCursor::aKnownBookListsItsSectionsAsTheBookHasThem()
{
    QFETCH(int, sections);
    QFETCH(int, idStep);
    QFETCH(QString, changedBetween);
    QFETCH(int, listed);
    QFETCH(bool, readAhead);
    std::vector<TestRow> rows;
    for (int n = 1; n <= sections; ++n)
        rows.push_back({qint64(n) * idStep, QString::number(n), n, QStringLiteral("Text %1.").arg(n), {}});
    TestBook book(rows);
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    // Both branches end their objects at the closing brace, so the cursor or the read ahead is
    // gone before the other program changes the book.
    if (readAhead) {
        BookOutline::ReadAhead ahead(book.path());
        QVERIFY(ahead.wait());
    } else {
        RecordCursor first;
        first.setDatabaseName(book.path());
        QVERIFY(first.refresh());
        QVERIFY(first.settleBookCheck());
        BookOutline outline;
        QVERIFY(first.readOutline(outline));
    }
    if (!changedBetween.isEmpty()) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(book.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int ran = sqlite3_exec(db, changedBetween.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(ran, SQLITE_OK);
    }
    // The expected list is read with plain SQLite calls, so a mistake in the cursor's own listing
    // cannot appear on both sides of the comparison.
    std::vector<qint64> inBook;
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(book.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID FROM tblMain ORDER BY ID", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            inBook.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // Makes sure the change took hold: a DELETE that matches no row also returns SQLITE_OK, and
    // the test would then compare two unchanged lists.
    QCOMPARE(int(inBook.size()), listed);
    // A new cursor has nothing from the first opening in its own members, so anything it already
    // knows of the book was kept outside the cursor. Its list must still agree with the file as it
    // stands after the change.
    RecordCursor known;
    known.setDatabaseName(book.path());
    QVERIFY(known.refresh());
    QCOMPARE(known.ids(), inBook);
}

#include "test_recordcursor.moc"
