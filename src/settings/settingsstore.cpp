#include "settings/settingsstore.h"

#include "settings/inidocument.h"
#include "base/sentence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

#include <cerrno>
#include <cstring>
#include <optional>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

StoreResult writeFailure(const QString &location, const QString &reason)
{
    return StoreResult::failure(Sentence::withCause(
        QStringLiteral("The settings could not be saved to %1").arg(QDir::toNativeSeparators(location)), reason));
}

bool validNames(const QList<SettingsStore::Group> &groups)
{
    for (const auto &[section, entries] : groups) {
        if (!IniDocument::isValidGroupName(section))
            return false;
        for (const SettingsStore::Entry &entry : entries) {
            if (!IniDocument::isValidKeyName(entry.first))
                return false;
        }
    }
    return true;
}

} // namespace

SettingsStore::SettingsStore(QString folder) : m_folder(std::move(folder)) {}

QString SettingsStore::defaultFolder()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules say a relative path is to be ignored.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

#ifdef Q_OS_WIN

namespace {

QString registryPath(const QString &application)
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + application;
}

} // namespace

QString SettingsStore::location(const QString &application) const
{
    return registryPath(application);
}

StoreResult SettingsStore::setAsideUnlessFile(const QString &)
{
    return {}; // a registry key is never a pipe
}

QString SettingsStore::read(const QString &application, const QString &section, const QString &key,
                            const QString &fallback) const
{
    QSettings registry(registryPath(application), QSettings::NativeFormat);
    registry.beginGroup(section);
    return registry.value(key, fallback).toString();
}

StoreResult SettingsStore::writeGroups(const QString &application, const QList<Group> &groups)
{
    if (!validNames(groups))
        return writeFailure(location(application), QStringLiteral("a setting has a name that cannot be stored."));
    QSettings registry(registryPath(application), QSettings::NativeFormat);
    for (const auto &[section, entries] : groups) {
        registry.beginGroup(section);
        for (const Entry &entry : entries)
            registry.setValue(entry.first, entry.second);
        registry.endGroup();
    }
    registry.sync();
    if (registry.status() != QSettings::NoError)
        return writeFailure(location(application), QStringLiteral("the registry refused the change."));
    return {};
}

#else

namespace {

// What stands at the path when it is not a regular file, in a few words; nothing when it is one (through
// any links) or when nothing is there.
std::optional<QString> notAFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        return std::nullopt;
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0)
        return QStringLiteral("a link that leads to no file");
    if (S_ISREG(info.st_mode))
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("something other than a file");
}

// Opened without waiting and read only when it is a regular file, in case a pipe took the file's place
// after it was checked: a plain open of a pipe waits for a writer.
std::optional<QByteArray> readRegularFile(const QString &path, QString *error)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        *error = QStringLiteral("it is not a file");
        return std::nullopt;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QString SettingsStore::location(const QString &application) const
{
    return m_folder + u'/' + application + u'/' + application + QStringLiteral(".ini");
}

StoreResult SettingsStore::setAsideUnlessFile(const QString &application)
{
    const QString path = location(application);
    const std::optional<QString> what = notAFile(path);
    if (!what)
        return {};
    if (!m_setAside.contains(application))
        m_setAside.append(application);
    return StoreResult::failure(QStringLiteral("The settings could not be read from %1: it is %2, not a file.\r\n\r\n"
                                               "The default settings are used, and the settings of this session "
                                               "will not be saved there.")
                                    .arg(QDir::toNativeSeparators(path), *what));
}

std::optional<SettingsStore::Stamp> SettingsStore::stampOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Stamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 quint64(info.st_ino)};
}

void SettingsStore::remember(const QString &path, const IniDocument &document) const
{
    if (const std::optional<Stamp> stamp = stampOf(path))
        m_cached = Cached{path, *stamp, document};
    else
        m_cached.reset();
}

void SettingsStore::rememberMissing(const QString &path) const
{
    // No stamp matches a file that is not there, so outside a pass the next read looks again.
    if (m_passes > 0)
        m_cached = Cached{path, Stamp{-1, 0, 0}, IniDocument()};
}

QString SettingsStore::read(const QString &application, const QString &section, const QString &key,
                            const QString &fallback) const
{
    const QString path = location(application);
    if (m_setAside.contains(application))
        return fallback;
    if (m_passes > 0 && m_cached && m_cached->path == path)
        return m_cached->document.value(section, key).value_or(fallback);
    if (notAFile(path))
        return fallback;
    if (m_cached && m_cached->path == path && stampOf(path) == m_cached->stamp)
        return m_cached->document.value(section, key).value_or(fallback);
    QString error;
    const std::optional<QByteArray> bytes = readRegularFile(path, &error);
    if (!bytes) {
        rememberMissing(path);
        return fallback;
    }
    const IniDocument document = IniDocument::fromBytes(*bytes);
    remember(path, document);
    return document.value(section, key).value_or(fallback);
}

StoreResult SettingsStore::writeGroups(const QString &application, const QList<Group> &groups)
{
    const QString path = location(application);
    if (!validNames(groups))
        return writeFailure(path, QStringLiteral("a setting has a name that cannot be stored."));
    if (m_setAside.contains(application))
        return {}; // the reader was told at the start that nothing is saved there
    // Saving would put a file in the place of what stands there.
    if (const std::optional<QString> what = notAFile(path))
        return writeFailure(path, QStringLiteral("it is %1, not a file.").arg(*what));

    IniDocument document;
    if (QFileInfo::exists(path)) {
        // Writing over a file we cannot read would lose whatever else it holds.
        QString error;
        const std::optional<QByteArray> bytes = readRegularFile(path, &error);
        if (!bytes)
            return writeFailure(path, error);
        document = IniDocument::fromBytes(*bytes);
    }
    for (const auto &[section, entries] : groups) {
        for (const Entry &entry : entries)
            document.setValue(section, entry.first, entry.second);
    }

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return writeFailure(path,
                            QStringLiteral("its folder %1 could not be made.").arg(QDir::toNativeSeparators(folder)));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(path, file.errorString());
    // QSaveFile::commit() overlooks a failure of its own last flush and renames a torn file into
    // place, so the bytes are pushed out and checked here; a QSaveFile left uncommitted is discarded.
    const QByteArray bytes = document.toBytes();
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Qt tells a full disk or a size cap as "Unknown error"; errno still knows.
        const int error = errno;
        const bool full = error == ENOSPC || error == EFBIG;
        return writeFailure(path, full ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString());
    }
    if (!file.commit())
        return writeFailure(path, file.errorString());
    remember(path, document);
    return {};
}

#endif

StoreResult SettingsStore::writeAll(const QString &application, const QString &section,
                                    const QList<Entry> &entries)
{
    return writeGroups(application, {Group(section, entries)});
}

StoreResult SettingsStore::write(const QString &application, const QString &section, const QString &key,
                                 const QString &text)
{
    return writeAll(application, section, {Entry(key, text)});
}
