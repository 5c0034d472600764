/*
 * Reads and writes the notes of the book's sections straight from tblMain. The reads turn rows
 * into NoteRecords through recordAt(), and each public call that touches the book first asks
 * checkInPlace(). writeAll() puts a batch of changes in one transaction: for each it updates the
 * note, checks that exactly one row matched, keeps the history and tells the text index. An error
 * returned on the way leaves before the commit, so earlier changes of the batch are undone with
 * it.
 */
#include "booknotes.h"

#include "notehistory.h"
#include "sqlstatement.h"
#include "textindex.h"
#include "writetransaction.h"

#include <QDir>

#include <sqlite3.h>

namespace BookNotes {

namespace {

NoteRecord recordAt(const SqlStatement &statement)
{
    // The values follow the field order of NoteRecord, so each SELECT that feeds this must list
    // ID, roman, page and note in that order.
    return {statement.columnInt64(0), statement.columnValue(1), statement.columnInt64(2), statement.columnValue(3)};
}

StoreResult readFailed(const BookConnection &book, const QString &reason)
{
    return StoreResult::failure(
        QStringLiteral("The notes could not be read from %1: %2.").arg(QDir::toNativeSeparators(book.path()), reason));
}

} // namespace

bool isNote(const QVariant &note)
{
    // A lone space has size 1 and is no note, while "ok" is one. A single character outside the
    // Basic Multilingual Plane takes two UTF-16 units and so counts as a note.
    return note.isValid() && note.toString().size() > 1;
}

StoreResult readAll(const BookConnection &book, std::vector<NoteRecord> &records, bool notedOnly)
{
    records.clear();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    // The one-character rule counts UTF-16 units as the panes do, so it is applied here rather than in SQL.
    SqlStatement statement(book.handle(), notedOnly
                                              ? QStringLiteral("SELECT ID, roman, page, note FROM tblMain "
                                                               "WHERE note IS NOT NULL AND note <> '' ORDER BY ID")
                                              : QStringLiteral("SELECT ID, roman, page, note FROM tblMain ORDER BY ID"));
    int step;
    while ((step = statement.step()) == SQLITE_ROW) {
        NoteRecord record = recordAt(statement);
        // The SQL has already left out Null and empty notes; this drops those of one unit.
        if (!notedOnly || isNote(record.note))
            records.push_back(std::move(record));
    }
    if (step != SQLITE_DONE) {
        // An error can come after some rows were read. Clearing them keeps a failed read from
        // looking like a short book.
        records.clear();
        return readFailed(book, statement.errorMessage());
    }
    return {};
}

StoreResult readOne(const BookConnection &book, qint64 id, std::optional<NoteRecord> &record)
{
    record.reset();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    SqlStatement statement(book.handle(), QStringLiteral("SELECT ID, roman, page, note FROM tblMain WHERE ID = ?"));
    statement.bind(1, QVariant::fromValue(id));
    // An ID the book lacks ends in SQLITE_DONE, which is a success with `record` left empty, so
    // callers must test both the result and the record.
    const int step = statement.step();
    if (step == SQLITE_ROW)
        record = recordAt(statement);
    else if (step != SQLITE_DONE)
        return readFailed(book, statement.errorMessage());
    return {};
}

StoreResult writeAll(const BookConnection &book, const std::vector<NoteChange> &changes, VersionCause cause)
{
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    sqlite3 *db = book.handle();
    const QString shown = QDir::toNativeSeparators(book.path());
    const auto failed = [&shown](const QString &reason) {
        return StoreResult::failure(
            QStringLiteral("The notes could not be written to %1: %2. The book was left as it was.").arg(shown, reason));
    };
    if (const QString cause = book.readOnlyCause(); !cause.isEmpty())
        return failed(cause);
    // Taken in turn with the program's other writers; what is not committed is rolled back.
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return failed(begun.message());
    // Taken before the first UPDATE: where the book has the tblMainIndexUpdate trigger, writing a
    // note sets inStep to 0, and a state taken inside the loop would come after that.
    const TextIndex::State index = TextIndex::state(db);
    // "IS" compares Null with Null too: the note goes in only over the very text it was read as.
    SqlStatement update(db, QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ? AND note IS ?"));
    for (const NoteChange &change : changes) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        update.reset();
        update.bindAll({change.after, QVariant::fromValue(change.id), change.before});
        if (update.step() != SQLITE_DONE)
            return failed(update.errorMessage());
        // Counts the rows of the UPDATE itself, not those its triggers touch, and must be read
        // before another statement writes. 0 means that the ID or the old note did not match. A
        // section listed twice passes only if its second `before` equals its first `after`.
        if (sqlite3_changes(db) != 1)
            return failed(QStringLiteral("the note of the section with ID %1 was changed by another program "
                                         "meanwhile, or the section is gone")
                              .arg(change.id));
        // Shares the transaction with the UPDATE, so a note and its history entry are stored
        // together or not at all.
        if (StoreResult kept = NoteHistory::keep(db, NoteKey{change.id, {}}, change.before, change.after, cause); !kept)
            return failed(kept.message());
        TextIndex::noteWritten(db, change.id, change.after, index);
    }
    if (StoreResult committed = transaction.commit(); !committed)
        return failed(committed.message());
    return {};
}

} // namespace BookNotes
