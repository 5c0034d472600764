#include "settings/settingsstore.h"

#include "settings/inidocument.h"
#include "store/sentence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

#include <cerrno>
#include <cstring>

namespace {

StoreResult writeFailure(const QString &location, const QString &reason)
{
    return StoreResult::failure(Sentence::withCause(
        QStringLiteral("The settings could not be saved to %1").arg(QDir::toNativeSeparators(location)), reason));
}

bool validNames(const QString &section, const QList<SettingsStore::Entry> &entries)
{
    if (!IniDocument::isValidGroupName(section))
        return false;
    for (const SettingsStore::Entry &entry : entries) {
        if (!IniDocument::isValidKeyName(entry.first))
            return false;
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

QString SettingsStore::read(const QString &application, const QString &section, const QString &key,
                            const QString &fallback) const
{
    QSettings registry(registryPath(application), QSettings::NativeFormat);
    registry.beginGroup(section);
    return registry.value(key, fallback).toString();
}

StoreResult SettingsStore::writeAll(const QString &application, const QString &section,
                                    const QList<Entry> &entries)
{
    if (!validNames(section, entries))
        return writeFailure(location(application), QStringLiteral("a setting has a name that cannot be stored."));
    QSettings registry(registryPath(application), QSettings::NativeFormat);
    registry.beginGroup(section);
    for (const Entry &entry : entries)
        registry.setValue(entry.first, entry.second);
    registry.sync();
    if (registry.status() != QSettings::NoError)
        return writeFailure(location(application), QStringLiteral("the registry refused the change."));
    return {};
}

#else

QString SettingsStore::location(const QString &application) const
{
    return m_folder + u'/' + application + u'/' + application + QStringLiteral(".ini");
}

QString SettingsStore::read(const QString &application, const QString &section, const QString &key,
                            const QString &fallback) const
{
    QFile file(location(application));
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    return IniDocument::fromBytes(file.readAll()).value(section, key).value_or(fallback);
}

StoreResult SettingsStore::writeAll(const QString &application, const QString &section,
                                    const QList<Entry> &entries)
{
    const QString path = location(application);
    if (!validNames(section, entries))
        return writeFailure(path, QStringLiteral("a setting has a name that cannot be stored."));

    IniDocument document;
    QFile existing(path);
    if (existing.exists()) {
        // Writing over a file we cannot read would lose whatever else it holds.
        if (!existing.open(QIODevice::ReadOnly))
            return writeFailure(path, existing.errorString());
        document = IniDocument::fromBytes(existing.readAll());
        existing.close();
    }
    for (const Entry &entry : entries)
        document.setValue(section, entry.first, entry.second);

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
    return {};
}

#endif

StoreResult SettingsStore::write(const QString &application, const QString &section, const QString &key,
                                 const QString &text)
{
    return writeAll(application, section, {Entry(key, text)});
}
