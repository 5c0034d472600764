#pragma once

#include "findall/findallhit.h"
#include "findall/findallrequest.h"
#include "store/sectionscan.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The search itself, on the search thread: it reads the book through connections of its own and hands
// the sections found on in batches, the first of them at once, so the list fills while it reads. A walk
// that must read every text is shared out by slices of the book among helper threads, and handed on in
// book order. A search stops as soon as a newer one is asked for.
class FindAllWorker : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindAllWorker)

public:
    // `latest` is the number of the newest search asked for; any other search is stale and stops.
    explicit FindAllWorker(std::shared_ptr<const std::atomic<quint64>> latest, QObject *parent = nullptr);
    ~FindAllWorker() override;

    // How long found sections wait to be handed on together.
    static constexpr int batchMs = 40;
    // The most threads a walk through every text is shared out among.
    static constexpr int mostHelpers = 8;
    // How many parts of the book the word index ranks side by side.
    static constexpr std::size_t rankingParts = 4;
    // At most this many words are offered when nothing was found.
    static constexpr std::size_t mostSuggestions = 3;

    void search(const FindAllRequest &request, quint64 number);

signals:
    void found(quint64 number, const FindAllRuns &runs);
    void progressed(quint64 number, double share);
    void finished(quint64 number, int count);
    void failed(quint64 number, const QString &message);
    // Nothing was found: words of the book close to the one looked for.
    void suggested(quint64 number, const QStringList &words);

private:
    // What one search does with the sections it finds, in book order.
    class Delivery;

    // What a helper does with one slice of the book: every section it finds goes into `hits`.
    using SliceSearch = std::function<StoreResult(const SectionScan::IdRange &slice, QList<FindAllHit> &hits)>;
    // Made on each helper's thread, for the scan of its own.
    using SliceSearchMaker = std::function<SliceSearch(SectionScan &scan)>;
    // What is done with the sections one slice found, in book order.
    using Deliver = std::function<void(QList<FindAllHit> &&hits)>;

    StoreResult searchInOrder(const FindAllRequest &request, const Criteria &wanted, Delivery &delivery);
    StoreResult searchShared(const FindAllRequest &request, const SectionScan::IdRange &ids,
                             const SliceSearchMaker &makeSearch, const Deliver &deliver, Delivery &delivery);
    // How many slices of the book a walk would go through; a shared walk needs more than one.
    StoreResult slicesOf(SectionScan::IdRange &ids, qint64 &slices) const;
    // Opens connections onto `path` until `scans` holds `count` of them.
    static StoreResult openScans(std::vector<std::unique_ptr<SectionScan>> &scans, std::size_t count,
                                 const QString &path);
    // A section's rank by ID, lower first.
    using Ranks = std::optional<std::unordered_map<qint64, double>>;
    Ranks ranksShared(const WordQuery &words, const SectionScan::IdRange &ids, const QString &bookPath);
    StoreResult searchExactly(const FindAllRequest &request, Delivery &delivery);
    StoreResult searchForgiving(const FindAllRequest &request, Delivery &delivery);
    // `ranks`: the word index's, when already read.
    void rankBestFirst(const WordQuery &words, QList<FindAllHit> &hits,
                       std::optional<std::unordered_map<qint64, double>> ranks, const std::function<bool()> &stale);
    QStringList suggestionsFor(const FindAllRequest &request, const std::function<bool()> &stopped);

    std::shared_ptr<const std::atomic<quint64>> m_latest;
    SectionScan m_scan;
    std::vector<std::unique_ptr<SectionScan>> m_helpers;
    // The connections that rank a best-first search.
    std::vector<std::unique_ptr<SectionScan>> m_rankers;
};
