#include "findall/findallworker.h"

#include "reading/findtext.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

FindAllHit hitOf(const SectionScan::Section &section, const FindAllMatch::Matcher &matcher)
{
    FindAllHit hit;
    hit.id = section.id;
    hit.numeral = section.roman.isValid() ? section.roman.toString().trimmed() : QString();
    hit.page = section.page;
    hit.match = matcher.first(section.body);
    hit.context = FindAllMatch::around(section.body, hit.match);
    return hit;
}

} // namespace

class FindAllWorker::Delivery
{
public:
    Delivery(FindAllWorker &worker, quint64 number) : m_worker(worker), m_number(number) { m_sinceHandedOn.start(); }

    bool isStale() const { return m_worker.m_latest->load() != m_number; }

    void add(FindAllHit hit)
    {
        m_batch.append(std::move(hit));
        // The first line shows at once; later ones go together, so the list is not redrawn per line.
        if (++m_count == 1 || m_sinceHandedOn.elapsed() >= batchMs)
            handOn();
    }

    void progressed(double share)
    {
        if (m_sinceHandedOn.elapsed() >= batchMs)
            handOn();
        emit m_worker.progressed(m_number, share);
    }

    void handOn()
    {
        if (!m_batch.isEmpty())
            emit m_worker.found(m_number, m_batch);
        m_batch.clear();
        m_sinceHandedOn.restart();
    }

    int count() const { return m_count; }

private:
    FindAllWorker &m_worker;
    quint64 m_number;
    QList<FindAllHit> m_batch;
    int m_count = 0;
    QElapsedTimer m_sinceHandedOn;
};

FindAllWorker::FindAllWorker(std::shared_ptr<const std::atomic<quint64>> latest, QObject *parent)
    : QObject(parent), m_latest(std::move(latest))
{
}

FindAllWorker::~FindAllWorker() = default;

void FindAllWorker::search(const FindAllRequest &request, quint64 number)
{
    Delivery delivery(*this, number);
    if (delivery.isStale())
        return;
    if (!m_scan.isOpen() || m_scan.path() != request.bookPath) {
        m_helpers.clear();
        if (StoreResult opened = m_scan.open(request.bookPath); !opened) {
            emit failed(number, opened.message());
            return;
        }
    }
    const Criteria wanted = FindText::containing(BookField::Body, request.findText);
    SectionScan::IdRange ids;
    StoreResult ran = m_scan.bounds(ids);
    if (ran) {
        const qint64 slices = ids.isEmpty() ? 0 : (ids.last - ids.first) / SectionScan::sliceIds + 1;
        ran = slices > 1 && m_scan.readsEveryText(request.source, wanted)
                  ? searchShared(request, wanted, ids, delivery)
                  : searchInOrder(request, wanted, delivery);
    }
    if (delivery.isStale())
        return;
    delivery.handOn();
    if (!ran)
        emit failed(number, ran.message());
    else
        emit finished(number, delivery.count());
}

// A walk the index narrows: one scan, its sections handed on as they come.
StoreResult FindAllWorker::searchInOrder(const FindAllRequest &request, const Criteria &wanted, Delivery &delivery)
{
    const FindAllMatch::Matcher matcher(request.findText);
    return m_scan.run(
        request.source, wanted,
        [&](const SectionScan::Section &section) {
            delivery.add(hitOf(section, matcher));
            return !delivery.isStale();
        },
        [&](double share) { delivery.progressed(share); }, [&] { return delivery.isStale(); });
}

StoreResult FindAllWorker::openHelpers(std::size_t count, const QString &path)
{
    while (m_helpers.size() < count) {
        auto helper = std::make_unique<SectionScan>();
        if (StoreResult opened = helper->open(path); !opened)
            return opened;
        m_helpers.push_back(std::move(helper));
    }
    return {};
}

// A walk through every text: helper threads take the book's slices in turn, each with a scan of its
// own, and the slices found are handed on here in book order as each one before them is done.
StoreResult FindAllWorker::searchShared(const FindAllRequest &request, const Criteria &wanted,
                                        const SectionScan::IdRange &ids, Delivery &delivery)
{
    const qint64 span = SectionScan::sliceIds;
    const std::size_t slices = std::size_t((ids.last - ids.first) / span + 1);
    const std::size_t helpers =
        std::min<std::size_t>({slices, std::size_t(mostHelpers), std::size_t(std::max(1, QThread::idealThreadCount() - 1))});
    if (StoreResult opened = openHelpers(helpers, request.bookPath); !opened)
        return opened;

    struct Slice
    {
        bool done = false;
        StoreResult result;
        QList<FindAllHit> hits;
    };
    std::vector<Slice> found(slices);
    std::mutex lock;
    std::condition_variable sliceDone;
    std::atomic<std::size_t> next{0};
    const auto stale = [&delivery] { return delivery.isStale(); };

    std::vector<std::thread> threads;
    for (std::size_t h = 0; h < helpers; ++h) {
        threads.emplace_back([&, scan = m_helpers[h].get()] {
            const FindAllMatch::Matcher matcher(request.findText);
            for (std::size_t k = next++; k < slices && !stale(); k = next++) {
                const qint64 from = ids.first + qint64(k) * span;
                Slice slice;
                slice.result = scan->run(
                    request.source, wanted,
                    [&](const SectionScan::Section &section) {
                        slice.hits.append(hitOf(section, matcher));
                        return true;
                    },
                    {}, stale, SectionScan::IdRange{from, std::min(ids.last, from + span - 1)});
                slice.done = true;
                const std::lock_guard<std::mutex> guard(lock);
                found[k] = std::move(slice);
                sliceDone.notify_all();
            }
        });
    }

    StoreResult result;
    for (std::size_t k = 0; k < slices && result && !stale(); ++k) {
        Slice slice;
        {
            std::unique_lock<std::mutex> guard(lock);
            // Woken by each slice done, and now and then to see whether a newer search has come.
            while (!found[k].done && !stale())
                sliceDone.wait_for(guard, std::chrono::milliseconds(10));
            if (!found[k].done)
                break;
            slice = std::move(found[k]);
        }
        result = slice.result;
        for (FindAllHit &hit : slice.hits)
            delivery.add(std::move(hit));
        delivery.progressed(double(k + 1) / double(slices));
    }
    // A failure or a newer search leaves the helpers nothing more to take.
    next = slices;
    for (std::thread &thread : threads)
        thread.join();
    return result;
}
