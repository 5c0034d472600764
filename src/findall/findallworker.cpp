#include "findall/findallworker.h"

#include "findall/findallfinder.h"
#include "reading/findtext.h"
#include "store/plainfold.h"
#include "store/utf8text.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// A section's line, from its body as stored: where the bytes tell where the match is, only the text up
// to the end of the words shown around it is decoded; otherwise the whole body, matched as text.
FindAllHit hitOf(const SectionScan::Section &section, const FindAllMatch::Matcher &matcher, QString &buffer)
{
    FindAllHit hit;
    hit.id = section.id;
    hit.numeral = section.roman.isValid() ? section.roman.toString().trimmed() : QString();
    hit.page = section.page;
    const QByteArrayView bytes = section.utf8;
    const FindAllMatch::Matcher::InBytes inBytes = matcher.firstInUtf8(bytes);
    if (inBytes.answer != FindAllMatch::Matcher::InBytes::Answer::Found) {
        const QStringView body = decodedInto(buffer, bytes);
        hit.match = matcher.first(body);
        hit.context = FindAllMatch::around(body, hit.match);
        return hit;
    }
    // A character takes three bytes at most, so this many bytes after the match hold more characters
    // than the line shows after it; the cut falls before a character, never inside one.
    qsizetype cut = std::min(bytes.size(), inBytes.at + inBytes.length + 4 * (FindAllMatch::contextWidth + 2));
    const auto inside = [&bytes](qsizetype at) { return (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80; };
    for (int back = 0; back < 3 && cut < bytes.size() && inside(cut); ++back)
        --cut;
    // A longer run of continuation bytes is no text: the rest is decoded as the whole body would be.
    if (cut < bytes.size() && inside(cut))
        cut = bytes.size();
    const qsizetype start = decodedInto(buffer, bytes.first(inBytes.at)).size();
    const QStringView text = decodedInto(buffer, bytes.sliced(inBytes.at, cut - inBytes.at), start);
    hit.match = {int(start), int(inBytes.length)};
    hit.context = FindAllMatch::around(text, hit.match);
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
        m_run.append(std::move(hit));
        // The first line shows at once; later ones go together, so the list is not redrawn per line.
        if (++m_count == 1 || m_sinceHandedOn.elapsed() >= batchMs)
            handOn();
    }

    // A run of lines, handed on as it is (with the first line, or with the lines of the next while).
    void add(QList<FindAllHit> &&hits)
    {
        if (hits.isEmpty())
            return;
        endRun();
        const bool first = m_count == 0;
        m_count += int(hits.size());
        m_batch.append(std::move(hits));
        if (first || m_sinceHandedOn.elapsed() >= batchMs)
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
        endRun();
        if (!m_batch.isEmpty())
            emit m_worker.found(m_number, m_batch);
        m_batch = {};
        m_sinceHandedOn.restart();
    }

    int count() const { return m_count; }

private:
    void endRun()
    {
        if (!m_run.isEmpty())
            m_batch.append(std::exchange(m_run, {}));
    }

    FindAllWorker &m_worker;
    quint64 m_number;
    FindAllRuns m_batch;
    QList<FindAllHit> m_run; // lines added one by one since the last run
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
        m_rankers.clear();
        if (StoreResult opened = m_scan.open(request.bookPath); !opened) {
            emit failed(number, opened.message());
            return;
        }
    }
    const bool forgiving = request.ignoreAccents || request.wordForms || request.bestFirst;
    const StoreResult ran = forgiving ? searchForgiving(request, delivery) : searchExactly(request, delivery);
    if (delivery.isStale())
        return;
    delivery.handOn();
    if (!ran) {
        emit failed(number, ran.message());
        return;
    }
    if (delivery.count() == 0) {
        const QStringList words = suggestionsFor(request, [&delivery] { return delivery.isStale(); });
        if (!words.isEmpty() && !delivery.isStale())
            emit suggested(number, words);
    }
    emit finished(number, delivery.count());
}

StoreResult FindAllWorker::slicesOf(SectionScan::IdRange &ids, qint64 &slices) const
{
    if (StoreResult read = m_scan.bounds(ids); !read)
        return read;
    slices = ids.isEmpty() ? 0 : (ids.last - ids.first) / SectionScan::sliceIds + 1;
    return {};
}

StoreResult FindAllWorker::searchExactly(const FindAllRequest &request, Delivery &delivery)
{
    const Criteria wanted = FindText::containing(BookField::Body, request.findText);
    SectionScan::IdRange ids;
    qint64 slices = 0;
    if (StoreResult read = slicesOf(ids, slices); !read)
        return read;
    if (slices <= 1 || !m_scan.readsEveryText(request.source, wanted))
        return searchInOrder(request, wanted, delivery);
    const auto stale = [&delivery] { return delivery.isStale(); };
    return searchShared(
        request, ids,
        [&](SectionScan &scan) -> SliceSearch {
            return [&, &scan = scan, matcher = FindAllMatch::Matcher(request.findText), buffer = QString()](
                       const SectionScan::IdRange &slice, QList<FindAllHit> &hits) mutable {
                return scan.run(
                    request.source, wanted,
                    [&](const SectionScan::Section &section) {
                        hits.append(hitOf(section, matcher, buffer));
                        return true;
                    },
                    {}, stale, slice, SectionScan::Bodies::AsStored);
            };
        },
        [&delivery](QList<FindAllHit> &&hits) { delivery.add(std::move(hits)); }, delivery);
}

// A walk the index narrows: one scan, its sections handed on as they come.
StoreResult FindAllWorker::searchInOrder(const FindAllRequest &request, const Criteria &wanted, Delivery &delivery)
{
    const FindAllMatch::Matcher matcher(request.findText);
    QString buffer;
    return m_scan.run(
        request.source, wanted,
        [&](const SectionScan::Section &section) {
            delivery.add(hitOf(section, matcher, buffer));
            return !delivery.isStale();
        },
        [&](double share) { delivery.progressed(share); }, [&] { return delivery.isStale(); }, std::nullopt,
        SectionScan::Bodies::AsStored);
}

StoreResult FindAllWorker::openScans(std::vector<std::unique_ptr<SectionScan>> &scans, std::size_t count,
                                     const QString &path)
{
    while (scans.size() < count) {
        auto scan = std::make_unique<SectionScan>();
        if (StoreResult opened = scan->open(path); !opened)
            return opened;
        scans.push_back(std::move(scan));
    }
    return {};
}

// A walk through the whole book: helper threads take the book's slices in turn, each with a scan of
// its own, and the slices found are handed on here in book order as each one before them is done.
StoreResult FindAllWorker::searchShared(const FindAllRequest &request, const SectionScan::IdRange &ids,
                                        const SliceSearchMaker &makeSearch, const Deliver &deliver,
                                        Delivery &delivery)
{
    const qint64 span = SectionScan::sliceIds;
    const std::size_t slices = std::size_t((ids.last - ids.first) / span + 1);
    const std::size_t helpers =
        std::min<std::size_t>({slices, std::size_t(mostHelpers), std::size_t(std::max(1, QThread::idealThreadCount() - 1))});
    if (StoreResult opened = openScans(m_helpers, helpers, request.bookPath); !opened)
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
            const SliceSearch search = makeSearch(*scan);
            for (std::size_t k = next++; k < slices && !stale(); k = next++) {
                const qint64 from = ids.first + qint64(k) * span;
                Slice slice;
                slice.result = search(SectionScan::IdRange{from, std::min(ids.last, from + span - 1)}, slice.hits);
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
        deliver(std::move(slice.hits));
        delivery.progressed(double(k + 1) / double(slices));
    }
    // A failure or a newer search leaves the helpers nothing more to take.
    next = slices;
    for (std::thread &thread : threads)
        thread.join();
    // Each helper kept the last pages it read, megabytes of them, that no later walk would use.
    for (const std::unique_ptr<SectionScan> &helper : m_helpers)
        helper->releaseMemory();
    return result;
}

namespace {

// A section the finder matched, with its place and the line around the match.
std::optional<FindAllHit> forgivingHit(const FindAllFinder &finder, const SectionScan::Section &section)
{
    FindAllHit hit;
    hit.match = finder.first(section.body);
    if (!hit.match.isFound())
        return std::nullopt;
    hit.id = section.id;
    hit.numeral = section.roman.isValid() ? section.roman.toString().trimmed() : QString();
    hit.page = section.page;
    hit.context = FindAllMatch::around(section.body, hit.match);
    return hit;
}

} // namespace

// A search that forgives: the index narrows to candidates, the finder decides each and says where it
// matched in the body's own characters. Best matches first are gathered, ranked, then handed on.
StoreResult FindAllWorker::searchForgiving(const FindAllRequest &request, Delivery &delivery)
{
    std::unique_ptr<WordTokenizer> stemmer = m_scan.wordTokenizer(WordTokenizer::Forms::Stemmed);
    if (request.wordForms && !stemmer)
        return StoreResult::failure(tr("this SQLite has no word tokenizer (FTS5), so words cannot be found in their forms."));
    const FindAllFinder finder(request, std::move(stemmer));
    QList<FindAllHit> gathered;
    const auto deliver = [&](FindAllHit hit) {
        if (request.bestFirst)
            gathered.append(std::move(hit));
        else
            delivery.add(std::move(hit));
    };
    const auto stale = [&delivery] { return delivery.isStale(); };
    // One walk of a finder over the sections of `range` (all of them when none is given).
    const auto walk = [&request, stale](SectionScan &scan, const FindAllFinder &by, const SectionScan::Visit &visit,
                                        const SectionScan::Progress &progress,
                                        const std::optional<SectionScan::IdRange> &range) {
        return by.byWords() ? scan.walkCandidates(request.source, by.words(), visit, progress, stale, range)
                            : scan.walkCandidates(request.source, by.candidatePattern(), visit, progress, stale, range);
    };

    SectionScan::IdRange ids;
    qint64 slices = 0;
    if (StoreResult read = slicesOf(ids, slices); !read)
        return read;
    // Every walk of more than one slice is shared out. A pattern the trigram index narrows has its
    // candidates read here once, and each helper fetches those of its slice.
    const bool shared = slices > 1;
    // The index ranks the sections while they are walked, on connections they leave alone.
    Ranks ranks;
    std::thread ranking;
    if (shared && request.bestFirst)
        ranking = std::thread([&] { ranks = ranksShared(finder.words(), ids, request.bookPath); });
    const std::optional<std::vector<qint64>> candidates =
        shared && !finder.byWords() ? m_scan.candidateIds(request.source, finder.candidatePattern()) : std::nullopt;
    StoreResult ran;
    if (shared) {
        ran = searchShared(
            request, ids,
            [&](SectionScan &scan) -> SliceSearch {
                // Each helper cuts words with a tokenizer on its own connection.
                auto helperFinder = std::make_shared<FindAllFinder>(
                    request, request.wordForms ? scan.wordTokenizer(WordTokenizer::Forms::Stemmed) : nullptr);
                return [&, &scan = scan, helperFinder](const SectionScan::IdRange &slice, QList<FindAllHit> &hits) {
                    const SectionScan::Visit visit = [&](const SectionScan::Section &section) {
                        if (std::optional<FindAllHit> hit = forgivingHit(*helperFinder, section))
                            hits.append(std::move(*hit));
                        return true;
                    };
                    return candidates ? scan.walkIds(request.source, *candidates, visit, stale, slice)
                                      : walk(scan, *helperFinder, visit, {}, slice);
                };
            },
            [&](QList<FindAllHit> &&hits) {
                if (request.bestFirst)
                    gathered.append(std::move(hits));
                else
                    delivery.add(std::move(hits));
            },
            delivery);
    } else {
        ran = walk(
            m_scan, finder,
            [&](const SectionScan::Section &section) {
                if (std::optional<FindAllHit> hit = forgivingHit(finder, section))
                    deliver(std::move(*hit));
                return !delivery.isStale();
            },
            [&](double share) { delivery.progressed(share); }, std::nullopt);
    }
    if (ranking.joinable())
        ranking.join();
    if (!ran || !request.bestFirst || delivery.isStale())
        return ran;
    rankBestFirst(finder.words(), gathered, std::move(ranks), stale);
    for (FindAllHit &hit : gathered)
        delivery.add(std::move(hit));
    return ran;
}

// The word index's ranks, read in parts of the book side by side on connections of their own, so that
// this one is free for the walk: the engine's bm25 costs about as much as the walk it goes with.
FindAllWorker::Ranks FindAllWorker::ranksShared(const WordQuery &words, const SectionScan::IdRange &ids,
                                                const QString &bookPath)
{
    if (StoreResult opened = openScans(m_rankers, rankingParts, bookPath); !opened)
        return std::nullopt;
    const qint64 span = (ids.last - ids.first) / rankingParts + 1;
    std::vector<Ranks> parts(rankingParts);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < rankingParts; ++k) {
        SectionScan *scan = m_rankers[k].get();
        const qint64 from = ids.first + qint64(k) * span;
        const SectionScan::IdRange part{from, std::min(ids.last, from + span - 1)};
        if (part.isEmpty())
            parts[k].emplace();
        else
            threads.emplace_back([&parts, &words, scan, part, k] { parts[k] = scan->wordRanks(words, part); });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const std::unique_ptr<SectionScan> &ranker : m_rankers)
        ranker->releaseMemory();
    Ranks ranks;
    for (Ranks &part : parts) {
        if (!part)
            return std::nullopt; // the index is not ready: the texts are ranked by themselves
        if (!ranks)
            ranks = std::move(part);
        else
            ranks->merge(*part);
    }
    return ranks;
}

namespace {

// FTS5's bm25 (k1 = 1.2, b = 0.75), worked out from the texts themselves while the word index is not
// ready, so that the order is the one the index gives once it is.
class ScannedRanks
{
public:
    ScannedRanks(const WordQuery &words, const QList<FindAllHit> &hits) : m_words(words), m_holding(words.termCount(), 0)
    {
        for (const FindAllHit &hit : hits)
            m_wanted.emplace(hit.id, Counts{});
    }

    void add(qint64 id, const std::vector<WordTokenizer::Token> &tokens)
    {
        ++m_sections;
        m_tokens += double(tokens.size());
        const std::vector<int> counts = m_words.termCounts(tokens);
        for (std::size_t t = 0; t < counts.size(); ++t)
            m_holding[t] += counts[t] > 0 ? 1 : 0;
        if (const auto wanted = m_wanted.find(id); wanted != m_wanted.end())
            wanted->second = {counts, double(tokens.size())};
    }

    std::unordered_map<qint64, double> ranks() const
    {
        constexpr double k1 = 1.2;
        constexpr double b = 0.75;
        std::unordered_map<qint64, double> ranks;
        const double average = m_sections > 0 ? m_tokens / m_sections : 1;
        for (const auto &[id, counts] : m_wanted) {
            double score = 0;
            for (std::size_t t = 0; t < counts.terms.size(); ++t) {
                double idf = std::log((m_sections - m_holding[t] + 0.5) / (m_holding[t] + 0.5));
                if (idf <= 0)
                    idf = 1e-6;
                const double tf = counts.terms[t];
                score += idf * (tf * (k1 + 1)) / (tf + k1 * (1 - b + b * counts.length / average));
            }
            ranks.emplace(id, -score);
        }
        return ranks;
    }

private:
    struct Counts
    {
        std::vector<int> terms;
        double length = 0;
    };
    const WordQuery &m_words;
    std::vector<double> m_holding;
    std::unordered_map<qint64, Counts> m_wanted;
    double m_sections = 0;
    double m_tokens = 0;
};

} // namespace

// The best first: by the word index's bm25 of the text's words, those without a rank (a match inside
// a word) after them in book order.
void FindAllWorker::rankBestFirst(const WordQuery &words, QList<FindAllHit> &hits,
                                  std::optional<std::unordered_map<qint64, double>> ranks,
                                  const std::function<bool()> &stale)
{
    if (!ranks)
        ranks = m_scan.wordRanks(words);
    if (!ranks && !words.isEmpty()) {
        const std::unique_ptr<WordTokenizer> stemmer = m_scan.wordTokenizer(WordTokenizer::Forms::Stemmed);
        ScannedRanks scanned(words, hits);
        if (stemmer) {
            m_scan.walkCandidates(
                RecordSource::wholeTable(), WordQuery(),
                [&](const SectionScan::Section &section) {
                    scanned.add(section.id, stemmer->tokens(PlainFold::folded(section.body)));
                    return !stale();
                },
                {}, stale);
        }
        ranks = scanned.ranks();
    }
    const auto rankOf = [&ranks](qint64 id) {
        if (ranks) {
            if (const auto found = ranks->find(id); found != ranks->end())
                return found->second;
        }
        return std::numeric_limits<double>::infinity();
    };
    std::stable_sort(hits.begin(), hits.end(),
                     [&](const FindAllHit &a, const FindAllHit &b) { return rankOf(a.id) < rankOf(b.id); });
}

// "Did you mean": for a text no section holds, the book's words within two letters of its first word
// the book does not hold, each put in that word's place in the text as typed. A text of words the
// book all holds (a phrase or NEAR that is not met) offers nothing.
QStringList FindAllWorker::suggestionsFor(const FindAllRequest &request, const std::function<bool()> &stopped)
{
    const QString &typed = request.typedText;
    static const QRegularExpression wordPattern(QStringLiteral("[^\\s\"\u201C\u201D]+"));
    for (QRegularExpressionMatchIterator words = wordPattern.globalMatch(typed); words.hasNext();) {
        const QRegularExpressionMatch typedWord = words.next();
        if (typedWord.captured() == QLatin1String("NEAR"))
            continue;
        const QString word = PlainFold::folded(typedWord.captured());
        if (word.isEmpty())
            continue;
        bool held = false;
        const std::vector<QString> near = m_scan.wordsLike(word, mostSuggestions, stopped, &held);
        if (held)
            continue;
        QStringList found;
        for (const QString &each : near)
            found << QString(typed).replace(typedWord.capturedStart(), typedWord.capturedLength(), each).trimmed();
        return found;
    }
    return {};
}
