#pragma once

#include "sqlstatement.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

struct sqlite3;

// Builds a book's search index (textindex.h) on a thread and a connection of its own, in chunks that
// each hold the book for a few tens of milliseconds, so that the first page never waits for it and a
// note saved meanwhile waits for one chunk at most. Searches scan until the last chunk marks the
// index in step. A build cut short (cancelled, the program killed) leaves a sound book whose next
// build goes on from where this one stopped.
class TextIndexBuilder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextIndexBuilder)

public:
    explicit TextIndexBuilder(const QString &bookPath, QObject *parent = nullptr);
    // Cancels the build and waits for its thread, which ends after the chunk under way.
    ~TextIndexBuilder() override;

    // Starts the thread; a second call does nothing.
    void start();
    // The thread stops after the section it is at, or at once where the engine is at work on one
    // statement (adding the page and ID indexes reads the whole table); finished(false) follows.
    void cancel();
    bool isRunning() const { return m_running.load(); }

    // The pause after each chunk (TextIndex::buildSome), in which another program's writer, waiting
    // in its busy handler, can come in.
    static constexpr std::chrono::milliseconds pauseBetweenChunks{10};

signals:
    // Sections in the index out of the book's sections, after each chunk that added to it.
    void progressed(int done, int total);
    // The index is in step: searches use it from now on (its segments may still be merged after).
    void ready();
    // The thread has ended: `complete` when nothing is left to do, false when the build was cancelled
    // or gave up (searches then go on scanning until the next open builds on).
    void finished(bool complete);

private:
    void run();
    void pause(std::chrono::milliseconds length) const;

    QString m_path;
    std::thread m_thread;
    InterruptibleConnection m_connection; // the thread's, stopped by cancel()
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_running{false};
};
