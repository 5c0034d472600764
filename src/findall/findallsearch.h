#pragma once

#include "findall/findallhit.h"
#include "findall/findallrequest.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

class FindAllWorker;

// Runs Find All searches on a thread of their own, one at a time: a new search, or stop(), ends the
// one before it, whose results are then never handed on. The signals come on the caller's thread.
class FindAllSearch : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindAllSearch)

public:
    explicit FindAllSearch(QObject *parent = nullptr);
    ~FindAllSearch() override;

    void start(const FindAllRequest &request);
    void stop();
    bool isRunning() const { return m_running; }

signals:
    // Sections found, in book order, following those handed on before.
    void found(const FindAllRuns &runs);
    // How far through the sections the search is, 0 to 1.
    void progressed(double share);
    void finished(int count);
    void failed(const QString &message);
    // Nothing was found; these words of the book are close to the one looked for.
    void suggested(const QStringList &words);

private:
    bool isLatest(quint64 number) const { return m_running && number == m_latest->load(); }

    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
    QThread m_thread;
    FindAllWorker *m_worker;
    bool m_running = false;
};
