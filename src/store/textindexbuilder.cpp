#include "textindexbuilder.h"

#include "bookconnection.h"
#include "bookobjects.h"
#include "checkedbooks.h"
#include "sqlstatement.h"
#include "textindex.h"
#include "wordindex.h"

#include <sqlite3.h>

namespace {

// How long a chunk may fill the index before its merge step and commit (buildSome keeps the fill
// shorter still): the whole chunk holds the book for about 30 ms.
constexpr std::chrono::milliseconds chunkBudget{20};
// A chunk that fails (the book held by another program past the busy timeout, a full disk) is tried
// again a few times before the build gives up; the searches scan meanwhile, so nothing is lost.
constexpr int attemptsPerChunk = 3;
constexpr int busyTimeoutMs = 5000;
// Room for a chunk's pages, so the engine need not write them to the book before the commit.
constexpr int cacheKiB = 16384;

} // namespace

TextIndexBuilder::TextIndexBuilder(const QString &bookPath, QObject *parent) : QObject(parent), m_path(bookPath) {}

TextIndexBuilder::~TextIndexBuilder()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void TextIndexBuilder::start()
{
    if (m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void TextIndexBuilder::cancel()
{
    m_cancelled = true;
    // Safe from any thread; what was cut short is rolled back with its chunk.
    m_connection.interrupt();
}

void TextIndexBuilder::pause(std::chrono::milliseconds length) const
{
    // In short steps, so a cancel is never kept waiting for a whole pause.
    const auto until = std::chrono::steady_clock::now() + length;
    while (!m_cancelled.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void TextIndexBuilder::run()
{
    sqlite3 *db = nullptr;
    bool complete = false;
    bool inStep = false;
    // The reader's own connection has just opened and checked the book; this one only adds to it, and
    // looks again that the book holds nothing of its own that a write would set off.
    if (openConnection(m_path, &db, SQLITE_OPEN_READWRITE) == SQLITE_OK
        && BookConnection::setUp(db) && BookObjects::inspect(db).isClean()) {
        m_connection.set(db);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        execSql(db, "PRAGMA synchronous = FULL");
        execSql(db, QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKiB).toUtf8().constData());
        int failures = 0;
        // A search index already in step is not announced again while the word index is built.
        inStep = !TextIndex::needsBuilding(db);
        while (!m_cancelled.load()) {
            int moved = 0;
            // A book deleted or replaced meanwhile is not the reader's book any more.
            if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
                break;
            // The search index first, which every search uses; the word index after it.
            const bool words = !TextIndex::needsBuilding(db);
            TextIndex::BuildProgress progress = words ? WordIndex::buildSome(db, chunkBudget, &m_cancelled)
                                                      : TextIndex::buildSome(db, chunkBudget, &m_cancelled);
            if (!words && progress.result && progress.finished && WordIndex::needsBuilding(db))
                progress.finished = false;
            if (!progress.result) {
                if (++failures >= attemptsPerChunk)
                    break;
                pause(chunkBudget * 5);
                continue;
            }
            failures = 0;
            if (!inStep) {
                const int done = int(progress.done);
                const int total = int(progress.total);
                QMetaObject::invokeMethod(this, [this, done, total] { emit progressed(done, total); },
                                          Qt::QueuedConnection);
            }
            if (progress.inStep && !inStep) {
                inStep = true;
                QMetaObject::invokeMethod(this, [this] { emit ready(); }, Qt::QueuedConnection);
            }
            if (progress.finished) {
                complete = true;
                break;
            }
            pause(pauseBetweenChunks);
        }
    }
    m_connection.set(nullptr);
    sqlite3_close(db);
    // The chunks' commits carried the book's "checked and sound" record forward; keep it.
    CheckedBooks::save();
    m_running = false;
    QMetaObject::invokeMethod(this, [this, complete] { emit finished(complete); }, Qt::QueuedConnection);
}
