#pragma once

#include "bookstamp.h"
#include "sqlstatement.h"
#include "base/storeresult.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

struct sqlite3;

// The whole check of a book new to this place (BookConnection::checkWhole) on a thread and a read-only
// connection of its own, so that the reader shows the first page while the book is read through.
class BookCheck : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BookCheck)

public:
    explicit BookCheck(const QString &bookPath, QObject *parent = nullptr);
    // Stops the check where it is and waits for its thread; no verdict follows.
    ~BookCheck() override;

    // Starts the thread; a second call does nothing.
    void start();
    // Whether start() or wait() has set the check going (it may have ended since).
    bool hasBegun() const { return m_thread.joinable() || m_taken; }
    // The verdict, waited for (the check is started first if it has not been); finished() is not
    // emitted after it.
    StoreResult wait();
    // The file as it was checked (valid once the check has run).
    const BookStamp &stamp() const { return m_stamp; }

signals:
    // Once the check has ended, unless wait() has taken its verdict.
    void finished(bool sound, const QString &refusal);

private:
    void run();

    QString m_path;
    std::thread m_thread;
    InterruptibleConnection m_connection; // the thread's, stopped by the destructor
    std::atomic<bool> m_cancelled{false};
    StoreResult m_verdict;        // written by the thread before it ends, read after the join
    BookStamp m_stamp;
    bool m_taken = false;         // wait() has given the verdict; only the owner's thread reads it
};
