#include "booklock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// A name that says nothing of the path keeps the path itself out of the folder.
QString baseName(const QString &bookPath, const QString &folder)
{
    const QFileInfo info(bookPath);
    const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return folder + QStringLiteral("/book-") + QString::fromLatin1(hash);
}

} // namespace

BookLock::BookLock(const QString &bookPath, const QString &folder)
    : m_base(baseName(bookPath, folder)), m_lock(std::make_unique<QLockFile>(lockPath()))
{
    // Only a lock whose holder is gone is stale, however long a living reader has held it.
    m_lock->setStaleLockTime(0);
}

BookLock::~BookLock() = default;

QString BookLock::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/lumivane");
}

bool BookLock::tryLock()
{
    QDir().mkpath(QFileInfo(lockPath()).absolutePath());
    return m_lock->tryLock(0);
}

bool BookLock::isLocked() const
{
    return m_lock->isLocked();
}

bool BookLock::heldByAnother() const
{
    return m_lock->error() == QLockFile::LockFailedError;
}

QString BookLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock->getLockInfo(&pid, &host, &program))
        return QStringLiteral("another program");
    if (program.isEmpty())
        program = QStringLiteral("a program");
    return QStringLiteral("%1, process %2").arg(program).arg(pid);
}
