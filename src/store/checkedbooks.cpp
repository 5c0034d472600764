#include "checkedbooks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Enough for every copy of the book a reader keeps; the least recently vouched-for go first.
constexpr std::size_t keptBooks = 32;
constexpr int formatVersion = 1;
// No state file of ours is anywhere near this; a bigger one is not ours and is not read.
constexpr qint64 largestStateFile = 1 << 20;

struct Entry
{
    BookStamp stamp;
    qint64 vouchedAt = 0; // ms since the epoch
};

using Entries = std::map<QString, Entry>;

// What this process knows, which may be newer than the file (own writes not yet saved).
struct Memory
{
    std::mutex mutex;
    Entries sound;
    std::set<QString> unsaved;
};

Memory &memory()
{
    static Memory instance;
    return instance;
}

// Numbers as text: a JSON number is a double, which cannot hold a time in nanoseconds exactly.
QJsonObject toJson(const QString &path, const Entry &entry)
{
    const BookStamp &s = entry.stamp;
    return {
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
}

bool fromJson(const QJsonObject &object, QString &path, Entry &entry)
{
    bool ok = true;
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
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestStateFile)
        return entries;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt() != formatVersion)
        return entries;
    for (const QJsonValue &value : root.value(QStringLiteral("books")).toArray()) {
        QString path;
        Entry entry;
        if (fromJson(value.toObject(), path, entry))
            entries[path] = entry;
    }
    return entries;
}

// Best effort: a state file that cannot be written costs a check at the next start, nothing more.
void writeFile(Entries entries)
{
    if (entries.size() > keptBooks) {
        std::vector<std::pair<qint64, QString>> byAge;
        for (const auto &[path, entry] : entries)
            byAge.emplace_back(entry.vouchedAt, path);
        std::sort(byAge.begin(), byAge.end());
        for (std::size_t i = 0; i + keptBooks < byAge.size(); ++i)
            entries.erase(byAge[i].second);
    }
    QJsonArray books;
    for (const auto &[path, entry] : entries)
        books.append(toJson(path, entry));
    const QJsonObject root{{QStringLiteral("version"), formatVersion}, {QStringLiteral("books"), books}};

    const QString path = CheckedBooks::stateFile();
    QDir().mkpath(QFileInfo(path).path());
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
    if (const auto known = m.sound.find(canonicalPath); known != m.sound.end() && known->second.stamp == stamp)
        return true;
    // Another run of the program may have vouched for it since this one last looked.
    const Entries saved = readFile();
    const auto found = saved.find(canonicalPath);
    if (found == saved.end() || !(found->second.stamp == stamp))
        return false;
    m.sound[canonicalPath] = found->second;
    m.unsaved.erase(canonicalPath);
    return true;
}

void CheckedBooks::rememberSound(const QString &canonicalPath, const BookStamp &stamp)
{
    if (canonicalPath.isEmpty() || !stamp.isValid())
        return;
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    const Entry entry{stamp, QDateTime::currentMSecsSinceEpoch()};
    m.sound[canonicalPath] = entry;
    m.unsaved.erase(canonicalPath);
    Entries saved = readFile();
    saved[canonicalPath] = entry;
    writeFile(std::move(saved));
}

void CheckedBooks::ownWrite(const QString &canonicalPath, const BookStamp &before, const BookStamp &after)
{
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    const auto known = m.sound.find(canonicalPath);
    if (known == m.sound.end())
        return;
    if (known->second.stamp == before && after.isValid()) {
        known->second = {after, QDateTime::currentMSecsSinceEpoch()};
        m.unsaved.insert(canonicalPath);
    } else {
        // Someone else wrote in between, or the stamp could not be read: the next open checks.
        m.sound.erase(known);
        m.unsaved.erase(canonicalPath);
    }
}

void CheckedBooks::save()
{
    Memory &m = memory();
    const std::lock_guard lock(m.mutex);
    if (m.unsaved.empty())
        return;
    Entries saved = readFile();
    for (const QString &path : m.unsaved) {
        if (const auto known = m.sound.find(path); known != m.sound.end())
            saved[path] = known->second;
    }
    m.unsaved.clear();
    writeFile(std::move(saved));
}
