#include "writetransaction.h"

#include "checkedbooks.h"
#include "sqlstatement.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

// A ticket queue rather than a plain mutex: a writer that releases and asks again at once (the index
// builder between two chunks) must not overtake one that has been waiting.
class WriterTurns
{
public:
    static WriterTurns &instance()
    {
        static WriterTurns turns;
        return turns;
    }

    // False when the turn did not come within `waitMs` (never, for -1); the ticket is then passed over.
    bool take(int waitMs)
    {
        std::unique_lock lock(m_mutex);
        const quint64 ticket = m_next++;
        const auto called = [&] { return m_serving == ticket; };
        if (waitMs < 0) {
            m_called.wait(lock, called);
            return true;
        }
        if (m_called.wait_for(lock, std::chrono::milliseconds(waitMs), called))
            return true;
        m_abandoned.insert(ticket);
        return false;
    }

    void giveUp()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_serving;
            while (m_abandoned.erase(m_serving) > 0)
                ++m_serving;
        }
        m_called.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_called;
    quint64 m_next = 0;
    quint64 m_serving = 0;
    std::set<quint64> m_abandoned;
};

QString fileOf(sqlite3 *db)
{
    const char *name = sqlite3_db_filename(db, "main");
    return name ? QString::fromUtf8(name) : QString();
}

// The stamp as it stands once no writer is at work: taken under a read lock of our own.
BookStamp stampAtRest(sqlite3 *db, const QString &path)
{
    if (!execSql(db, "BEGIN"))
        return {};
    BookStamp stamp;
    {
        SqlStatement read(db, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
        const int step = read.step();
        if (step == SQLITE_ROW || step == SQLITE_DONE)
            stamp = BookStamp::of(db, path);
    }
    execSql(db, "COMMIT");
    return stamp;
}

} // namespace

WriteTransaction::WriteTransaction(sqlite3 *db, int turnWaitMs) : m_db(db), m_turnWaitMs(turnWaitMs) {}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

StoreResult WriteTransaction::begin()
{
    if (!m_hasTurn) {
        // Another writer of this program waiting on a book another program holds keeps its turn meanwhile.
        if (!WriterTurns::instance().take(m_turnWaitMs))
            return StoreResult::failure(busyMessage(fileOf(m_db)));
        m_hasTurn = true;
    }
    if (StoreResult begun = execSql(m_db, "BEGIN IMMEDIATE"); !begun) {
        giveUpTurn();
        return begun;
    }
    m_open = true;
    const QString file = fileOf(m_db);
    m_path = QFileInfo(file).canonicalFilePath();
    m_before = BookStamp::of(m_db, file);
    return {};
}

StoreResult WriteTransaction::commit()
{
    if (!m_open)
        return StoreResult::failure(QStringLiteral("no transaction is open"));
    if (StoreResult committed = execSql(m_db, "COMMIT"); !committed) {
        rollback();
        return committed;
    }
    m_open = false;
    vouch(true);
    giveUpTurn();
    return {};
}

void WriteTransaction::rollback()
{
    if (m_open) {
        if (!sqlite3_get_autocommit(m_db))
            execSql(m_db, "ROLLBACK");
        m_open = false;
        vouch(false);
    }
    giveUpTurn();
}

void WriteTransaction::vouch(bool committed)
{
    const BookStamp after = stampAtRest(m_db, fileOf(m_db));
    // A commit moves the counter by exactly one; more means another writer came in after it. A
    // rollback must leave the file as it found it.
    const bool onlyOurs = after == m_before || (committed && after.changeCounter == m_before.changeCounter + 1);
    CheckedBooks::ownWrite(m_path, m_before, onlyOurs ? after : BookStamp());
}

void WriteTransaction::giveUpTurn()
{
    if (m_hasTurn) {
        m_hasTurn = false;
        WriterTurns::instance().giveUp();
    }
}
