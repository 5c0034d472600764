#pragma once

#include "criteria.h"
#include "criteriasql.h"
#include "likepattern.h"
#include "wordquery.h"
#include "wordtokenizer.h"
#include "base/storeresult.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>
#include <optional>

struct sqlite3;

// A walk, in book order, over the sections of a record source that meet a criterion, on a read-only
// connection of its own: a search that runs on another thread than the reader's cursor. It writes
// nothing, holds the book's read lock for one slice of the book at a time (so a note being saved waits
// at most for that slice), and stops soon after its caller says so.
class SectionScan
{
public:
    // One section met, as long as the visit lasts: the body is read into a buffer the next one reuses.
    struct Section
    {
        qint64 id = 0;
        QVariant roman; // Null stays invalid
        qint64 page = 0;
        QStringView body;     // empty when the walk leaves the bodies as stored
        QByteArrayView utf8;  // the body as the book holds it
    };
    // Whether a walk decodes every body it visits, or leaves that to the visit (which may need a few
    // words of it only).
    enum class Bodies { Decoded, AsStored };
    // False stops the walk.
    using Visit = std::function<bool(const Section &section)>;
    // How far through the book the walk is, 0 to 1, after each slice.
    using Progress = std::function<void(double share)>;
    // Asked now and then while the engine works; true stops the walk.
    using Stopped = std::function<bool()>;

    SectionScan() = default;
    ~SectionScan();
    SectionScan(const SectionScan &) = delete;
    SectionScan &operator=(const SectionScan &) = delete;

    // The book at `path` for reading only; the search functions are registered on the connection.
    StoreResult open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Gives back the pages the engine keeps in memory for this connection; a walk through every text
    // reads each page once, so none of them spares the next walk a read.
    void releaseMemory();
    const QString &path() const { return m_path; }

    // The IDs from the book's first to its last; empty for a book without sections.
    struct IdRange
    {
        qint64 first = 0;
        qint64 last = -1;
        bool isEmpty() const { return last < first; }
    };
    StoreResult bounds(IdRange &range) const;

    // True when no index can narrow the walk, so it reads every text of `source`: such a walk may be
    // shared out by ID ranges among several scans, each on its own thread.
    bool readsEveryText(const RecordSource &source, const Criteria &wanted) const;

    // Calls `visit` for every section of `source` that meets `wanted`, in ascending ID, within `range`
    // when one is given. A walk that was stopped reports no failure.
    StoreResult run(const RecordSource &source, const Criteria &wanted, const Visit &visit,
                    const Progress &progress = {}, const Stopped &stopped = {},
                    const std::optional<IdRange> &range = std::nullopt, Bodies bodies = Bodies::Decoded);

    // The walks of a search that forgives (Find All's Ignore accents and Word forms): every section of
    // `source` that may hold what is looked for, the index narrowing where it is ready; `visit` decides
    // each one itself. For `foldedPattern`, a LIKE pattern folded by PlainFold::folded, the trigram
    // index narrows; for `words`, the word index (wordindex.h).
    // Within `range` when one is given, as run() does, so that such walks too may be shared out.
    StoreResult walkCandidates(const RecordSource &source, const QString &foldedPattern, const Visit &visit,
                               const Progress &progress = {}, const Stopped &stopped = {},
                               const std::optional<IdRange> &range = std::nullopt);
    StoreResult walkCandidates(const RecordSource &source, const WordQuery &words, const Visit &visit,
                               const Progress &progress = {}, const Stopped &stopped = {},
                               const std::optional<IdRange> &range = std::nullopt);
    // The trigram index's candidates for `foldedPattern`, in ascending ID, read once, so that a walk
    // shared out by slices asks the index one time rather than once a slice. Nothing when the walk
    // reads every text (walkReadsEveryText) or the index cannot narrow it.
    std::optional<std::vector<qint64>> candidateIds(const RecordSource &source, const QString &foldedPattern) const;
    // Visits the sections of `source` among `ids` (ascending, as candidateIds gives them) within `range`.
    StoreResult walkIds(const RecordSource &source, const std::vector<qint64> &ids, const Visit &visit,
                        const Stopped &stopped, const IdRange &range);
    // True when the trigram index would leave most of the book for `foldedPattern`, so its walk reads
    // every text (and may be shared out by ID ranges, as readsEveryText says for run()).
    bool walkReadsEveryText(const RecordSource &source, const QString &foldedPattern) const;
    // True when the word index is ready to answer for `words` (otherwise their walk reads every text).
    bool wordIndexNarrows(const WordQuery &words) const;
    // The engine's tokenizer for the words of a text, on this scan's connection; nothing without FTS5.
    std::unique_ptr<WordTokenizer> wordTokenizer(WordTokenizer::Forms forms) const;
    // The word index's ranks (bm25, lower is better) of the sections that hold `words`, within `range`
    // when one is given (the ranks are those of the whole book); nothing while the index is not ready.
    std::optional<std::unordered_map<qint64, double>> wordRanks(const WordQuery &words,
                                                                const std::optional<IdRange> &range = std::nullopt) const;
    // Words of the book within two letters' difference of `word` (folded), nearest and commonest first;
    // `held`, when given, says whether the book holds `word` itself.
    std::vector<QString> wordsLike(const QString &word, std::size_t most, const Stopped &stopped = {},
                                   bool *held = nullptr) const;

    // About this many IDs are read in one slice of a walk that reads every text.
    static constexpr qint64 sliceIds = 1024;

private:
    // One walk over tblMain in ID order: `condition` narrows it; `sliced` reads it a slice at a time
    // (holding the read lock for one slice only) rather than in one go; `onBody` decides each body here.
    struct Walk
    {
        SqlCondition condition;
        bool sliced = true;
        std::optional<LikePattern> onBody;
        Bodies bodies = Bodies::Decoded;
    };
    StoreResult walkSlices(const RecordSource &source, const Walk &walk, const Visit &visit, const Progress &progress,
                           const Stopped &stopped, const std::optional<IdRange> &range);

    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_trustsIndex = false;
    QString m_body; // the buffer every body is read into
    struct Decision
    {
        RecordSource source;
        Criteria wanted;
        bool everyText = true;
    };
    mutable std::optional<Decision> m_decided;
};
