#include "bookstamp.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

namespace {

quint32 bigEndian32(const unsigned char *bytes)
{
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

bool readFileSystemPart(const QString &path, BookStamp &stamp)
{
#ifdef Q_OS_LINUX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    stamp.size = status.st_size;
    stamp.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.statusChanged = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    stamp.size = info.size();
    stamp.modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    stamp.statusChanged = info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch();
#endif
    return true;
}

} // namespace

BookStamp BookStamp::of(sqlite3 *db, const QString &path)
{
    BookStamp stamp;
    // Read through the engine's own handle: opening and closing a second descriptor on the file would
    // drop the locks this process holds on it.
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    unsigned char header[100];
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
        return {};
    if (!readFileSystemPart(path, stamp))
        return {};
    const quint32 pageSize = quint32(header[16]) << 8 | header[17];
    stamp.pageSize = pageSize == 1 ? 65536 : pageSize;
    stamp.changeCounter = bigEndian32(header + 24);
    // The page count is only kept up to date by writers that also stamp it with the counter.
    if (bigEndian32(header + 92) == stamp.changeCounter)
        stamp.pageCount = bigEndian32(header + 28);
    return stamp;
}
