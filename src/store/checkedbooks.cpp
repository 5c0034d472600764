/*
 * Keeps a record per book path that says at which stamp the book was found sound, in memory and in
 * a JSON state file. Lookups try memory first, then the file, and copy a matching file record into
 * memory. Full checks and forget() go to the file at once, while own writes and new outlines only
 * mark the path as unsaved until save(). Outlines read before the check wait in `pending` until
 * rememberSound() takes them up. The functions that touch this state hold one non-recursive mutex
 * throughout, so they must not call one another.
 */
#include "checkedbooks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Enough for every copy of the book a reader keeps; the least recently vouched-for go first.
constexpr std::size_t keptBooks = 32;
// A state file with another number reads as empty, and the next write replaces it, so changing
// this drops every saved record.
constexpr int formatVersion = 1;
// No state file of ours is anywhere near this; a bigger one is not ours and is not read.
constexpr qint64 largestStateFile = 1 << 20;

// What is known of one book. The outline may be absent while the book still counts as sound; the
// two are learned separately.
struct Entry
{
    BookStamp stamp;
    // Decides which records writeFile() drops when there are too many.
    qint64 vouchedAt = 0; // ms since the epoch
    std::optional<BookOutline::Facts> outline;
};

// Facts read of a book before it was found sound, waiting for the record of the same stamp.
struct PendingOutline
{
    BookStamp stamp;
    BookOutline::Facts facts;
};

using Entries = std::map<QString, Entry>;

// What this process knows, which may be newer than the file (own writes not yet saved).
struct Memory
{
    // Guards the three containers below and is also held across the read, change and write of the
    // state file, so that two threads cannot overwrite each other's records.
    std::mutex mutex;
    Entries sound;
    // Paths whose record in `sound` has changes the state file lacks; save() looks the records up
    // there.
    std::set<QString> unsaved;
    // At most one waiting outline per path; a newer one replaces it.
    std::map<QString, PendingOutline> pending;
};

Memory &memory()
{
    // Built at the first call, which the language makes safe between threads.
    static Memory instance;
    return instance;
}

// Numbers as text: a JSON number is a double, which cannot hold a time in nanoseconds exactly.
// The runs of IDs as "first+count" pairs, comma-separated: a short text for the usual book of one run.
QString runsText(const std::vector<BookOutline::IdRun> &runs)
{
    // Runs of 500 IDs from 1 and 10 IDs from 502 become "1+500,502+10".
    QStringList pairs;
    for (const BookOutline::IdRun &run : runs)
        pairs.append(QString::number(run.first) + QLatin1Char('+') + QString::number(run.count));
    return pairs.join(QLatin1Char(','));
}

// Reads the text of runsText() back. One malformed pair rejects the whole list, since a partial
// list would misstate which IDs exist.
std::optional<std::vector<BookOutline::IdRun>> runsFrom(const QString &text)
{
    std::vector<BookOutline::IdRun> runs;
    // No text means no runs, which is a valid result. Without this test split() would return one
    // empty piece and the parse would fail.
    if (text.isEmpty())
        return runs;
    for (const QString &pair : text.split(QLatin1Char(','))) {
        const qsizetype plus = pair.indexOf(QLatin1Char('+'));
        bool firstParsed = false;
        bool countParsed = false;
        // Without a plus sign left(-1) and mid(0) both return the whole piece, so "12" would parse
        // as 12 and 12; the test of `plus` below is what rejects it.
        const BookOutline::IdRun run{pair.left(plus).toLongLong(&firstParsed), pair.mid(plus + 1).toInt(&countParsed)};
        if (plus < 0 || !firstParsed || !countParsed)
            return std::nullopt;
        runs.push_back(run);
    }
    return runs;
}

QJsonObject outlineToJson(const BookOutline::Facts &facts)
{
    return {
        {QStringLiteral("sections"), QString::number(facts.sections)},
        {QStringLiteral("idRuns"), runsText(facts.idRuns)},
        {QStringLiteral("allRoman"), facts.allRoman},
        {QStringLiteral("anyWithoutNumeral"), facts.anyWithoutNumeral},
        {QStringLiteral("longestNumeral"), facts.longestNumeral},
        {QStringLiteral("widestFor"), facts.widestFor},
        {QStringLiteral("widestNumeral"), facts.widestNumeral},
    };
}

// Facts that do not hold together are no facts: the book is read through again.
std::optional<BookOutline::Facts> outlineFromJson(const QJsonValue &value)
{
    // A missing or mistyped value converts to an empty object and so ends here as "no outline".
    const QJsonObject object = value.toObject();
    if (object.isEmpty())
        return std::nullopt;
    BookOutline::Facts facts;
    bool parsed = false;
    // The count is stored as text; a JSON number in its place gives an empty string and fails to
    // parse.
    facts.sections = object.value(QStringLiteral("sections")).toString().toInt(&parsed);
    const std::optional<std::vector<BookOutline::IdRun>> runs = runsFrom(object.value(QStringLiteral("idRuns")).toString());
    const QJsonValue allRoman = object.value(QStringLiteral("allRoman"));
    const QJsonValue anyWithoutNumeral = object.value(QStringLiteral("anyWithoutNumeral"));
    if (!parsed || !runs || !allRoman.isBool() || !anyWithoutNumeral.isBool())
        return std::nullopt;
    facts.anyWithoutNumeral = anyWithoutNumeral.toBool();
    facts.idRuns = *runs;
    facts.allRoman = allRoman.toBool();
    facts.longestNumeral = object.value(QStringLiteral("longestNumeral")).toString();
    facts.widestFor = object.value(QStringLiteral("widestFor")).toString();
    facts.widestNumeral = object.value(QStringLiteral("widestNumeral")).toString();
    if (!facts.isConsistent())
        return std::nullopt;
    return facts;
}

QJsonObject toJson(const QString &path, const Entry &entry)
{
    const BookStamp &s = entry.stamp;
    QJsonObject object{
        {QStringLiteral("path"), path},
        {QStringLiteral("size"), QString::number(s.size)},
        {QStringLiteral("modified"), QString::number(s.modified)},
        {QStringLiteral("statusChanged"), QString::number(s.statusChanged)},
        {QStringLiteral("device"), QString::number(s.device)},
        {QStringLiteral("inode"), QString::number(s.inode)},
        {QStringLiteral("changeCounter"), QString::number(s.changeCounter)},
        {QStringLiteral("pageCount"), QString::number(s.pageCount)},
        {QStringLiteral("pageSize"), QString::number(s.pageSize)},
        {QStringLiteral("vouchedAt"), QString::number(entry.vouchedAt)},
    };
    // The key is left out when there is no outline, and outlineFromJson() reads its absence as
    // none.
    if (entry.outline)
        object.insert(QStringLiteral("outline"), outlineToJson(*entry.outline));
    return object;
}

// Fills `path` and `entry` even when it returns false, so the caller must discard them then.
bool fromJson(const QJsonObject &object, QString &path, Entry &entry)
{
    bool ok = true;
    // Reads one field and clears `ok` if it is missing or no number; `ok` never goes back to true,
    // so a single test at the end covers all the fields.
    const auto number = [&](const char *key) {
        bool parsed = false;
        const qint64 value = object.value(QLatin1StringView(key)).toString().toLongLong(&parsed);
        ok = ok && parsed;
        return value;
    };
    const auto unsignedNumber = [&](const char *key) {
        bool parsed = false;
        const quint64 value = object.value(QLatin1StringView(key)).toString().toULongLong(&parsed);
        ok = ok && parsed;
        return value;
    };
    path = object.value(QStringLiteral("path")).toString();
    BookStamp &s = entry.stamp;
    s.size = number("size");
    s.modified = number("modified");
    s.statusChanged = number("statusChanged");
    s.device = unsignedNumber("device");
    s.inode = unsignedNumber("inode");
    const quint64 counter = unsignedNumber("changeCounter");
    const quint64 pages = unsignedNumber("pageCount");
    const quint64 pageSize = unsignedNumber("pageSize");
    entry.vouchedAt = number("vouchedAt");
    // A bad outline does not touch `ok`: the book stays sound and only its outline is lost.
    entry.outline = outlineFromJson(object.value(QStringLiteral("outline")));
    // The ranges are tested before the casts below narrow the values; otherwise a counter of
    // 4294967297 would turn into 1 and could match a real stamp.
    ok = ok && !path.isEmpty() && counter <= 0xFFFFFFFFu && pages <= 0xFFFFFFFFu && pageSize <= 65536;
    s.changeCounter = quint32(counter);
    s.pageCount = quint32(pages);
    s.pageSize = quint32(pageSize);
    return ok && s.isValid();
}

// Anything but a file of ours reads as no record at all.
Entries readFile()
{
    Entries entries;
    QFile file(CheckedBooks::stateFile());
    // The size is tested before readAll() so that an oversized file is never loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestStateFile)
        return entries;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    // Text that is not JSON gives an empty object, whose version reads as 0 and is turned down
    // here too.
    if (root.value(QStringLiteral("version")).toInt() != formatVersion)
        return entries;
    for (const QJsonValue &value : root.value(QStringLiteral("books")).toArray()) {
        QString path;
        Entry entry;
        // A bad record is skipped alone and the others stay; if a path occurs twice, the later
        // record wins.
        if (fromJson(value.toObject(), path, entry))
            entries[path] = entry;
    }
    return entries;
}

// Best effort: a state file that cannot be written costs a check at the next start, nothing more.
void writeFile(Entries entries)
{
    // Works on its own copy, so dropping old records here does not remove them from the caller's
    // map or from memory.
    if (entries.size() > keptBooks) {
        std::vector<std::pair<qint64, QString>> byAge;
        for (const auto &[path, entry] : entries)
            byAge.emplace_back(entry.vouchedAt, path);
        std::sort(byAge.begin(), byAge.end());
        // Sorted oldest first, so with 34 records i takes 0 and 1 and the 32 newest remain; equal
        // times fall back to path order.
        for (std::size_t i = 0; i + keptBooks < byAge.size(); ++i)
            entries.erase(byAge[i].second);
    }
    QJsonArray books;
    for (const auto &[path, entry] : entries)
        books.append(toJson(path, entry));
    const QJsonObject root{{QStringLiteral("version"), formatVersion}, {QStringLiteral("books"), books}};

    const QString path = CheckedBooks::stateFile();
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and commit() renames it into place, so another run
    // reads either the old records or the new ones, and a failed write leaves the old file
    // standing.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    file.commit();
}

} // namespace

QString CheckedBooks::stateFile()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules say a relative path is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/velluna/checked-books.json");
}

bool CheckedBooks::isSound(const QString &canonicalPath, const BookStamp &stamp)
{
    if (canonicalPath.isEmpty() || !stamp.isValid())
        return false;
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    // A record with another stamp is not yet a "no": the file may hold a newer one.
    if (const auto known = m.sound.find(canonicalPath); known != m.sound.end() && known->second.stamp == stamp)
        return true;
    // Another run of the program may have vouched for it since this one last looked.
    const Entries saved = readFile();
    const auto found = saved.find(canonicalPath);
    if (found == saved.end() || !(found->second.stamp == stamp))
        return false;
    // Replaces any outdated record in memory, so later calls need no file access and ownWrite()
    // has a record to carry forward.
    m.sound[canonicalPath] = found->second;
    // Memory now equals the file for this path, so save() has nothing to write for it.
    m.unsaved.erase(canonicalPath);
    return true;
}

void CheckedBooks::rememberSound(const QString &canonicalPath, const BookStamp &stamp)
{
    if (canonicalPath.isEmpty() || !stamp.isValid())
        return;
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    Entry entry{stamp, QDateTime::currentMSecsSinceEpoch(), {}};
    // What was read of the book as it now stands still holds; anything of another stamp does not.
    if (const auto known = m.sound.find(canonicalPath); known != m.sound.end() && known->second.stamp == stamp)
        entry.outline = known->second.outline;
    // A waiting outline of the same stamp takes precedence over the one in the old record. It is
    // removed either way, because one of another stamp describes a different state of the book.
    if (const auto waiting = m.pending.find(canonicalPath); waiting != m.pending.end()) {
        if (waiting->second.stamp == stamp)
            entry.outline = waiting->second.facts;
        m.pending.erase(waiting);
    }
    m.sound[canonicalPath] = entry;
    m.unsaved.erase(canonicalPath);
    // Read again just before writing, so that records other runs have added survive. Only this
    // path is replaced; other unsaved paths still wait for save().
    Entries saved = readFile();
    saved[canonicalPath] = entry;
    writeFile(std::move(saved));
}

void CheckedBooks::ownWrite(const QString &canonicalPath, const BookStamp &before, const BookStamp &after)
{
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    const auto known = m.sound.find(canonicalPath);
    // Only a book already in memory can be carried forward; the state file is not consulted here.
    if (known == m.sound.end())
        return;
    // Successive writes chain: a record at change counter 7 moves to 8 when `before` has 7 and
    // `after` has 8, and the next write must then start from 8.
    if (known->second.stamp == before && after.isValid()) {
        // The store's own writes leave the sections' IDs and numerals as they were.
        known->second.stamp = after;
        known->second.vouchedAt = QDateTime::currentMSecsSinceEpoch();
        m.unsaved.insert(canonicalPath);
    } else {
        // Someone else wrote in between, or the stamp could not be read: the next open checks.
        m.sound.erase(known);
        m.unsaved.erase(canonicalPath);
    }
}

std::optional<BookOutline::Facts> CheckedBooks::outlineFacts(const QString &canonicalPath, const BookStamp &stamp)
{
    if (canonicalPath.isEmpty() || !stamp.isValid())
        return std::nullopt;
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    // A record of the same stamp settles the answer, even if it has no outline.
    if (const auto known = m.sound.find(canonicalPath); known != m.sound.end() && known->second.stamp == stamp)
        return known->second.outline;
    // Facts of a book not yet found sound can be used already, as they depend only on the stamp.
    if (const auto waiting = m.pending.find(canonicalPath); waiting != m.pending.end() && waiting->second.stamp == stamp)
        return waiting->second.facts;
    const Entries saved = readFile();
    const auto found = saved.find(canonicalPath);
    if (found == saved.end() || !(found->second.stamp == stamp))
        return std::nullopt;
    // Adopting the record spares the next lookup the file, and isSound() will find it in memory as
    // well.
    m.sound[canonicalPath] = found->second;
    m.unsaved.erase(canonicalPath);
    return found->second.outline;
}

void CheckedBooks::rememberOutline(const QString &canonicalPath, const BookStamp &stamp, const BookOutline::Facts &facts)
{
    if (canonicalPath.isEmpty() || !stamp.isValid() || !facts.isConsistent())
        return;
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    if (const auto known = m.sound.find(canonicalPath); known != m.sound.end()) {
        // Unchanged facts do not mark the path, so save() does not rewrite the file for nothing.
        if (known->second.stamp == stamp && known->second.outline != facts) {
            known->second.outline = facts;
            m.unsaved.insert(canonicalPath);
        }
        if (known->second.stamp == stamp)
            return;
    }
    // Reached when memory has no record of this stamp. The facts alone must not create one, since
    // isSound() would take it for a finished check.
    m.pending[canonicalPath] = {stamp, facts};
}

void CheckedBooks::forget(const QString &canonicalPath)
{
    if (canonicalPath.isEmpty())
        return;
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    m.sound.erase(canonicalPath);
    m.unsaved.erase(canonicalPath);
    m.pending.erase(canonicalPath);
    Entries saved = readFile();
    // The file is rewritten only if it held the path, so forgetting an unknown book costs just a
    // read.
    if (saved.erase(canonicalPath) > 0)
        writeFile(std::move(saved));
}

void CheckedBooks::save()
{
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    if (m.unsaved.empty())
        return;
    // Changes are merged into the file as it is now, not written from memory alone, which may lack
    // the records of other runs.
    Entries saved = readFile();
    for (const QString &path : m.unsaved) {
        // The lookup guards against a path without a record, which would otherwise be saved as an
        // empty one.
        if (const auto known = m.sound.find(path); known != m.sound.end())
            saved[path] = known->second;
    }
    m.unsaved.clear();
    writeFile(std::move(saved));
}
