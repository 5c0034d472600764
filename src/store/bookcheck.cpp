#include "bookcheck.h"

#include "bookconnection.h"
#include "freedmemory.h"
#include "base/sentence.h"
#include "sqlstatement.h"

#include <QDir>

#include <sqlite3.h>

namespace {

// As long as the open itself waits for another program's write to end.
constexpr int busyTimeoutMs = 2000;

} // namespace

BookCheck::BookCheck(const QString &bookPath, QObject *parent) : QObject(parent), m_path(bookPath) {}

BookCheck::~BookCheck()
{
    m_cancelled = true;
    m_connection.interrupt();
    if (m_thread.joinable())
        m_thread.join();
}

void BookCheck::start()
{
    if (!m_thread.joinable() && !m_taken)
        m_thread = std::thread([this] { run(); });
}

StoreResult BookCheck::wait()
{
    start();
    if (m_thread.joinable())
        m_thread.join();
    m_taken = true;
    return m_verdict;
}

void BookCheck::run()
{
    sqlite3 *db = nullptr;
    StoreResult verdict;
    // Only this thread uses the connection (the interrupt may come from any): no lock around every call.
    if (openConnection(m_path, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX) != SQLITE_OK) {
        verdict = StoreResult::failure(Sentence::withCause(
            QStringLiteral("The file %1 cannot be opened as a Lumivane book").arg(QDir::toNativeSeparators(m_path)),
            db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM))));
    } else {
        m_connection.set(db);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // Set up as every connection to a book is, for a file that may come from anyone.
        verdict = BookConnection::setUp(db);
        if (verdict && !m_cancelled.load())
            verdict = BookConnection::checkWhole(db, m_path, m_stamp);
        m_connection.set(nullptr);
    }
    sqlite3_close(db);
    // What the check read through is of no more use: the thread's arena would keep it resident (0.4-0.6 MiB
    // on the sample book, whose check ends before its first page is painted).
    giveBackFreedMemory();
    m_verdict = verdict;
    if (m_cancelled.load())
        return;
    // The verdict is read on the owner's thread once this one has ended: the join orders the two.
    QMetaObject::invokeMethod(this, [this] {
        if (m_taken)
            return;
        if (m_thread.joinable())
            m_thread.join();
        m_taken = true;
        emit finished(m_verdict.ok(), m_verdict.message());
    }, Qt::QueuedConnection);
}
