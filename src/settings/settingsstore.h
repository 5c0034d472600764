#pragma once

#include "settings/inidocument.h"
#include "base/storeresult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The reader's per-user settings: texts addressed by application, section and key, with keys matched
// without regard to letter case. On Windows they live in the registry, where earlier versions of the
// program kept them; elsewhere in the INI file <folder>/<application>/<application>.ini, section = group.
class SettingsStore
{
public:
    using Entry = std::pair<QString, QString>; // key, text
    using Group = std::pair<QString, QList<Entry>>; // section, its entries

    explicit SettingsStore(QString folder = defaultFolder());

    // $XDG_CONFIG_HOME, or ~/.config when it is unset or not an absolute path.
    static QString defaultFolder();
    QString location(const QString &application) const;

    // A settings path that holds something other than a regular file (a pipe, a device, a folder, a link to
    // nothing) is never opened: a pipe would hold the start until something wrote to it. Gives why, naming
    // the path; the store then leaves that path alone for the run: reads give their fallbacks, and writes
    // keep nothing and report nothing, since this message already said so.
    StoreResult setAsideUnlessFile(const QString &application);

    // A missing or unreadable store gives the fallback, as a missing key does.
    QString read(const QString &application, const QString &section, const QString &key,
                 const QString &fallback) const;
    StoreResult write(const QString &application, const QString &section, const QString &key,
                      const QString &text);
    // All entries go to the store in one replacement of the file, in their order, so a failure leaves
    // the old file whole rather than half of the new values in it.
    StoreResult writeAll(const QString &application, const QString &section, const QList<Entry> &entries);
    // The same for entries in several sections, still in one replacement of the file.
    StoreResult writeGroups(const QString &application, const QList<Group> &groups);

    // While a Pass lives, reads take the file as the first of them found it, without looking at the disk
    // again: a start-up reads some fifty keys, and one look at the file serves them all. The store's own
    // writes still go to the disk and are what later reads see.
    class Pass
    {
    public:
        explicit Pass(const SettingsStore &store) : m_store(store) { ++m_store.m_passes; }
        ~Pass() { --m_store.m_passes; }
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        const SettingsStore &m_store;
    };

private:
    // The file as last read or written, so that reading every key at start-up opens it once; a file that
    // another program changed since (size, time or inode differ) is read again.
    struct Stamp
    {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    struct Cached
    {
        QString path;
        Stamp stamp;
        IniDocument document;
    };
    static std::optional<Stamp> stampOf(const QString &path);
    void remember(const QString &path, const IniDocument &document) const;
    // Inside a pass, a file that is not there reads as an empty one until the pass ends.
    void rememberMissing(const QString &path) const;

    [[maybe_unused]] QString m_folder; // the registry needs none
    [[maybe_unused]] QStringList m_setAside; // applications whose path holds no file
    mutable std::optional<Cached> m_cached;
    mutable int m_passes = 0;
};
