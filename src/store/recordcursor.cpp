/*
 * Walks an ordered set of section IDs from tblMain, holding in memory the IDs, a position and the
 * current section's row. refresh() opens the book and builds the set; moves and finds then work on
 * positions and read one row at a time. An edited note waits in m_pendingNote and is written
 * before a refresh, a move or a find goes on, so a failed write stops them. The whole-book check
 * and the index build run in the background: the build starts after the check's verdict, and a
 * pending note waits for that verdict before it is stored.
 */
#include "recordcursor.h"

#include "bookcheck.h"
#include "bookoutline.h"
#include "bookstamp.h"
#include "checkedbooks.h"
#include "criteriasql.h"
#include "likepattern.h"
#include "notejoin.h"
#include "base/sentence.h"
#include "sqlstatement.h"
#include "textindex.h"
#include "wordindex.h"
#include "textindexbuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString noCurrentRecord = QStringLiteral("No current record.");

StoreResult notOpen()
{
    return StoreResult::failure(QStringLiteral("No book is open."));
}

// Refuses a bad LIKE pattern before any SQL is built from it; the first one that fails decides the
// message.
StoreResult checkPatterns(const Query &query)
{
    for (const Query::Term &term : query.terms) {
        if (StoreResult checked = checkLikePattern(term.criteria); !checked)
            return checked;
    }
    return {};
}


} // namespace

RecordCursor::RecordCursor(QObject *parent) : QObject(parent) {}

// Writes nothing: the window calls update() while it can still tell the reader about a failure.
RecordCursor::~RecordCursor()
{
    // Both workers end here, while the other members still exist: the slots connected to them use
    // m_connection and m_indexBuildUnderway.
    m_bookCheck.reset();
    m_indexBuilder.reset();
}

void RecordCursor::setDatabaseName(const QString &path)
{
    // Only noted here: the book now open stays open until openBook() finds that its path differs.
    m_databaseName = path;
}

void RecordCursor::setRecordSource(RecordSource source)
{
    // Takes effect at the next refresh(). Until then find() goes on searching by m_setSource, the
    // source the present IDs were selected with.
    m_source = std::move(source);
}

// Takes over a connection opened elsewhere. The set and its prepared statements go first, since
// they belong to the connection about to be replaced, and so do the workers started for it.
void RecordCursor::adoptConnection(BookConnection connection)
{
    forgetSet();
    m_bookCheck.reset();
    m_outlineAhead.reset();
    m_indexBuilder.reset();
    m_indexBuildUnderway = false;
    m_connection = std::move(connection);
    m_databaseName = m_connection.path();
    startBackgroundWork();
}

// Leaves the cursor with an empty set, where bof() and eof() are both true. m_source and a pending
// note are kept, so a later refresh() can select again from the same source.
void RecordCursor::forgetSet()
{
    m_readRow.reset();
    m_readRange.reset();
    m_readListed.reset();
    m_ids.clear();
    m_position = -1;
    m_row = {};
    m_noMatch = false;
    m_setSource = {};
}

StoreResult RecordCursor::openBook()
{
    // First of all, while the connection still stands on the book the note was edited in;
    // m_databaseName may already name another.
    if (StoreResult written = writePendingNote(); !written)
        return written;
    if (m_connection.isOpen() && m_connection.path() == m_databaseName)
        return {};
    // From here the old book is given up: if the open below fails, its set does not come back.
    forgetSet();
    m_bookCheck.reset();
    m_outlineAhead.reset();
    m_indexBuilder.reset();
    m_indexBuildUnderway = false;
    m_connection.close();
    if (StoreResult opened = m_connection.open(m_databaseName, BookConnection::WholeCheck::Later); !opened)
        return opened;
    startBackgroundWork();
    return {};
}

// Selects the IDs and reads the first row into locals, and takes them over only when all of it has
// worked. Once the book is open, a bad pattern or a failed read therefore leaves the previous set,
// position and row as they were.
StoreResult RecordCursor::refresh()
{
    if (StoreResult opened = openBook(); !opened)
        return opened;
    if (StoreResult checked = checkPatterns(m_source.query()); !checked)
        return checked;
    std::vector<qint64> ids;
    if (StoreResult selected = selectIds(m_source, ids); !selected)
        return selected;
    Row row;
    if (!ids.empty()) {
        if (StoreResult read = readRow(ids.front(), row); !read)
            return read;
    }
    m_ids = std::move(ids);
    m_setSource = m_source;
    // An empty set is no failure: the cursor then stands at -1 with an empty row.
    m_position = m_ids.empty() ? -1 : 0;
    m_row = std::move(row);
    notify(false);
    return {};
}

// m_position runs from -1, before the first record, to m_ids.size(), past the last. With three
// IDs, 0 to 2 have a record, -1 is bof and 3 is eof; an empty set is both at once.
bool RecordCursor::bof() const
{
    return m_ids.empty() || m_position < 0;
}

bool RecordCursor::eof() const
{
    return m_ids.empty() || m_position >= qsizetype(m_ids.size());
}

bool RecordCursor::isAtLastRecord() const
{
    // The test for a current record matters on an empty set: there size - 1 is -1, which equals
    // m_position.
    return hasCurrentRecord() && m_position == qsizetype(m_ids.size()) - 1;
}

bool RecordCursor::isAtFirstRecord() const
{
    return hasCurrentRecord() && m_position == 0;
}

StoreResult RecordCursor::moveFirst()
{
    if (!isOpen())
        return notOpen();
    return moveTo(m_ids.empty() ? -1 : 0);
}

StoreResult RecordCursor::moveLast()
{
    if (!isOpen())
        return notOpen();
    // On an empty set this is -1, the same place moveFirst() goes to.
    return moveTo(qsizetype(m_ids.size()) - 1);
}

StoreResult RecordCursor::moveNext()
{
    // Needs no test for an open book, as a closed one has an empty set and so is at eof. From the
    // last record the move succeeds and ends past it; only the next call fails.
    if (eof())
        return StoreResult::failure(noCurrentRecord);
    return moveTo(m_position + 1);
}

StoreResult RecordCursor::movePrevious()
{
    if (bof())
        return StoreResult::failure(noCurrentRecord);
    return moveTo(m_position - 1);
}

StoreResult RecordCursor::findFirst(const Criteria &criteria)
{
    return find(criteria, FindDirection::First);
}

StoreResult RecordCursor::findLast(const Criteria &criteria)
{
    return find(criteria, FindDirection::Last);
}

StoreResult RecordCursor::findNext(const Criteria &criteria)
{
    return find(criteria, FindDirection::Next);
}

StoreResult RecordCursor::findPrevious(const Criteria &criteria)
{
    return find(criteria, FindDirection::Previous);
}

StoreResult RecordCursor::findNextAfter(const Criteria &criteria, qsizetype position)
{
    // Position 4 searches from 5, and -1 from 0. The result is held at 0 or above because find()
    // takes a negative start as none given.
    return find(criteria, FindDirection::Next, std::max<qsizetype>(position + 1, 0));
}

Bookmark RecordCursor::bookmark() const
{
    return hasCurrentRecord() ? Bookmark{m_ids[std::size_t(m_position)]} : Bookmark{};
}

// A bookmark holds a section's ID, not its position, so it still works after a refresh that moved
// the section to another place in the set. An ID outside the set fails before anything is written
// or moved.
StoreResult RecordCursor::setBookmark(const Bookmark &bookmark)
{
    const qsizetype position = positionOf(bookmark.id);
    if (position < 0)
        return StoreResult::failure(QStringLiteral("Not a valid bookmark."));
    return moveTo(position);
}

QVariant RecordCursor::field(QStringView name) const
{
    const std::optional<BookField> named = bookFieldNamed(name);
    // A name that is no field gives the same invalid value as having no current record.
    return named ? field(*named) : QVariant();
}

QVariant RecordCursor::field(BookField field) const
{
    if (!hasCurrentRecord())
        return {};
    // An unsaved edit is what the reader sees, so it hides the stored text kept in m_row.
    if (field == BookField::Note && m_pendingNote)
        return *m_pendingNote;
    return m_row.values[static_cast<int>(field)];
}

void RecordCursor::editNote(const QVariant &note)
{
    if (!hasCurrentRecord())
        return;
    const qint64 id = m_ids[std::size_t(m_position)];
    // The base is the text the edit started from, taken only at the first change. Typing "a", then
    // "ab" leaves it alone; taking it again each time could hide that the book's note had changed
    // since the edit began.
    if (!m_pendingNote || m_pendingId != id)
        m_pendingBase = m_row.values[static_cast<int>(BookField::Note)];
    m_pendingNote = note;
    m_pendingId = id;
}

QVariant RecordCursor::joinedNote(const QVariant &stored, const QVariant &edit, const QDate &date)
{
    // The leading :: picks the free function; without it this member would call itself without
    // end.
    return ::joinedNote(stored, edit, date);
}

StoreResult RecordCursor::update()
{
    return writePendingNote();
}

// Writes an older text over the note of section id. `shown` is the text the caller last saw there;
// it serves as the base only when the section is not the current one, whose stored text the cursor
// knows itself.
StoreResult RecordCursor::restoreNote(qint64 id, const QVariant &shown, const QVariant &note)
{
    if (!isOpen())
        return notOpen();
    // An unsaved edit goes to the book first, so that the base taken from m_row below is the text
    // that write left there.
    if (StoreResult written = writePendingNote(); !written)
        return written;
    const bool onCurrent = hasCurrentRecord() && m_ids[std::size_t(m_position)] == id;
    const QVariant base = onCurrent ? m_row.values[static_cast<int>(BookField::Note)] : shown;
    NoteWrite outcome;
    if (StoreResult stored = m_connection.writeNote(id, note, base, m_today(), outcome, VersionCause::Restored);
        !stored) {
        return StoreResult::failure(Sentence::withCause(QStringLiteral("Your note could not be saved in the book file %1")
                                                            .arg(QDir::toNativeSeparators(m_databaseName)),
                                                        stored.message()));
    }
    // The row takes what was written rather than `note`, since the two can differ when the texts
    // were joined.
    if (onCurrent)
        m_row.values[static_cast<int>(BookField::Note)] = outcome.written;
    emit noteWritten(id);
    if (outcome.joined)
        emit noteJoined(id);
    return {};
}

// The one way the moves and bookmarks change position. Any position outside the set, such as -1 or
// m_ids.size(), gives an empty row. The position changes only after the pending note is written
// and the new row is read, so a failure leaves the cursor and the edit in place.
StoreResult RecordCursor::moveTo(qsizetype position)
{
    if (StoreResult written = writePendingNote(); !written)
        return written;
    Row row;
    if (position >= 0 && position < qsizetype(m_ids.size())) {
        if (StoreResult read = readRow(m_ids[std::size_t(position)], row); !read)
            return read;
    }
    m_position = position;
    m_row = std::move(row);
    notify(false);
    return {};
}

// Looks for the nearest section in the set that meets the criteria, in the direction asked. SQL
// finds a candidate ID between two bounds, and positionOf() confirms that it belongs to the set.
// When nothing is found the call still succeeds: the cursor stays and repositioned() is emitted
// with no match noted.
StoreResult RecordCursor::find(const Criteria &criteria, FindDirection direction, qsizetype nextFrom)
{
    if (!isOpen())
        return notOpen();
    if (StoreResult checked = checkLikePattern(criteria); !checked)
        return checked;
    if (StoreResult written = writePendingNote(); !written)
        return written;

    // Decides both the sort order and which bound moves when a candidate is passed over.
    const bool forward = direction == FindDirection::First || direction == FindDirection::Next;
    // The first and last position of the set still to be searched.
    qsizetype from = 0;
    qsizetype to = qsizetype(m_ids.size()) - 1;
    // The current record is left out in either direction. At position 2 of five, Next searches 3
    // to 4 and Previous 0 to 1; from bof Next searches the whole set, as Previous does from eof.
    if (direction == FindDirection::Next && !bof())
        from = m_position + 1;
    if (direction == FindDirection::Previous && !eof())
        to = m_position - 1;
    if (direction == FindDirection::Next && eof())
        from = qsizetype(m_ids.size());
    if (nextFrom >= 0)
        from = nextFrom;
    // Leaves from above to, so the loop does not run and nothing is found.
    if (direction == FindDirection::Previous && bof())
        to = -1;

    sqlite3 *db = m_connection.handle();
    // The smaller share counts because both conditions must hold: if either the set's query or the
    // criteria leaves few candidates, the index is worth using, even when the other alone would
    // match nearly everything.
    const bool indexed = m_connection.trustsIndex() && TextIndex::isCurrent(db)
                         && std::min(TextIndex::candidateShare(db, m_setSource.query()),
                                     TextIndex::candidateShare(db, Query{{{Query::Connector::And, criteria}}}))
                                < TextIndex::scanShare;
    const SqlCondition set = sqlCondition(m_setSource.query(), indexed);
    const SqlCondition wanted = sqlCondition(criteria, indexed);
    QString sql = QStringLiteral("SELECT ID FROM tblMain WHERE ");
    if (!set.isEmpty())
        sql += QLatin1Char('(') + set.sql + QLatin1String(") AND ");
    sql += QLatin1Char('(') + wanted.sql + QLatin1String(") AND ID >= ? AND ID <= ? ORDER BY ID ")
           + (forward ? QLatin1String("LIMIT 1") : QLatin1String("DESC LIMIT 1"));

    qsizetype found = -1;
    while (found < 0 && from <= to) {
        SqlStatement statement(m_connection.handle(), sql);
        // The values go in the order of their question marks: the set's, the criteria's, then the
        // two bounds. With two and one of them, the bounds are parameters 4 and 5.
        statement.bindAll(set.parameters + wanted.parameters);
        const int bounds = int(set.parameters.size() + wanted.parameters.size());
        statement.bind(bounds + 1, QVariant::fromValue(m_ids[std::size_t(from)]));
        statement.bind(bounds + 2, QVariant::fromValue(m_ids[std::size_t(to)]));
        const int step = statement.step();
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            return StoreResult::failure(statement.errorMessage());
        const qint64 id = statement.columnInt64(0);
        // With the set {2, 5, 9}, a candidate 6 is not in it. Forward, the search goes on from
        // position 2 (ID 9); backward, it goes on down from position 1 (ID 5). Each round shrinks
        // the range, so the loop ends.
        const qsizetype position = positionOf(id);
        if (position >= 0) {
            found = position;
            break;
        }
        // A row that meets the query now but was not in the set when it was built: look past it.
        const auto beyond = forward ? std::upper_bound(m_ids.begin(), m_ids.end(), id)
                                    : std::lower_bound(m_ids.begin(), m_ids.end(), id);
        if (forward)
            from = beyond - m_ids.begin();
        else
            to = (beyond - m_ids.begin()) - 1;
    }

    if (found < 0) {
        // Unlike m_noMatch, this is not cleared by a move; a find that succeeds clears it.
        m_latestFindFoundNothing = true;
        notify(true);
        return {};
    }
    Row row;
    if (StoreResult read = readRow(m_ids[std::size_t(found)], row); !read)
        return read;
    m_position = found;
    m_row = std::move(row);
    m_latestFindFoundNothing = false;
    notify(false);
    return {};
}

// Reads up to count sections of the set without moving the cursor. A negative position counts as
// 0, and a range with nothing in it succeeds with no sections.
StoreResult RecordCursor::sectionsFrom(qsizetype position, int count, std::vector<BookSection> &sections) const
{
    sections.clear();
    if (!isOpen())
        return notOpen();
    const qsizetype from = std::max<qsizetype>(position, 0);
    const qsizetype to = std::min<qsizetype>(qsizetype(m_ids.size()), from + std::max(count, 0));
    if (from >= to)
        return {};
    if (StoreResult inPlace = m_connection.checkInPlace(); !inPlace)
        return inPlace;
    const qint64 first = m_ids[std::size_t(from)];
    const qint64 last = m_ids[std::size_t(to - 1)];
    // One statement for all of them: the stretch of the table they lie in when the set is dense
    // there (the whole book, most queries), else the wanted IDs themselves, looked up in order.
    const bool dense = last - first < 2 * (to - from);
    std::unique_ptr<SqlStatement> &statement = dense ? m_readRange : m_readListed;
    if (!statement) {
        statement = std::make_unique<SqlStatement>(
            m_connection.handle(),
            dense ? QStringLiteral("SELECT ID, roman, page, body, note FROM tblMain WHERE ID BETWEEN ? AND ? ORDER BY ID")
                  : QStringLiteral("SELECT ID, roman, page, body, note FROM tblMain "
                                   "WHERE ID IN (SELECT value FROM json_each(?)) ORDER BY ID"));
    }
    statement->reset();
    if (dense) {
        statement->bindAll({QVariant::fromValue(first), QVariant::fromValue(last)});
    } else {
        // The IDs travel as one JSON text, such as [3,40,75], so the same prepared statement
        // serves a list of any length.
        QByteArray listed = "[";
        for (qsizetype p = from; p < to; ++p)
            listed += (p > from ? "," : "") + QByteArray::number(m_ids[std::size_t(p)]);
        statement->bind(1, QString::fromLatin1(listed + ']'));
    }

    sections.reserve(std::size_t(to - from));
    qsizetype p = from;
    int step = SQLITE_DONE;
    // Rows and positions advance together, both ascending by ID. Testing p first avoids stepping
    // again once the last wanted section is read.
    while (p < to && (step = statement->step()) == SQLITE_ROW) {
        const qint64 id = statement->columnInt64(0);
        if (id != m_ids[std::size_t(p)]) {
            if (id > m_ids[std::size_t(p)])
                break; // a section of the set is gone from the book
            continue;  // a row added since the set was built, not in it
        }
        BookSection section;
        section.id = id;
        // The current section comes from memory, so an unsaved edit shows here just as field()
        // gives it.
        if (p == m_position) {
            section.roman = m_row.values[static_cast<int>(BookField::Roman)];
            section.page = m_row.values[static_cast<int>(BookField::Page)].toLongLong();
            section.body = m_row.values[static_cast<int>(BookField::Body)];
            section.note = m_pendingNote ? *m_pendingNote : m_row.values[static_cast<int>(BookField::Note)];
        } else {
            section.roman = statement->columnValue(1);
            section.page = statement->columnInt64(2);
            section.body = statement->columnValue(3);
            section.note = statement->columnValue(4);
        }
        sections.push_back(std::move(section));
        ++p;
    }
    // A missing section is told apart from a failed read. If 4 is gone from the set {3, 4, 5}, row
    // 5 stops the loop with SQLITE_ROW: section 3 is kept and the message names 4 as no longer in
    // the book.
    const bool failed = p < to && step != SQLITE_DONE && step != SQLITE_ROW;
    const QString reason = failed ? statement->errorMessage() : QStringLiteral("it is no longer in the book");
    statement->reset(); // a statement left stepped would hold the file's read lock
    // A book another program holds is no fault of any one section: that is all there is to say.
    if (failed && (step & 0xff) == SQLITE_BUSY)
        return StoreResult::failure(reason);
    if (p < to) {
        // The sections before the one that failed stay in `sections`, for a view that shows what it can.
        const qint64 missing = m_ids[std::size_t(p)];
        return StoreResult::failure(Sentence::withCause(QStringLiteral("Section %1 could not be read from %2")
                                                            .arg(missing)
                                                            .arg(QDir::toNativeSeparators(m_connection.path())),
                                                        reason));
    }
    return {};
}

StoreResult RecordCursor::readOutline(BookOutline &outline) const
{
    outline = {};
    if (!isOpen())
        return notOpen();
    if (StoreResult inPlace = m_connection.checkInPlace(); !inPlace)
        return inPlace;
    const std::unique_ptr<BookOutline::ReadAhead> ahead = std::move(m_outlineAhead); // once: the book may change
    return BookOutline::read(m_connection, outline, ahead.get());
}

void RecordCursor::readOutlineAhead()
{
    // Dropped before the new one begins; the assignment alone would start the second while the
    // first was still there.
    m_outlineAhead.reset();
    m_outlineAhead = BookOutline::ReadAhead::begin(m_connection);
}

// Gives the IDs remembered for this book when its stamp is known and they agree with the table,
// else nothing, and selectIds() then reads them from the book.
std::optional<std::vector<qint64>> RecordCursor::keptIds() const
{
    sqlite3 *db = m_connection.handle();
    // The stamp is taken under the read lock the first and last IDs are read with.
    if (!execSql(db, "SAVEPOINT keptIds"))
        return std::nullopt;
    std::optional<std::vector<qint64>> ids;
    SqlStatement ends(db, QStringLiteral("SELECT (SELECT MIN(ID) FROM tblMain), (SELECT MAX(ID) FROM tblMain)"));
    if (ends.step() == SQLITE_ROW) {
        // The kept IDs are runs of consecutive numbers, so a run's last ID is first + count - 1: a
        // run from 5 with count 3 ends at 7. Both ends of the table must match the runs.
        const std::optional<BookOutline::Facts> facts = CheckedBooks::outlineFacts(
            QFileInfo(m_connection.path()).canonicalFilePath(), BookStamp::of(db, m_connection.path()));
        // Runs that do not end where the book does are not this book's: its IDs are then read.
        if (facts && facts->sections > 0 && facts->idsKept() && facts->isConsistent()
            && ends.columnInt64(0) == facts->idRuns.front().first
            && ends.columnInt64(1) == facts->idRuns.back().first + facts->idRuns.back().count - 1)
            ids = facts->ids();
    }
    // The query is reset before the savepoint is released, as a statement still in progress would
    // keep the read lock.
    ends.reset();
    execSql(db, "RELEASE keptIds");
    return ids;
}

// Fills `ids` in ascending order, which positionOf() and find() depend on. Rows are appended, so
// the caller passes an empty vector.
StoreResult RecordCursor::selectIds(const RecordSource &source, std::vector<qint64> &ids) const
{
    // A known book's IDs are kept with its record: it opens without walking its ID index. A book new here
    // read ahead has its facts kept by then, for the book as it was read.
    if (source.isWholeTable()) {
        if (m_outlineAhead)
            m_outlineAhead->wait();
        if (std::optional<std::vector<qint64>> kept = keptIds()) {
            ids = std::move(*kept);
            return {};
        }
    }
    sqlite3 *db = m_connection.handle();
    // The index is used only when it is trusted, up to date, and leaves a small enough share of
    // sections to look at; otherwise the table is searched without it.
    const bool indexed = m_connection.trustsIndex() && TextIndex::isCurrent(db) && TextIndex::candidateShare(db, source.query()) < TextIndex::scanShare;
    const SqlCondition condition = sqlCondition(source.query(), indexed);
    QString sql = QStringLiteral("SELECT ID FROM tblMain");
    if (!condition.isEmpty())
        sql += QLatin1String(" WHERE ") + condition.sql;
    sql += QLatin1String(" ORDER BY ID");
    SqlStatement statement(m_connection.handle(), sql);
    statement.bindAll(condition.parameters);
    int step;
    while ((step = statement.step()) == SQLITE_ROW)
        ids.push_back(statement.columnInt64(0));
    // The list read every page of the index it walked (27 of 32 KB on a book of 31,102 verses), and the page
    // shown next needs none of them: they are given back rather than kept, the largest holding of the start.
    m_connection.releaseCache();
    if (step != SQLITE_DONE)
        return StoreResult::failure(statement.errorMessage());
    return {};
}

// Reads one section through a statement prepared once and used again until forgetSet() drops it.
// `row` is filled only on success.
StoreResult RecordCursor::readRow(qint64 id, Row &row) const
{
    if (StoreResult inPlace = m_connection.checkInPlace(); !inPlace)
        return inPlace;
    if (!m_readRow)
        m_readRow = std::make_unique<SqlStatement>(
            m_connection.handle(), QStringLiteral("SELECT ID, roman, page, body, note FROM tblMain WHERE ID = ?"));
    SqlStatement &statement = *m_readRow;
    statement.reset();
    statement.bind(1, QVariant::fromValue(id));
    const int step = statement.step();
    if (step == SQLITE_ROW) {
        // field() indexes these values by BookField, so the columns of the SELECT must stay in the
        // order of that enum.
        for (int column = 0; column < 5; ++column)
            row.values[column] = statement.columnValue(column);
        statement.reset(); // a statement left stepped would hold the file's read lock
        return {};
    }
    const QString reason = step == SQLITE_DONE ? QStringLiteral("it is no longer in the book")
                                               : statement.errorMessage();
    statement.reset();
    if ((step & 0xff) == SQLITE_BUSY)
        return StoreResult::failure(reason);
    return StoreResult::failure(Sentence::withCause(QStringLiteral("Section %1 could not be read from %2")
                                                        .arg(id)
                                                        .arg(QDir::toNativeSeparators(m_connection.path())),
                                                    reason));
}

// A binary search, so m_ids must be ascending. In {2, 5, 9}, 5 gives 1, while 6 stops at 9, which
// is not equal, and gives -1.
qsizetype RecordCursor::positionOf(qint64 id) const
{
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return (it != m_ids.end() && *it == id) ? qsizetype(it - m_ids.begin()) : -1;
}

// Stores the pending note, if there is one. On failure it stays pending, so the next update() or
// move tries again, and the message goes out both as a signal and as the result.
StoreResult RecordCursor::writePendingNote()
{
    if (!m_pendingNote)
        return {};
    const bool onCurrent = hasCurrentRecord() && m_ids[std::size_t(m_position)] == m_pendingId;
    // An edit that ends at the stored text is dropped without a write, a signal or a wait for the
    // book check.
    if (onCurrent && sameNote(*m_pendingNote, m_row.values[static_cast<int>(BookField::Note)])) {
        m_pendingNote.reset();
        return {};
    }
    QVariant written;
    bool joined = false;
    // Nothing is stored in a book still being checked: this waits for the verdict, and a refused
    // book is closed instead of written.
    StoreResult stored = settleBookCheck();
    if (stored)
        stored = storeNote(m_pendingId, *m_pendingNote, m_pendingBase, written, joined);
    if (!stored) {
        // The cause may be a sentence of its own, as when the file was replaced under the program.
        const QString message = Sentence::withCause(QStringLiteral("Your note could not be saved in the book file %1")
                                                        .arg(QDir::toNativeSeparators(m_databaseName)),
                                                    stored.message());
        emit noteWriteFailed(message);
        return StoreResult::failure(message);
    }
    // Copied, and the pending note cleared, before the signals: a slot may call update() or
    // editNote(), and must neither write this note again nor change the ID being reported.
    const qint64 id = m_pendingId;
    if (onCurrent)
        m_row.values[static_cast<int>(BookField::Note)] = written;
    m_pendingNote.reset();
    emit noteWritten(id);
    if (joined)
        emit noteJoined(id);
    return {};
}

StoreResult RecordCursor::storeNote(qint64 id, const QVariant &note, const QVariant &base, QVariant &written,
                                    bool &joined)
{
    NoteWrite outcome;
    const StoreResult stored = m_connection.writeNote(id, note, base, m_today(), outcome);
    written = outcome.written;
    joined = outcome.joined;
    return stored;
}

// Replaces any builder with a new one if the search index or the word index needs building. A
// closed or read-only book gets none.
void RecordCursor::startIndexBuild()
{
    m_indexBuilder.reset();
    m_indexBuildUnderway = false;
    sqlite3 *db = m_connection.handle();
    if (!db || !m_connection.isWritable())
        return;
    const bool searchIndex = TextIndex::needsBuilding(db);
    if (!searchIndex && !WordIndex::needsBuilding(db))
        return;
    m_indexBuilder = std::make_unique<TextIndexBuilder>(m_connection.path());
    connect(m_indexBuilder.get(), &TextIndexBuilder::progressed, this, &RecordCursor::indexProgress);
    connect(m_indexBuilder.get(), &TextIndexBuilder::ready, this, [this] {
        m_indexBuildUnderway = false;
        if (!m_connection.isOpen())
            return;
        // The builder was given only the path, so this connection has to attach the vocabulary
        // itself before indexReady() tells others to use it.
        TextIndex::attachVocabulary(m_connection.handle());
        emit indexReady();
    });
    connect(m_indexBuilder.get(), &TextIndexBuilder::finished, this, [this] { m_indexBuildUnderway = false; });
    // Only the search index, which every search waits on, counts as a build under way for the reader.
    m_indexBuildUnderway = searchIndex;
    // Once the event loop turns again: the first page is composed before the build competes for the book.
    beginInBackground([builder = QPointer<TextIndexBuilder>(m_indexBuilder.get())] {
        if (builder)
            QMetaObject::invokeMethod(builder, &TextIndexBuilder::start, Qt::QueuedConnection);
    });
}

// Runs `begin` at once, or keeps it while background work is held. What is kept may run much
// later, so callers capture a QPointer to their worker.
void RecordCursor::beginInBackground(std::function<void()> begin)
{
    if (m_backgroundHeld)
        m_heldBegins.push_back(std::move(begin));
    else
        begin();
}

void RecordCursor::holdBackgroundWork()
{
    // A plain flag, not a count: one release ends any number of holds.
    m_backgroundHeld = true;
}

void RecordCursor::releaseBackgroundWork()
{
    m_backgroundHeld = false;
    // Guarded: a worker replaced since (another book opened) is gone and begins nothing.
    for (const std::function<void()> &begin : std::exchange(m_heldBegins, {}))
        begin();
}

bool RecordCursor::hasBookCheckBegun() const
{
    // False again once the verdict is in, because bookChecked() lets go of the check.
    return m_bookCheck && m_bookCheck->hasBegun();
}

// Starts the index build directly when no whole check is pending; otherwise starts the check, and
// bookChecked() starts the build after a sound verdict.
void RecordCursor::startBackgroundWork()
{
    if (!m_connection.wholeCheckPending()) {
        startIndexBuild();
        return;
    }
    // The index is built once the book is known to be sound; until then the build counts as under way.
    sqlite3 *db = m_connection.handle();
    m_indexBuildUnderway = m_connection.isWritable() && TextIndex::needsBuilding(db);
    m_bookCheck = std::make_unique<BookCheck>(m_connection.path());
    connect(m_bookCheck.get(), &BookCheck::finished, this, [this](bool sound, const QString &refusal) {
        bookChecked(sound ? StoreResult() : StoreResult::failure(refusal));
    });
    // Once the event loop turns again: the first page is composed before the check competes for the book.
    beginInBackground([check = QPointer<BookCheck>(m_bookCheck.get())] {
        if (check)
            QMetaObject::invokeMethod(check, &BookCheck::start, Qt::QueuedConnection);
    });
}

// Blocks until a check under way has its verdict, then acts on it at once. With no check there is
// nothing to wait for, and it succeeds.
StoreResult RecordCursor::settleBookCheck()
{
    if (!m_bookCheck)
        return {};
    return bookChecked(m_bookCheck->wait());
}

// Acts on a verdict reached through the signal or through settleBookCheck(), and needs m_bookCheck
// to be set. A sound book is remembered and its index build started; a refused one is closed and
// its set forgotten.
StoreResult RecordCursor::bookChecked(const StoreResult &verdict)
{
    // Copied out first, since the check is let go on the next line.
    const BookStamp stamp = m_bookCheck->stamp();
    // Deleted later: this may run inside the check's own signal.
    m_bookCheck.release()->deleteLater();
    // The thread checked what stands at the path: when another file has taken the place of this one's,
    // the verdict is not this book's. Its check stays pending, and writes fail as they do on a replaced book.
    if (StoreResult inPlace = m_connection.checkInPlace(); !inPlace)
        return inPlace;
    const StoreResult &result = verdict;
    if (result) {
        CheckedBooks::rememberSound(QFileInfo(m_connection.path()).canonicalFilePath(), stamp);
        m_connection.wholeCheckPassed();
        startIndexBuild();
        return {};
    }
    // The set's statements and the builder go before the connection they work beside is closed,
    // and bookRefused() comes last, when the cursor is already empty.
    forgetSet();
    m_indexBuilder.reset();
    m_indexBuildUnderway = false;
    m_connection.close();
    emit bookRefused(result.message());
    return result;
}

bool RecordCursor::isBuildingIndex() const
{
    return m_indexBuildUnderway;
}

void RecordCursor::notify(bool noMatch)
{
    // Set before the signal, so that slots already see the outcome of this move or find.
    m_noMatch = noMatch;
    emit repositioned();
}
