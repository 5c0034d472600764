#pragma once

#include "base/storeresult.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

struct zip;

// A zip archive from outside (an EPUB) read into memory through libzip, never onto the disk: the names
// inside it are only ever keys. Before anything is unpacked, an archive whose entries would unpack to more
// than maxTotalBytes, or that holds more than maxEntries, or a name that climbs out of the archive, is
// refused; an entry that unpacks to more than it says is refused as it is read.
class BoundedZip
{
public:
    static constexpr qint64 maxTotalBytes = qint64(512) * 1024 * 1024;
    static constexpr qint64 maxEntries = 10000;

    BoundedZip();
    ~BoundedZip();
    BoundedZip(const BoundedZip &) = delete;
    BoundedZip &operator=(const BoundedZip &) = delete;

    // The failure says what is wrong with the archive, without naming it: the caller names the file.
    StoreResult open(const QString &path);

    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The whole of one entry; fails for a name not in the archive, damaged or encrypted data.
    StoreResult read(const QString &name, QByteArray *bytes) const;

private:
    struct Entry
    {
        quint64 index = 0;
        qint64 size = 0;
    };
    struct Closer
    {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Closer> m_archive;
    QHash<QString, Entry> m_entries;
};
