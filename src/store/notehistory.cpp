#include "notehistory.h"

#include "booknotes.h"
#include "bookobjects.h"
#include "notejoin.h"
#include "sqlstatement.h"

#include <QDir>
#include <QMutex>

#include <sqlite3.h>

namespace NoteHistory {

namespace {

QMutex clockMutex;
std::function<QDateTime()> clockNow;

const char *const causeNames[] = {"typed", "earlier", "joined", "imported", "restored"};

VersionCause causeNamed(const QString &name)
{
    for (int i = 0; i < int(std::size(causeNames)); ++i) {
        if (name == QLatin1StringView(causeNames[i]))
            return static_cast<VersionCause>(i);
    }
    return VersionCause::Earlier; // a cause written by a later program
}

QVariant passageValue(const NoteKey &key)
{
    return key.passageId ? QVariant::fromValue(*key.passageId) : QVariant();
}

QDateTime timeOf(const QVariant &ms)
{
    return ms.isValid() ? QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC) : QDateTime();
}

bool hasTable(sqlite3 *db, StoreResult &failure)
{
    SqlStatement statement(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                              "'tblNoteVersions'"));
    const int step = statement.step();
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        failure = StoreResult::failure(statement.errorMessage());
    return step == SQLITE_ROW;
}

StoreResult readFailed(const BookConnection &book, const QString &reason)
{
    return StoreResult::failure(QStringLiteral("The history of the notes could not be read from %1: %2.")
                                    .arg(QDir::toNativeSeparators(book.path()), reason));
}

NoteVersion versionAt(const SqlStatement &statement)
{
    NoteVersion version;
    version.versionId = statement.columnInt64(0);
    version.key.sectionId = statement.columnInt64(1);
    if (const QVariant passage = statement.columnValue(2); passage.isValid())
        version.key.passageId = passage.toLongLong();
    version.startedAt = timeOf(statement.columnValue(3));
    version.savedAt = timeOf(statement.columnValue(4));
    version.cause = causeNamed(statement.columnValue(5).toString());
    version.text = statement.columnValue(6);
    return version;
}

// Whether `after` keeps less than half of `before`: what is left of it at either end is all that counts,
// so a select-all-and-type or a cleared pane never replaces the text it threw away.
bool throwsMostAway(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return 2 * (prefix + suffix) < before.size();
}

// Two texts as the history tells them apart: every text of one character or less is no note alike.
bool sameText(const QVariant &a, const QVariant &b)
{
    return (!BookNotes::isNote(a) && !BookNotes::isNote(b)) || sameNote(a, b);
}

StoreResult insertVersion(sqlite3 *db, const NoteKey &key, const QVariant &savedAt, VersionCause cause,
                          const QVariant &text)
{
    SqlStatement insert(db, QStringLiteral("INSERT INTO tblNoteVersions (sectionId, passageId, startedAt, savedAt, "
                                           "cause, note) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.bindAll({QVariant::fromValue(key.sectionId), passageValue(key), savedAt, savedAt,
                    QString::fromLatin1(causeNames[int(cause)]), text});
    return insert.run();
}

} // namespace

void setClock(std::function<QDateTime()> clock)
{
    const QMutexLocker lock(&clockMutex);
    clockNow = std::move(clock);
}

QDateTime now()
{
    const QMutexLocker lock(&clockMutex);
    return clockNow ? clockNow() : QDateTime::currentDateTimeUtc();
}

QString causeName(VersionCause cause)
{
    return QString::fromLatin1(causeNames[int(cause)]);
}

StoreResult keep(sqlite3 *db, const NoteKey &key, const QVariant &before, const QVariant &after, VersionCause cause)
{
    // Blanks come and go as the pane is left empty; with text on neither side there is nothing to keep.
    if (!BookNotes::isNote(before) && !BookNotes::isNote(after))
        return {};
    // Made by the first write that keeps a version, in its transaction: a book never written since has
    // no table, and reads as notes without versions.
    if (StoreResult made = execSql(db, BookObjects::noteVersions); !made)
        return made;
    if (StoreResult made = execSql(db, BookObjects::noteVersionsOrdering); !made)
        return made;
    const qint64 at = now().toMSecsSinceEpoch();

    std::optional<NoteVersion> last;
    {
        SqlStatement latest(db, QStringLiteral("SELECT versionId, sectionId, passageId, startedAt, savedAt, cause, note "
                                               "FROM tblNoteVersions WHERE sectionId = ? AND passageId IS ? "
                                               "ORDER BY versionId DESC LIMIT 1"));
        latest.bindAll({QVariant::fromValue(key.sectionId), passageValue(key)});
        const int step = latest.step();
        if (step == SQLITE_ROW)
            last = versionAt(latest);
        else if (step != SQLITE_DONE)
            return StoreResult::failure(latest.errorMessage());
    }

    const bool lastIsStored = last && sameText(last->text, before);
    if (cause == VersionCause::Typed && lastIsStored && last->cause == VersionCause::Typed
        && last->savedAt.isValid()) {
        const qint64 since = at - last->savedAt.toMSecsSinceEpoch();
        const QString lastText = last->text.toString();
        if (since >= 0 && since < sittingMs && !(BookNotes::isNote(last->text)
                                                && throwsMostAway(lastText, after.toString()))) {
            SqlStatement replace(db, QStringLiteral("UPDATE tblNoteVersions SET savedAt = ?, note = ? "
                                                    "WHERE versionId = ?"));
            replace.bindAll({QVariant::fromValue(at), after, QVariant::fromValue(last->versionId)});
            return replace.run();
        }
    }
    // The text being replaced is kept first when the history does not end with it: it was written
    // before the book kept versions, or by a program that keeps none, at a time no one knows.
    if (!lastIsStored && BookNotes::isNote(before)) {
        if (StoreResult kept = insertVersion(db, key, QVariant(), VersionCause::Earlier, before); !kept)
            return kept;
    }
    return insertVersion(db, key, QVariant::fromValue(at), cause, after);
}

StoreResult versions(const BookConnection &book, const NoteKey &key, std::vector<NoteVersion> &out)
{
    out.clear();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    StoreResult failure;
    if (!hasTable(book.handle(), failure))
        return failure ? StoreResult() : readFailed(book, failure.message());
    SqlStatement statement(book.handle(), QStringLiteral("SELECT versionId, sectionId, passageId, startedAt, savedAt, cause, note "
                                                         "FROM tblNoteVersions WHERE sectionId = ? AND passageId IS ? "
                                                         "ORDER BY versionId DESC"));
    statement.bindAll({QVariant::fromValue(key.sectionId), passageValue(key)});
    int step;
    while ((step = statement.step()) == SQLITE_ROW)
        out.push_back(versionAt(statement));
    if (step != SQLITE_DONE) {
        out.clear();
        return readFailed(book, statement.errorMessage());
    }
    return {};
}

StoreResult dates(const BookConnection &book, std::map<qint64, NoteDates> &out)
{
    out.clear();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    StoreResult failure;
    if (!hasTable(book.handle(), failure))
        return failure ? StoreResult() : readFailed(book, failure.message());
    // When the first version's sitting began (never, for a text older than the history), and when the
    // last one was saved.
    SqlStatement statement(book.handle(),
                           QStringLiteral("SELECT sectionId, "
                                          "(SELECT startedAt FROM tblNoteVersions f WHERE f.sectionId = v.sectionId "
                                          "AND f.passageId IS NULL ORDER BY versionId LIMIT 1), "
                                          "(SELECT savedAt FROM tblNoteVersions l WHERE l.sectionId = v.sectionId "
                                          "AND l.passageId IS NULL ORDER BY versionId DESC LIMIT 1) "
                                          "FROM (SELECT DISTINCT sectionId FROM tblNoteVersions "
                                          "WHERE passageId IS NULL) v"));
    int step;
    while ((step = statement.step()) == SQLITE_ROW)
        out[statement.columnInt64(0)] = {timeOf(statement.columnValue(1)), timeOf(statement.columnValue(2))};
    if (step != SQLITE_DONE) {
        out.clear();
        return readFailed(book, statement.errorMessage());
    }
    return {};
}

StoreResult emptied(const BookConnection &book, std::vector<EmptiedNote> &out)
{
    out.clear();
    if (StoreResult inPlace = book.checkInPlace(); !inPlace)
        return inPlace;
    StoreResult failure;
    if (!hasTable(book.handle(), failure))
        return failure ? StoreResult() : readFailed(book, failure.message());
    // Each section's versions that hold more than a blank, newest first; the first of each is its last text.
    SqlStatement statement(book.handle(),
                           QStringLiteral("SELECT v.versionId, v.sectionId, v.passageId, v.startedAt, v.savedAt, v.cause, v.note, "
                                          "m.note FROM tblNoteVersions v JOIN tblMain m ON m.ID = v.sectionId "
                                          "WHERE v.passageId IS NULL AND length(v.note) >= 1 "
                                          "AND (m.note IS NULL OR length(m.note) <= 1) "
                                          "ORDER BY v.sectionId, v.versionId DESC"));
    int step;
    while ((step = statement.step()) == SQLITE_ROW) {
        NoteVersion version = versionAt(statement);
        // The engine counts characters, the panes UTF-16 units: the one-character rule is the store's own.
        if (BookNotes::isNote(statement.columnValue(7)) || !BookNotes::isNote(version.text))
            continue;
        if (!out.empty() && out.back().sectionId == version.key.sectionId)
            continue;
        out.push_back({version.key.sectionId, std::move(version)});
    }
    if (step != SQLITE_DONE) {
        out.clear();
        return readFailed(book, statement.errorMessage());
    }
    return {};
}

} // namespace NoteHistory
