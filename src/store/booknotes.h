#pragma once

#include "bookconnection.h"
#include "notekey.h"
#include "base/storeresult.h"

#include <QVariant>
#include <optional>
#include <vector>

// A section's place in the book and its note, without its body: what a list of notes shows and what
// the notes exchange matches its headings against. An invalid QVariant is Null.
struct NoteRecord
{
    qint64 id = 0;
    QVariant roman;
    qint64 page = 0;
    QVariant note;
};

// A note to write over the one it was read as.
struct NoteChange
{
    qint64 id = 0;
    QVariant before;
    QVariant after;
};

// The reader's notes across the whole book, read and merged apart from any record cursor: these calls
// never move a cursor, and they see the whole book whatever query a cursor holds.
namespace BookNotes {

// A note of one character or less (the blank an emptied note pane is given) counts as no note.
bool isNote(const QVariant &note);

// Every section in book order with its note, in one SELECT; with `notedOnly`, only those that hold a note.
StoreResult readAll(const BookConnection &book, std::vector<NoteRecord> &records, bool notedOnly);
// One section, or nothing in `record` when the book has no section with that ID.
StoreResult readOne(const BookConnection &book, qint64 id, std::optional<NoteRecord> &record);

// Every change in one transaction, each only over the note it was read as: when one section's note is
// no longer its `before`, or a write fails, nothing at all is written and the result says why. Each
// change is kept in the note history as `cause`, in the same transaction.
StoreResult writeAll(const BookConnection &book, const std::vector<NoteChange> &changes,
                     VersionCause cause = VersionCause::Imported);

} // namespace BookNotes
