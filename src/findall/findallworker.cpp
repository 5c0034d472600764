#include "findall/findallworker.h"

#include "search/querybuilder.h"

#include <QElapsedTimer>

FindAllWorker::FindAllWorker(std::shared_ptr<const std::atomic<quint64>> latest, QObject *parent)
    : QObject(parent), m_latest(std::move(latest))
{
}

void FindAllWorker::search(const FindAllRequest &request, quint64 number)
{
    const auto stale = [this, number] { return m_latest->load() != number; };
    if (stale())
        return;
    if (!m_scan.isOpen() || m_scan.path() != request.bookPath) {
        if (StoreResult opened = m_scan.open(request.bookPath); !opened) {
            emit failed(number, opened.message());
            return;
        }
    }

    QList<FindAllHit> batch;
    int count = 0;
    QElapsedTimer sinceHandedOn;
    sinceHandedOn.start();
    const auto handOn = [&] {
        if (!batch.isEmpty())
            emit found(number, batch);
        batch.clear();
        sinceHandedOn.restart();
    };
    const auto visit = [&](const SectionScan::Section &section) {
        FindAllHit hit;
        hit.id = section.id;
        hit.numeral = section.roman.isValid() ? section.roman.toString().trimmed() : QString();
        hit.page = section.page;
        hit.match = FindAllMatch::first(section.body, request.findText);
        hit.context = FindAllMatch::around(section.body, hit.match);
        batch.append(std::move(hit));
        // The first line shows at once; later ones go together, so the list is not redrawn per line.
        if (++count == 1 || sinceHandedOn.elapsed() >= batchMs)
            handOn();
        return !stale();
    };
    const auto progress = [&](double share) {
        if (sinceHandedOn.elapsed() >= batchMs)
            handOn();
        emit progressed(number, share);
    };
    const Criteria wanted = QueryBuilder::containing(BookField::Body, request.findText);
    const StoreResult ran = m_scan.run(request.source, wanted, visit, progress, stale);
    if (stale())
        return;
    handOn();
    if (!ran)
        emit failed(number, ran.message());
    else
        emit finished(number, count);
}
