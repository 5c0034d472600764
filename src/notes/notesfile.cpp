#include "notes/notesfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace NotesFile {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Qt tells a write cut short by a full disk or a size cap as "Unknown error", so the system's own
// word for it is taken while errno still holds it.
QString writeFailureReason(const QFileDevice &file, int error)
{
    if (error == ENOSPC || error == EFBIG)
        return QString::fromLocal8Bit(std::strerror(error));
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("only part of it could be written");
}

StoreResult notWritten(const QString &path, const QString &reason)
{
    return StoreResult::failure(QStringLiteral("The file %1 could not be written: %2").arg(shown(path), reason));
}

} // namespace

StoreResult write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return notWritten(path, file.errorString());
    // commit() alone does not see a failed final flush (a full disk), so every step is checked here.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = writeFailureReason(file, errno);
        file.cancelWriting();
        file.commit();
        return notWritten(path, reason);
    }
    if (!file.commit())
        return notWritten(path, file.errorString());
    return {};
}

StoreResult read(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    const QFileInfo info(path);
    if (info.isDir())
        return StoreResult::failure(QStringLiteral("%1 is a folder, not a notes file").arg(shown(path)));
    const auto tooLarge = [&path] {
        return StoreResult::failure(QStringLiteral("The file %1 is larger than the %2 MB a notes file may be")
                                        .arg(shown(path))
                                        .arg(maxReadBytes / (1024 * 1024)));
    };
    if (info.size() > maxReadBytes)
        return tooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return StoreResult::failure(QStringLiteral("The file %1 could not be read: %2").arg(shown(path), file.errorString()));
    // Read up to the bound and one byte past it: a file that grows, or a device that never ends, stops there.
    bytes = file.read(maxReadBytes + 1);
    if (bytes.size() > maxReadBytes) {
        bytes.clear();
        return tooLarge();
    }
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return StoreResult::failure(QStringLiteral("The file %1 could not be read to its end: %2")
                                        .arg(shown(path), file.errorString()));
    }
    return {};
}

} // namespace NotesFile
