/*
 * Keeps highlighted passages in two tables of the book file: a row for the passage, and a row for
 * each piece with its section, span and quoted text. Reads check that the file is still in place,
 * take missing tables as no highlights, and build records in readWith. Writes also refuse a
 * read-only book, then work in one WriteTransaction whose commit comes last, so an earlier return
 * commits nothing. make and change add to NoteHistory within that transaction. The stored quotes
 * let reanchor find passages again after the text has changed.
 */
#include "bookhighlights.h"

#include "bookobjects.h"
#include "notehistory.h"
#include "sqlstatement.h"
#include "writetransaction.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>

#include <sqlite3.h>

// Each piece's quote starts a new line, so a passage over two sections gives its part of the
// first, a line break, then its part of the second.
QString HighlightRecord::quote() const
{
    QStringList quotes;
    for (const HighlightPiece &piece : pieces)
        quotes << piece.quote;
    return quotes.join(u'\n');
}

// One lost piece is enough to make the whole passage count as not found. With no pieces the answer
// is true, as all_of gives for an empty range.
bool HighlightRecord::found() const
{
    return std::all_of(pieces.begin(), pieces.end(), [](const HighlightPiece &piece) { return piece.found; });
}

namespace BookHighlights {

namespace {

// readWith takes these columns by number, 0 to 9, so a change of order here must be made there
// too. The inner join gives no row for a highlight without pieces. The closing blank lets callers
// append WHERE or ORDER BY.
const QString selectRecords = QStringLiteral(
    "SELECT h.ID, h.colour, h.note, h.made, h.changed, p.sectionId, p.startAt, p.endAt, p.quote, p.found "
    "FROM tblMainHighlight h JOIN tblMainHighlightPiece p ON p.highlight = h.ID ");

// Times are kept in UTC with milliseconds: 14:30:00.250 at two hours ahead of UTC is written as
// 12:30:00.250 with a Z after it.
QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Text that is no such time gives an invalid QDateTime; the read itself goes on.
QDateTime timeOf(const QVariant &text)
{
    QDateTime time = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    return time.toUTC();
}

StoreResult readFailed(const BookConnection &book, const QString &reason)
{
    return StoreResult::failure(QStringLiteral("The highlights could not be read from %1: %2.")
                                    .arg(QDir::toNativeSeparators(book.path()), reason));
}

// Returns a function that puts a cause into the full message. It holds its own copy of the path
// text, so it does not lean on the book reference later.
auto writeFailure(const BookConnection &book)
{
    return [shown = QDir::toNativeSeparators(book.path())](const QString &reason) {
        return StoreResult::failure(
            QStringLiteral("The highlight could not be saved in %1: %2. The book was left as it was.").arg(shown, reason));
    };
}

// Both tables must be there, since the queries join them; one alone counts as none.
bool hasTables(sqlite3 *db)
{
    SqlStatement statement(db, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND "
                                              "name IN ('tblMainHighlight', 'tblMainHighlightPiece')"));
    return statement.step() == SQLITE_ROW && statement.columnInt64(0) == 2;
}

// make and insertAll run this each time inside their transaction, so the statements also meet
// books that already have these objects.
StoreResult makeTables(sqlite3 *db)
{
    for (const char *sql : {BookObjects::highlightTable, BookObjects::highlightPieceTable, BookObjects::highlightPlaceIndex}) {
        if (StoreResult made = execSql(db, sql); !made)
            return made;
    }
    return {};
}

// Groups joined rows into records. A new record starts when the ID differs from the last one's, so
// the query must order by h.ID and then p.piece. Rows with IDs 7, 7 and 9 make two records, the
// first with two pieces.
StoreResult readWith(const BookConnection &book, SqlStatement &statement, std::vector<HighlightRecord> &records)
{
    int step;
    while ((step = statement.step()) == SQLITE_ROW) {
        const qint64 id = statement.columnInt64(0);
        if (records.empty() || records.back().id != id) {
            HighlightRecord record;
            record.id = id;
            record.colour = int(statement.columnInt64(1));
            record.note = statement.columnValue(2);
            record.made = timeOf(statement.columnValue(3));
            record.changed = timeOf(statement.columnValue(4));
            records.push_back(std::move(record));
        }
        HighlightPiece piece;
        piece.span = {statement.columnInt64(5), int(statement.columnInt64(6)), int(statement.columnInt64(7))};
        piece.quote = statement.columnValue(8).toString();
        piece.found = statement.columnInt64(9) != 0;
        records.back().pieces.push_back(std::move(piece));
    }
    // A read that breaks off midway hands back no partial list.
    if (step != SQLITE_DONE) {
        records.clear();
        return readFailed(book, statement.errorMessage());
    }
    // The rows came by ID, but callers get book order: the first piece's section, then its start,
    // then the ID for passages starting at the same place. front() has a piece to give because a
    // record is only begun together with its first one.
    std::stable_sort(records.begin(), records.end(), [](const HighlightRecord &a, const HighlightRecord &b) {
        const HighlightSpan &left = a.pieces.front().span;
        const HighlightSpan &right = b.pieces.front().span;
        return std::tie(left.sectionId, left.start, a.id) < std::tie(right.sectionId, right.start, b.id);
    });
    return {};
}

// False means that the engine failed. A section that is not there gives true with `exists` false,
// so that callers can name the right cause. A Null body reads as empty text.
bool readBody(sqlite3 *db, qint64 sectionId, QString &body, bool &exists)
{
    SqlStatement statement(db, QStringLiteral("SELECT body FROM tblMain WHERE ID = ?"));
    statement.bind(1, QVariant::fromValue(sectionId));
    const int step = statement.step();
    exists = step == SQLITE_ROW;
    body = exists ? statement.columnValue(0).toString() : QString();
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

// Inserts the passage row and then its pieces, numbered from 0 in the vector's order, which is the
// order the reads sort by. The new ID is written into the record at once, but it stands for a
// stored row only after the caller's commit.
StoreResult insertPassage(sqlite3 *db, HighlightRecord &record)
{
    SqlStatement passage(db, QStringLiteral("INSERT INTO tblMainHighlight (colour, note, made, changed) VALUES (?, ?, ?, ?)"));
    passage.bindAll({record.colour, record.note, timeText(record.made), timeText(record.changed)});
    if (passage.step() != SQLITE_DONE)
        return StoreResult::failure(passage.errorMessage());
    // Taken before the pieces go in, since their inserts on the same connection can change this
    // value.
    record.id = sqlite3_last_insert_rowid(db);
    SqlStatement piece(db, QStringLiteral("INSERT INTO tblMainHighlightPiece (highlight, piece, sectionId, startAt, "
                                          "endAt, quote, found) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    int index = 0;
    for (const HighlightPiece &each : record.pieces) {
        // One prepared statement serves all the pieces, and SQLite refuses new values on a
        // statement that has been stepped and not reset.
        piece.reset();
        piece.bindAll({QVariant::fromValue(record.id), index++, QVariant::fromValue(each.span.sectionId), each.span.start,
                       each.span.end, each.quote, each.found ? 1 : 0});
        if (piece.step() != SQLITE_DONE)
            return StoreResult::failure(piece.errorMessage());
    }
    return {};
}

} // namespace

StoreResult readAll(const BookConnection &book, std::vector<HighlightRecord> &records)
{
    records.clear();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    if (!hasTables(book.handle()))
        return {};
    SqlStatement statement(book.handle(), selectRecords + QStringLiteral("ORDER BY h.ID, p.piece"));
    return readWith(book, statement, records);
}

// Gives the roman and page values of each section that holds part of a highlight, keyed by section
// ID. The section's own note is not read, so it is left as an empty QVariant. A piece whose
// section is no longer in tblMain adds no entry.
StoreResult readSections(const BookConnection &book, std::map<qint64, NoteRecord> &sections)
{
    sections.clear();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    if (!hasTables(book.handle()))
        return {};
    SqlStatement statement(book.handle(), QStringLiteral("SELECT ID, roman, page FROM tblMain WHERE ID IN "
                                                         "(SELECT sectionId FROM tblMainHighlightPiece)"));
    int step;
    while ((step = statement.step()) == SQLITE_ROW) {
        const qint64 id = statement.columnInt64(0);
        sections[id] = NoteRecord{id, statement.columnValue(1), statement.columnInt64(2), QVariant()};
    }
    if (step != SQLITE_DONE) {
        sections.clear();
        return readFailed(book, statement.errorMessage());
    }
    return {};
}

// Both ends of the range are included. The inner query picks highlights, not pieces, so passages
// come whole: for sections 10 to 12, a passage over 12 and 13 is returned with both its pieces.
StoreResult readInSections(const BookConnection &book, qint64 firstId, qint64 lastId, std::vector<HighlightRecord> &records)
{
    records.clear();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    if (!hasTables(book.handle()))
        return {};
    SqlStatement statement(book.handle(),
                           selectRecords
                               + QStringLiteral("WHERE h.ID IN (SELECT highlight FROM tblMainHighlightPiece WHERE "
                                                "sectionId BETWEEN ? AND ?) ORDER BY h.ID, p.piece"));
    statement.bindAll({QVariant::fromValue(firstId), QVariant::fromValue(lastId)});
    return readWith(book, statement, records);
}

// Takes the quotes from the stored text itself, so callers pass spans only. `made` is emptied at
// the start and filled after the commit, so a failure leaves it empty.
StoreResult make(const BookConnection &book, const std::vector<HighlightSpan> &spans, int colour, const QVariant &note,
                 const QDateTime &now, HighlightRecord &made)
{
    made = {};
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    const auto failed = writeFailure(book);
    if (const QString cause = book.readOnlyCause(); !cause.isEmpty())
        return failed(cause);
    if (spans.empty())
        return failed(QStringLiteral("no text is selected"));
    if (colour < 0 || colour >= colourCount)
        return failed(QStringLiteral("there is no colour %1").arg(colour));
    sqlite3 *db = book.handle();
    // The sections are read after the transaction has begun, so that the spans are checked against
    // the same state of the book the rows are written to.
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return failed(begun.message());
    if (StoreResult tables = makeTables(db); !tables)
        return failed(tables.message());
    HighlightRecord record;
    record.colour = colour;
    record.note = note;
    record.made = record.changed = now.toUTC();
    for (const HighlightSpan &span : spans) {
        // The IDs must rise strictly: 12 then 13 passes, while 12 twice or 13 then 12 is refused.
        // A section thus occurs at most once in a passage made here, and reanchor picks out a
        // piece by highlight and section.
        if (!record.pieces.empty() && span.sectionId <= record.pieces.back().span.sectionId)
            return failed(QStringLiteral("the sections of a passage must follow in book order"));
        QString body;
        bool exists = false;
        if (!readBody(db, span.sectionId, body, exists))
            return failed(engineMessage(db));
        if (!exists)
            return failed(QStringLiteral("the book has no section with ID %1").arg(span.sectionId));
        // `end` is one past the last character. In a text of 20, the span 15 to 20 passes, while
        // 15 to 21 and 15 to 15 are refused; an empty span would leave no quote to search for
        // later.
        if (span.start < 0 || span.end <= span.start || span.end > body.size())
            return failed(QStringLiteral("the passage lies outside the text of the section with ID %1").arg(span.sectionId));
        record.pieces.push_back({span, body.mid(span.start, span.end - span.start), true});
    }
    if (StoreResult inserted = insertPassage(db, record); !inserted)
        return failed(inserted.message());
    // The history needs record.id, so this follows the insert. Being in the same transaction, the
    // passage and its first version are stored together or not at all. The invalid QVariant says
    // that there was no note before.
    if (StoreResult kept = NoteHistory::keep(db, NoteKey{record.firstSection(), record.id}, QVariant(), note,
                                             VersionCause::Typed);
        !kept)
        return failed(kept.message());
    if (StoreResult committed = transaction.commit(); !committed)
        return failed(committed.message());
    made = std::move(record);
    return {};
}

// Sets colour and note together, so a caller changing one must pass the other as it stands. The
// pieces and the time of making are left alone.
StoreResult change(const BookConnection &book, qint64 id, int colour, const QVariant &note, const QDateTime &now,
                   VersionCause cause)
{
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    const auto failed = writeFailure(book);
    if (const QString cause = book.readOnlyCause(); !cause.isEmpty())
        return failed(cause);
    if (colour < 0 || colour >= colourCount)
        return failed(QStringLiteral("there is no colour %1").arg(colour));
    sqlite3 *db = book.handle();
    if (!hasTables(db))
        return failed(QStringLiteral("the highlight is gone"));
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return failed(begun.message());
    // The note as it stood, and the section the passage starts in, for the note's history.
    SqlStatement before(db, QStringLiteral("SELECT h.note, (SELECT sectionId FROM tblMainHighlightPiece "
                                           "WHERE highlight = h.ID ORDER BY piece LIMIT 1) "
                                           "FROM tblMainHighlight h WHERE h.ID = ?"));
    before.bind(1, QVariant::fromValue(id));
    const int found = before.step();
    if (found == SQLITE_DONE)
        return failed(QStringLiteral("the highlight is gone"));
    if (found != SQLITE_ROW)
        return failed(before.errorMessage());
    // Both values are taken out before the reset ends the row they are read from, and before the
    // update overwrites the old note.
    const QVariant noteBefore = before.columnValue(0);
    const qint64 sectionId = before.columnValue(1).toLongLong();
    before.reset();
    SqlStatement update(db, QStringLiteral("UPDATE tblMainHighlight SET colour = ?, note = ?, changed = ? WHERE ID = ?"));
    update.bindAll({colour, note, timeText(now), QVariant::fromValue(id)});
    if (update.step() != SQLITE_DONE)
        return failed(update.errorMessage());
    if (sqlite3_changes(db) != 1)
        return failed(QStringLiteral("the highlight is gone"));
    // A change of colour alone adds no version to the note's history.
    if (noteBefore != note) {
        if (StoreResult kept = NoteHistory::keep(db, NoteKey{sectionId, id}, noteBefore, note, cause);
            !kept)
            return failed(kept.message());
    }
    if (StoreResult committed = transaction.commit(); !committed)
        return failed(committed.message());
    return {};
}

// Removes the pieces and the passage row in one transaction; an ID that matches no passage is a
// failure. Nothing is written to the note history here.
StoreResult remove(const BookConnection &book, qint64 id)
{
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    const auto failed = writeFailure(book);
    if (const QString cause = book.readOnlyCause(); !cause.isEmpty())
        return failed(cause);
    sqlite3 *db = book.handle();
    if (!hasTables(db))
        return failed(QStringLiteral("the highlight is gone"));
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return failed(begun.message());
    SqlStatement pieces(db, QStringLiteral("DELETE FROM tblMainHighlightPiece WHERE highlight = ?"));
    pieces.bind(1, QVariant::fromValue(id));
    if (pieces.step() != SQLITE_DONE)
        return failed(pieces.errorMessage());
    SqlStatement passage(db, QStringLiteral("DELETE FROM tblMainHighlight WHERE ID = ?"));
    passage.bind(1, QVariant::fromValue(id));
    if (passage.step() != SQLITE_DONE)
        return failed(passage.errorMessage());
    // sqlite3_changes counts the latest delete only, so this must come straight after the
    // passage's. After the other delete it would give the number of pieces, 3 for a passage over
    // three sections.
    if (sqlite3_changes(db) != 1)
        return failed(QStringLiteral("the highlight is gone"));
    if (StoreResult committed = transaction.commit(); !committed)
        return failed(committed.message());
    return {};
}

// Puts in finished records, all or none, keeping their own times, quotes and found marks. Spans
// are not compared with the text, and no note history is written. Each record's ID is replaced by
// its new one, which holds only if the whole call succeeds.
StoreResult insertAll(const BookConnection &book, std::vector<HighlightRecord> &records)
{
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    const auto failed = writeFailure(book);
    if (const QString cause = book.readOnlyCause(); !cause.isEmpty())
        return failed(cause);
    sqlite3 *db = book.handle();
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return failed(begun.message());
    if (StoreResult tables = makeTables(db); !tables)
        return failed(tables.message());
    for (HighlightRecord &record : records) {
        if (record.pieces.empty() || record.colour < 0 || record.colour >= colourCount)
            return failed(QStringLiteral("a highlight to put in has no passage or no colour"));
        if (StoreResult inserted = insertPassage(db, record); !inserted)
            return failed(inserted.message());
    }
    if (StoreResult committed = transaction.commit(); !committed)
        return failed(committed.message());
    return {};
}

// Finds where a piece's quote stands in the text as it is now, with letter case counting. The new
// end is worked out from the quote's length, not from the old end. A piece that is gone keeps its
// old span.
Placement place(const QString &body, const HighlightPiece &piece)
{
    const HighlightSpan &was = piece.span;
    const qsizetype length = piece.quote.size();
    if (length == 0)
        return {Placement::Kind::Gone, was};
    // The old place is tried first and wins even when the same words also occur elsewhere.
    if (was.start >= 0 && was.start + length <= body.size() && QStringView(body).mid(was.start, length) == piece.quote)
        return {Placement::Kind::InPlace, {was.sectionId, was.start, int(was.start + length)}};
    qsizetype nearest = -1;
    // Moving on by one character lets overlapping matches count. With an old start of 10 and
    // matches at 4, 13 and 30, the distances 6 and 3 make 13 the nearest, and the search ends
    // there. Of matches at 7 and 13, equally far, the strict comparison keeps 7.
    for (qsizetype at = body.indexOf(piece.quote); at >= 0; at = body.indexOf(piece.quote, at + 1)) {
        if (nearest < 0 || std::abs(at - was.start) < std::abs(nearest - was.start))
            nearest = at;
        if (at > was.start)
            break; // every later one is farther
    }
    if (nearest < 0)
        return {Placement::Kind::Gone, was};
    return {Placement::Kind::Moved, {was.sectionId, int(nearest), int(nearest + length)}};
}

// Places every stored piece anew against its section's present text. The counts are of pieces, not
// passages, and `gone` includes pieces already lost before this run. They describe the book only
// when the result is a success.
StoreResult reanchor(const BookConnection &book, Reanchoring &outcome)
{
    outcome = {};
    std::vector<HighlightRecord> records;
    // A book without highlights ends here as a success, before the read-only check and without a
    // transaction.
    if (StoreResult read = readAll(book, records); !read || records.empty())
        return read;
    const auto failed = writeFailure(book);
    if (const QString cause = book.readOnlyCause(); !cause.isEmpty())
        return failed(cause);
    sqlite3 *db = book.handle();
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return failed(begun.message());
    SqlStatement update(db, QStringLiteral("UPDATE tblMainHighlightPiece SET startAt = ?, endAt = ?, found = ? "
                                           "WHERE highlight = ? AND sectionId = ?"));
    for (const HighlightRecord &record : records) {
        for (const HighlightPiece &piece : record.pieces) {
            QString body;
            bool exists = false;
            if (!readBody(db, piece.span.sectionId, body, exists))
                return failed(engineMessage(db));
            // A section that has been deleted counts like a quote not found. The old span and
            // quote stay stored, so a later run can still find the piece, measuring from where it
            // last stood.
            const Placement placed = exists ? place(body, piece) : Placement{Placement::Kind::Gone, piece.span};
            const bool found = placed.kind != Placement::Kind::Gone;
            if (placed.kind == Placement::Kind::Moved)
                ++outcome.moved;
            if (!found)
                ++outcome.gone;
            // Only rows that differ are written. A piece found again at its old place has the same
            // span but another `found`, so it is still updated.
            if (placed.span == piece.span && found == piece.found)
                continue;
            update.reset();
            update.bindAll({placed.span.start, placed.span.end, found ? 1 : 0, QVariant::fromValue(record.id),
                            QVariant::fromValue(piece.span.sectionId)});
            if (update.step() != SQLITE_DONE)
                return failed(update.errorMessage());
        }
    }
    if (StoreResult committed = transaction.commit(); !committed)
        return failed(committed.message());
    return {};
}

} // namespace BookHighlights
