#pragma once

#include "bookconnection.h"
#include "notekey.h"
#include "base/storeresult.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct sqlite3;

// One kept text of a note. An invalid time is a text the book held before anyone kept its versions.
struct NoteVersion
{
    qint64 versionId = 0;
    NoteKey key;
    QDateTime startedAt; // UTC: the first save of its sitting
    QDateTime savedAt;   // UTC: the last save of its sitting, when it held this text
    VersionCause cause = VersionCause::Typed;
    QVariant text;     // Null stays Null
};

// When a note was first written and last changed, from its versions; invalid where they do not tell.
struct NoteDates
{
    QDateTime firstWritten;
    QDateTime lastChanged;
};

// A section whose note is empty now though it once held text, with the last text it held.
struct EmptiedNote
{
    qint64 sectionId = 0;
    NoteVersion lastText;
};

// Every version of every note, kept in the book's table tblNoteVersions by the store alone, in the
// transaction of the note write it keeps. One version per sitting: a typed save less than ten minutes
// after the note's last typed save replaces that version, unless it throws most of that text away, so
// the text a sitting started from always stays; every other write keeps a version of its own.
namespace NoteHistory {

inline constexpr qint64 sittingMs = 10 * 60 * 1000;

// The clock versions are dated by; tests set their own, an empty function gives the real one back.
void setClock(std::function<QDateTime()> clock);
QDateTime now();

// Keeps the write of `after` over `before` (the note as stored just before it) in the history. Call only
// inside the write's open transaction; a failure must roll the write back with it.
StoreResult keep(sqlite3 *db, const NoteKey &key, const QVariant &before, const QVariant &after, VersionCause cause);

// Every version of one note, newest first. A book without the table has none.
StoreResult versions(const BookConnection &book, const NoteKey &key, std::vector<NoteVersion> &out);
// The dates of every section's own note that has versions, by section.
StoreResult dates(const BookConnection &book, std::map<qint64, NoteDates> &out);
// The sections whose own note holds no text now but once did, in book order.
StoreResult emptied(const BookConnection &book, std::vector<EmptiedNote> &out);

QString causeName(VersionCause cause);

} // namespace NoteHistory
