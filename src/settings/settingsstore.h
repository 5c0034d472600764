#pragma once

#include "store/storeresult.h"

#include <QList>
#include <QString>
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

private:
    [[maybe_unused]] QString m_folder; // the registry needs none
};
