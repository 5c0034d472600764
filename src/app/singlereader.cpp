#include "app/singlereader.h"

#include "store/booklock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedAnswer = QByteArrayLiteral("ok\n");
constexpr int answerWaitMs = 5000;

} // namespace

struct SingleReader::Held
{
    std::unique_ptr<BookLock> lock;
    std::unique_ptr<QLocalServer> server;
};

SingleReader::SingleReader(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

SingleReader::~SingleReader() = default;

QString SingleReader::defaultFolder()
{
    return BookLock::defaultFolder();
}

// The lock is the one makebook honours too, so nothing else writes the book while this reader has it.
SingleReader::Claim SingleReader::claim(const QString &path)
{
    auto held = std::make_unique<Held>();
    held->lock = std::make_unique<BookLock>(path, m_folder);
    if (held->lock->tryLock()) {
        listen(*held, held->lock->socketName());
        m_held.push_back(std::move(held));
        return Claim::Ours;
    }
    return askRunningReader(held->lock->socketName()) ? Claim::HandedOver : Claim::Unanswered;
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
