#include "app/singlereader.h"

#include "store/booklock.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray shownAnswer = QByteArrayLiteral("shown\n");
const QByteArray notShownAnswer = QByteArrayLiteral("not shown: ");
// Longer than the running reader's own wait for its window, so that its answer always comes in time.
constexpr int askWaitMs = 8000;

bool belongsTo(const QWidget *window, const QWidget *active)
{
    for (const QWidget *w = active; w; w = w->parentWidget()) {
        if (w == window)
            return true;
    }
    return false;
}

} // namespace

struct SingleReader::Held
{
    QString path;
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
// A reader that is ending gives the lock up while we ask, so the lock is tried again between questions.
SingleReader::Claim SingleReader::claim(const QString &path)
{
    auto held = std::make_unique<Held>();
    held->lock = std::make_unique<BookLock>(path, m_folder);
    m_holder.clear();
    m_reason.clear();
    const QDeadlineTimer deadline(askWaitMs);
    for (;;) {
        if (held->lock->tryLock()) {
            held->path = path;
            listen(*held, held->lock->socketName());
            m_held.push_back(std::move(held));
            return Claim::Ours;
        }
        m_holder = held->lock->holder();
        switch (askRunningReader(held->lock->socketName(), deadline)) {
        case Answer::Shown: return Claim::HandedOver;
        case Answer::NotShown: return Claim::NotShown;
        case Answer::None: break;
        }
        if (deadline.hasExpired())
            return Claim::Unanswered;
        QThread::msleep(100);
    }
}

void SingleReader::keepOnly(const QString &path)
{
    std::erase_if(m_held, [&path](const std::unique_ptr<Held> &held) { return held->path != path; });
}

void SingleReader::release(const QString &path)
{
    std::erase_if(m_held, [&path](const std::unique_ptr<Held> &held) { return held->path == path; });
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
            if (socket->readLine() != raiseRequest) {
                socket->write(notShownAnswer + "the request was not understood\n");
                return;
            }
            raiseWindow();
            emit handedOver();
            answerOnceShown(socket);
        });
    }
}

// The window manager brings the window forward in its own time: the answer waits for it on a timer,
// so this reader's window goes on answering meanwhile.
void SingleReader::answerOnceShown(QLocalSocket *socket)
{
    auto *poll = new QTimer(socket);
    poll->setInterval(50);
    const QDeadlineTimer deadline(m_showWaitMs);
    const auto check = [this, socket, poll, deadline] {
        const QString why = whyNotShown();
        if (!why.isEmpty() && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        socket->write(why.isEmpty() ? shownAnswer : notShownAnswer + why.toUtf8() + '\n');
        socket->flush();
    };
    connect(poll, &QTimer::timeout, socket, check);
    poll->start();
    check();
}

// Empty when the window is on the screen and has the keyboard (itself, or one of its dialogs).
QString SingleReader::whyNotShown() const
{
    if (!m_window)
        return QStringLiteral("it is still opening the book");
    if (!m_window->isVisible())
        return QStringLiteral("its window is not shown");
    if (m_window->isMinimized())
        return QStringLiteral("its window stays minimized");
    if (!belongsTo(m_window, QApplication::activeWindow()))
        return QStringLiteral("its window did not become active");
    return {};
}

// One question to the reader listening on `name`; None when nobody listens or answers before `deadline`.
SingleReader::Answer SingleReader::askRunningReader(const QString &name, const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(500))
        return Answer::None;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(1000))
        return Answer::None;
    while (!socket.canReadLine() && socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))))
        ;
    if (!socket.canReadLine())
        return Answer::None;
    const QByteArray line = socket.readLine();
    if (line == shownAnswer)
        return Answer::Shown;
    m_reason = QString::fromUtf8(line.startsWith(notShownAnswer) ? line.mid(notShownAnswer.size()) : line).trimmed();
    return Answer::NotShown;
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
