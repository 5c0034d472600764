/*
 * Gives each search a number, queues it to a worker on another thread and passes on only what the
 * latest search reports. The number lives in a counter shared with the worker: start() and stop()
 * both raise it, which makes any earlier search stale.
 */
#include "findall/findallsearch.h"

#include "findall/findallworker.h"

FindAllSearch::FindAllSearch(QObject *parent) : QObject(parent), m_worker(new FindAllWorker(m_latest))
{
    qRegisterMetaType<FindAllRequest>();
    qRegisterMetaType<FindAllRuns>();
    m_thread.setObjectName(QStringLiteral("Find All"));
    m_worker->moveToThread(&m_thread);
    // The worker has no parent, as an object moved to another thread must not, so the thread's end
    // deletes it.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &FindAllWorker::found, this, [this](quint64 number, const FindAllRuns &runs) {
        if (isLatest(number))
            emit found(runs);
    });
    connect(m_worker, &FindAllWorker::progressed, this, [this](quint64 number, double share) {
        if (isLatest(number))
            emit progressed(share);
    });
    connect(m_worker, &FindAllWorker::finished, this, [this](quint64 number, int count) {
        if (!isLatest(number))
            return;
        // Cleared before the signal, so a slot that asks isRunning() gets false. From here
        // isLatest() also refuses anything more under this number.
        m_running = false;
        emit finished(count);
    });
    connect(m_worker, &FindAllWorker::suggested, this, [this](quint64 number, const QStringList &words) {
        if (isLatest(number))
            emit suggested(words);
    });
    connect(m_worker, &FindAllWorker::failed, this, [this](quint64 number, const QString &message) {
        if (!isLatest(number))
            return;
        m_running = false;
        emit failed(message);
    });
    m_thread.start();
}

FindAllSearch::~FindAllSearch()
{
    // Makes a running search stale first; otherwise wait() would block until it had gone through
    // the book.
    stop();
    m_thread.quit();
    m_thread.wait();
}

void FindAllSearch::start(const FindAllRequest &request)
{
    const quint64 number = ++*m_latest;
    m_running = true;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, request, number] { worker->search(request, number); },
                              Qt::QueuedConnection);
}

void FindAllSearch::stop()
{
    // No search has this number: the one running sees it is stale and ends.
    ++*m_latest;
    m_running = false;
}
