#include "app/singlereader.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedAnswer = QByteArrayLiteral("ok\n");
constexpr int answerWaitMs = 5000;

} // namespace

struct SingleReader::Held
{
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};

SingleReader::SingleReader(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

SingleReader::~SingleReader() = default;

QString SingleReader::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/lumivane");
}

// The same book reached by another path (a link, "..") is the same book: the name comes from its
// canonical path. A name that says nothing of the path keeps the path itself out of the folder.
QString SingleReader::baseName(const QString &path) const
{
    const QFileInfo info(path);
    const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return m_folder + QStringLiteral("/book-") + QString::fromLatin1(hash);
}

SingleReader::Claim SingleReader::claim(const QString &path)
{
    const QString base = baseName(path);
    auto held = std::make_unique<Held>();
    held->lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose reader is gone is stale, however long a living reader has held it.
    held->lock->setStaleLockTime(0);
    if (held->lock->tryLock(0)) {
        listen(*held, base + QStringLiteral(".socket"));
        m_held.push_back(std::move(held));
        return Claim::Ours;
    }
    return askRunningReader(base + QStringLiteral(".socket")) ? Claim::HandedOver : Claim::Unanswered;
}

bool SingleReader::listen(Held &held, const QString &name)
{
    // A socket left by a reader that crashed would keep this one from listening.
    QLocalServer::removeServer(name);
    held.server = std::make_unique<QLocalServer>();
    held.server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer *server = held.server.get();
    connect(server, &QLocalServer::newConnection, this, [this, server] { answer(server); });
    return server->listen(name);
}

void SingleReader::answer(QLocalServer *server)
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == raiseRequest) {
                raiseWindow();
                emit handedOver();
            }
            socket->write(raisedAnswer);
            socket->flush();
        });
    }
}

// The running reader may still be opening its book: its socket is tried again until it answers.
bool SingleReader::askRunningReader(const QString &name)
{
    const QDeadlineTimer deadline(answerWaitMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(500)) {
            socket.write(raiseRequest);
            if (socket.waitForBytesWritten(1000)) {
                while (!socket.canReadLine() && socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))))
                    ;
                if (socket.canReadLine() && socket.readLine() == raisedAnswer)
                    return true;
            }
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleReader::setWindow(QWidget *window)
{
    m_window = window;
    if (m_raiseWanted)
        raiseWindow();
}

void SingleReader::raiseWindow()
{
    if (!m_window) {
        m_raiseWanted = true; // the window is not there yet: it comes to the front once it is
        return;
    }
    m_raiseWanted = false;
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
