#pragma once

#include "findall/findallhit.h"
#include "findall/findallrequest.h"
#include "store/sectionscan.h"

#include <QObject>
#include <atomic>
#include <memory>

// The search itself, on the search thread: it reads the book through a connection of its own and hands
// the sections found on in batches, the first of them at once, so the list fills while it reads. A
// search stops as soon as a newer one is asked for.
class FindAllWorker : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindAllWorker)

public:
    // `latest` is the number of the newest search asked for; any other search is stale and stops.
    explicit FindAllWorker(std::shared_ptr<const std::atomic<quint64>> latest, QObject *parent = nullptr);

    // How long found sections wait to be handed on together.
    static constexpr int batchMs = 40;

    void search(const FindAllRequest &request, quint64 number);

signals:
    void found(quint64 number, const QList<FindAllHit> &hits);
    void progressed(quint64 number, double share);
    void finished(quint64 number, int count);
    void failed(quint64 number, const QString &message);

private:
    std::shared_ptr<const std::atomic<quint64>> m_latest;
    SectionScan m_scan;
};
