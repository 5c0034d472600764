/*
 * Walks the sections of a book in ID order over a read-only SQLite connection of its own and hands
 * them to a visitor. open() must succeed first; run(), walkIds() and both walkCandidates() then
 * describe a walk by its condition and pass it to walkSlices(), which builds the SQL, steps it and
 * handles stops and progress. readsEveryText() chooses between the text index and a plain read and
 * keeps its answer in m_decided. That and the text buffer m_body are shared between calls, so one
 * object serves one walk at a time.
 */
#include "sectionscan.h"

#include "bookconnection.h"
#include "bookobjects.h"
#include "criteriasql.h"
#include "likepattern.h"
#include "plainfold.h"
#include "sqlstatement.h"
#include "textindex.h"
#include "utf8text.h"
#include "wordindex.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

constexpr int busyTimeoutMs = 2000;
// Engine steps between two questions whether the walk is to stop.
constexpr int stepsBetweenChecks = 20000;

// SQLite calls this in the middle of a step. A result other than 0 interrupts the statement, so
// even a long step that finds no row can be ended.
int askStopped(void *stopped)
{
    return (*static_cast<const SectionScan::Stopped *>(stopped))() ? 1 : 0;
}

} // namespace

SectionScan::~SectionScan()
{
    close();
}

StoreResult SectionScan::open(const QString &path)
{
    close();
    sqlite3 *db = nullptr;
    const int opened = openConnection(path, &db, SQLITE_OPEN_READONLY);
    if (opened != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and that connection has
        // to be closed too. Its message is read before the close.
        const QString reason = db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(opened));
        sqlite3_close(db);
        return StoreResult::failure(QStringLiteral("The book file %1 cannot be read: %2.")
                                        .arg(QDir::toNativeSeparators(path), reason));
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    const auto failed = [&](const QString &reason) {
        sqlite3_close(db);
        return StoreResult::failure(QStringLiteral("The book file %1 cannot be read: %2.")
                                        .arg(QDir::toNativeSeparators(path), reason));
    };
    if (StoreResult set = BookConnection::setUp(db); !set)
        return failed(set.message());
    // A book with objects of its own in the place of ours is searched without the index, as the
    // reader's own connection searches it.
    const BookObjects::Inspection inspection = BookObjects::inspect(db);
    if (!inspection.error.isEmpty())
        return failed(inspection.error);
    m_trustsIndex = inspection.isClean();
    if (m_trustsIndex)
        TextIndex::attachVocabulary(db);
    // Set only after the last check that can fail, so a failed open leaves the object closed.
    m_db = db;
    m_path = path;
    return {};
}

void SectionScan::close()
{
    // The remembered choice rests on the index of the book being closed and must not be applied to
    // the next one.
    m_decided.reset();
    sqlite3_close(m_db);
    m_db = nullptr;
    m_path.clear();
    m_trustsIndex = false;
}

void SectionScan::releaseMemory()
{
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

StoreResult SectionScan::bounds(IdRange &range) const
{
    range = {};
    if (!m_db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    // Each end asked on its own: the engine finds one min() or max() at an end of an index, but for
    // both in one SELECT it reads the whole table.
    SqlStatement statement(m_db, QStringLiteral("SELECT (SELECT min(ID) FROM tblMain), (SELECT max(ID) FROM tblMain)"));
    if (statement.step() != SQLITE_ROW)
        return StoreResult::failure(statement.errorMessage());
    if (statement.columnValue(0).isValid())
        range = {statement.columnInt64(0), statement.columnInt64(1)};
    return {};
}

bool SectionScan::readsEveryText(const RecordSource &source, const Criteria &wanted) const
{
    // A walk shared out by slices asks once for every slice; the index's counts are read the first time.
    if (m_decided && m_decided->source == source && m_decided->wanted == wanted)
        return m_decided->everyText;
    bool everyText = true;
    if (m_db && m_trustsIndex && TextIndex::isCurrent(m_db))
        everyText = std::min(TextIndex::candidateShare(m_db, source.query()),
                             TextIndex::candidateShare(m_db, Query{{{Query::Connector::And, wanted}}}))
                    >= TextIndex::scanShare;
    m_decided = Decision{source, wanted, everyText};
    return everyText;
}

StoreResult SectionScan::run(const RecordSource &source, const Criteria &wanted, const Visit &visit,
                             const Progress &progress, const Stopped &stopped, const std::optional<IdRange> &range,
                             Bodies bodies)
{
    if (StoreResult checked = checkLikePattern(wanted); !checked)
        return checked;
    // The index answers in one go. A walk that reads every text goes a slice at a time, and decides a
    // LIKE on the body itself with the same matcher, so each body is read and decoded once.
    const bool everyText = readsEveryText(source, wanted);
    const bool likeOnBody = everyText && wanted.comparison == Criteria::Comparison::Like
                            && wanted.field == BookField::Body && wanted.operand.isValid();
    Walk walk;
    walk.sliced = everyText;
    walk.bodies = bodies;
    if (likeOnBody) {
        walk.onBody = LikePattern::compile(wanted.operand.toString());
        // A Null body matches no LIKE, so the engine can drop those rows itself.
        walk.condition = {QStringLiteral("body IS NOT NULL"), {}};
    } else {
        walk.condition = sqlCondition(wanted, !everyText);
    }
    return walkSlices(source, walk, visit, progress, stopped, range);
}

StoreResult SectionScan::walkSlices(const RecordSource &source, const Walk &walk, const Visit &visit,
                                    const Progress &progress, const Stopped &stopped,
                                    const std::optional<IdRange> &range)
{
    if (!m_db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    // The source's patterns are checked before the first step, so a malformed one fails the walk
    // with nothing visited.
    for (const Query::Term &term : source.query().terms) {
        if (StoreResult checked = checkLikePattern(term.criteria); !checked)
            return checked;
    }
    IdRange ids;
    if (range) {
        ids = *range;
    } else if (StoreResult read = bounds(ids); !read) {
        return read;
    }
    if (ids.isEmpty())
        return {};

    // The slice's bounds are ?1 and ?2, so that an index's subquery can keep to the slice as well.
    const SqlCondition set = sqlCondition(source.query(), !walk.sliced);
    QString sql = QStringLiteral("SELECT ID, roman, page, body FROM tblMain WHERE ID >= ?1 AND ID <= ?2");
    if (!set.isEmpty())
        sql += QLatin1String(" AND (") + set.sql + QLatin1Char(')');
    if (!walk.condition.isEmpty())
        sql += QLatin1String(" AND (") + walk.condition.sql + QLatin1Char(')');
    sql += QLatin1String(" ORDER BY ID");
    SqlStatement statement(m_db, sql);
    // Must follow the order of the conditions in the SQL, the source's first. A plain ? takes the
    // number after the highest used so far: with two in the source and one in the walk they are
    // ?3, ?4 and ?5, which the 3 + i below relies on.
    const QVariantList parameters = set.parameters + walk.condition.parameters;
    // An unsliced walk takes the whole range as one slice. Were sliceIds 1000, IDs 1 to 2500 would
    // go as 1 to 1000, 1001 to 2000 and 2001 to 2500.
    const qint64 slice = walk.sliced ? sliceIds : ids.last - ids.first + 1;

    if (stopped)
        sqlite3_progress_handler(m_db, stepsBetweenChecks, askStopped, const_cast<Stopped *>(&stopped));
    // Every return after the handler is set goes through here, because the handler points at the
    // caller's function and must not outlast it. An interrupted step comes back as an error, which
    // a requested stop turns into success; callers tell a stopped walk from a finished one by
    // their own stop condition.
    const auto done = [this, &stopped](StoreResult result) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return stopped && stopped() ? StoreResult() : result;
    };
    // Refilled for every row, with bytes that belong to the statement until its next step, so a
    // visitor must copy what it wants to keep.
    Section section;
    for (qint64 from = ids.first; from <= ids.last; from += slice) {
        const qint64 to = std::min(ids.last, from + slice - 1);
        statement.reset();
        statement.bind(1, QVariant::fromValue(from));
        statement.bind(2, QVariant::fromValue(to));
        for (int i = 0; i < int(parameters.size()); ++i)
            statement.bind(3 + i, parameters[i]);
        int step;
        while ((step = statement.step()) == SQLITE_ROW) {
            section.utf8 = statement.columnUtf8(3);
            // Only Bodies::Decoded fills section.body; otherwise the pattern is tried on the UTF-8
            // bytes.
            if (walk.bodies == Bodies::Decoded) {
                section.body = decodedInto(m_body, section.utf8);
                if (walk.onBody && !walk.onBody->matches(section.body))
                    continue;
            } else if (walk.onBody && !walk.onBody->matchesUtf8(section.utf8, m_body)) {
                continue;
            }
            section.id = statement.columnInt64(0);
            // Read as bytes: the engine's own conversion of a text allocates under a lock every
            // connection shares, which threads walking side by side would queue for.
            const QByteArrayView roman = statement.columnUtf8(1);
            section.roman = roman.data() ? QVariant(QString::fromUtf8(roman)) : QVariant();
            section.page = statement.columnInt64(2);
            if (!visit(section)) {
                statement.reset();
                return done({});
            }
        }
        // Between slices no lock is held: a note the reader saves goes in here.
        statement.reset();
        if (step != SQLITE_DONE)
            return done(StoreResult::failure(statement.errorMessage()));
        // Measured by IDs passed, not sections found: after 1 to 1000 of 1 to 2500 it is 0.4. An
        // unsliced walk reports once, at 1.0.
        if (progress)
            progress(double(to - ids.first + 1) / double(ids.last - ids.first + 1));
        // A short slice can end before the handler is asked at all, so the stop is looked for here
        // as well.
        if (stopped && stopped())
            return done({});
    }
    return done({});
}

// Lists the sections the text index offers for a pattern, in a form walkIds() takes. No value
// means the texts should be read instead; an empty list means the index offers no section. The
// source only weighs in the choice here and does not filter the list; walkIds() applies it.
std::optional<std::vector<qint64>> SectionScan::candidateIds(const RecordSource &source,
                                                             const QString &foldedPattern) const
{
    const Criteria wanted = Criteria::like(BookField::Body, foldedPattern);
    if (!m_db || !checkLikePattern(wanted) || readsEveryText(source, wanted))
        return std::nullopt;
    const std::optional<SqlCondition> rowids = TextIndex::candidateRowids(wanted);
    if (!rowids)
        return std::nullopt;
    SqlStatement statement(m_db, rowids->sql);
    statement.bindAll(rowids->parameters);
    std::vector<qint64> ids;
    int step;
    while ((step = statement.step()) == SQLITE_ROW)
        ids.push_back(statement.columnInt64(0));
    if (step != SQLITE_DONE)
        return std::nullopt; // the walk then reads every text, and still answers
    return ids;
}

StoreResult SectionScan::walkIds(const RecordSource &source, const std::vector<qint64> &ids, const Visit &visit,
                                 const Stopped &stopped, const IdRange &range)
{
    // The binary searches need ids in ascending order. With 3, 8, 12 and 40 and a range of 8 to
    // 12, first stands at 8 and last at 40, so [8,12] is sent.
    const auto first = std::lower_bound(ids.begin(), ids.end(), range.first);
    const auto last = std::upper_bound(first, ids.end(), range.last);
    if (first == last)
        return {};
    // The slice's IDs go to the engine as one JSON array, a single bound text.
    QString list(QLatin1Char('['));
    for (auto id = first; id != last; ++id) {
        if (id != first)
            list += QLatin1Char(',');
        list += QString::number(*id);
    }
    list += QLatin1Char(']');
    Walk walk;
    // json_each() turns the array back into rows, so the SQL keeps one parameter however many IDs
    // there are and stays clear of SQLite's limit on them.
    walk.condition = {QStringLiteral("ID IN (SELECT value FROM json_each(?))"), {list}};
    return walkSlices(source, walk, visit, {}, stopped, range);
}

bool SectionScan::walkReadsEveryText(const RecordSource &source, const QString &foldedPattern) const
{
    // The same criteria as in candidateIds() and walkCandidates(), so the answer is the one they
    // act on.
    return readsEveryText(source, Criteria::like(BookField::Body, foldedPattern));
}

bool SectionScan::wordIndexNarrows(const WordQuery &words) const
{
    return m_db && m_trustsIndex && !words.isEmpty() && WordIndex::isCurrent(m_db);
}

// Unlike run(), this never tests a body against the pattern: it visits the sections that may
// match, and the visitor has to decide.
StoreResult SectionScan::walkCandidates(const RecordSource &source, const QString &foldedPattern, const Visit &visit,
                                        const Progress &progress, const Stopped &stopped,
                                        const std::optional<IdRange> &range)
{
    const Criteria wanted = Criteria::like(BookField::Body, foldedPattern);
    if (StoreResult checked = checkLikePattern(wanted); !checked)
        return checked;
    Walk walk;
    walk.condition = {QStringLiteral("body IS NOT NULL"), {}};
    if (!readsEveryText(source, wanted)) {
        if (std::optional<SqlCondition> candidates = TextIndex::candidates(wanted)) {
            walk.condition = *candidates;
            walk.sliced = range.has_value();
        }
    }
    return walkSlices(source, walk, visit, progress, stopped, range);
}

StoreResult SectionScan::walkCandidates(const RecordSource &source, const WordQuery &words, const Visit &visit,
                                        const Progress &progress, const Stopped &stopped,
                                        const std::optional<IdRange> &range)
{
    Walk walk;
    walk.condition = {QStringLiteral("body IS NOT NULL"), {}};
    // When the word index cannot be used, every body that is not Null is visited: more sections
    // for the visitor to judge, but none left out.
    if (wordIndexNarrows(words)) {
        walk.condition = WordIndex::candidates(words, range.has_value());
        walk.sliced = range.has_value();
    }
    return walkSlices(source, walk, visit, progress, stopped, range);
}

std::unique_ptr<WordTokenizer> SectionScan::wordTokenizer(WordTokenizer::Forms forms) const
{
    return m_db ? WordTokenizer::on(m_db, forms) : nullptr;
}

std::optional<std::unordered_map<qint64, double>> SectionScan::wordRanks(const WordQuery &words,
                                                                         const std::optional<IdRange> &range) const
{
    // No value means there is no index or no word to rank by, which a caller can tell from an
    // empty map, where no section was ranked.
    if (!m_db || words.isEmpty() || !WordIndex::isCurrent(m_db))
        return std::nullopt;
    // FTS5's bm25() gives a better match a lower number, so ascending order puts the best first.
    SqlStatement statement(m_db, QStringLiteral("SELECT rowid, bm25(tblMainWordIndex) FROM tblMainWordIndex "
                                                "WHERE tblMainWordIndex MATCH ?1 AND rowid BETWEEN ?2 AND ?3"));
    statement.bind(1, words.matchExpression());
    statement.bind(2, QVariant::fromValue(range ? range->first : std::numeric_limits<qint64>::min()));
    statement.bind(3, QVariant::fromValue(range ? range->last : std::numeric_limits<qint64>::max()));
    std::unordered_map<qint64, double> ranks;
    while (statement.step() == SQLITE_ROW)
        ranks.emplace(statement.columnInt64(0), statement.columnDouble(1));
    return ranks;
}

namespace {

// The edits (a letter put in, left out, changed, or two side by side swapped) that make one word
// the other, when at most `most` of them do; otherwise more than `most`.
int editsBetween(QStringView a, QStringView b, int most)
{
    // One edit changes the length by at most one, so a larger difference settles it without the
    // table.
    if (std::abs(int(a.size()) - int(b.size())) > most)
        return most + 1;
    const int n = int(a.size());
    const int m = int(b.size());
    // d[i][j] holds the edits between the first i letters of a and the first j letters of b.
    std::vector<std::vector<int>> d(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1)));
    for (int i = 0; i <= n; ++i)
        d[i][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        int rowBest = most + 1;
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours cost one edit instead of two: for form and from, d[3][3]
            // becomes d[1][1] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            rowBest = std::min(rowBest, d[i][j]);
        }
        // A swap reaches two rows up, but the row between is at most one higher than that, so once
        // a whole row is above most no later one gets back under it.
        if (rowBest > most)
            return most + 1;
    }
    return d[n][m];
}

} // namespace

std::vector<QString> SectionScan::wordsLike(const QString &word, std::size_t most, const Stopped &stopped,
                                            bool *held) const
{
    if (held)
        *held = false;
    constexpr int differences = 2;
    std::map<QString, qint64> counts; // the book's words as written, and how many sections hold each
    if (!m_db)
        return {};
    if (WordIndex::isCurrent(m_db)) {
        // Two edits change a length by at most two: for a word of 5 letters, those of 3 to 7 are
        // read.
        SqlStatement words(m_db, QStringLiteral("SELECT word, sections FROM tblMainWords WHERE length(word) BETWEEN ? AND ?"));
        words.bindAll({int(word.size()) - differences, int(word.size()) + differences});
        while (words.step() == SQLITE_ROW)
            counts.emplace(words.columnValue(0).toString(), words.columnInt64(1));
    } else if (const std::unique_ptr<WordTokenizer> asWritten = wordTokenizer(WordTokenizer::Forms::AsWritten)) {
        // Before the index is ready the words are gathered from the texts themselves: slower, the same.
        SqlStatement bodies(m_db, QStringLiteral("SELECT body FROM tblMain WHERE body IS NOT NULL"));
        // A stop is asked for once per text, and only in this branch; the words gathered until
        // then are still ranked.
        while (bodies.step() == SQLITE_ROW && !(stopped && stopped())) {
            // The set makes a word count once per section: three uses in one body add 1.
            std::set<QString> distinct;
            for (const WordTokenizer::Token &token : asWritten->tokens(PlainFold::folded(bodies.columnValue(0).toString())))
                distinct.insert(token.word);
            for (const QString &each : distinct)
                ++counts[each];
        }
    }
    struct Near
    {
        int edits;
        qint64 sections;
        QString word;
    };
    std::vector<Near> near;
    for (const auto &[candidate, sections] : counts) {
        if (held && candidate == word)
            *held = true;
        const int edits = editsBetween(word, candidate, differences);
        // Zero edits is the word itself, which is reported through held and not suggested.
        if (edits > 0 && edits <= differences)
            near.push_back({edits, sections, candidate});
    }
    std::sort(near.begin(), near.end(), [](const Near &a, const Near &b) {
        // The sections are crossed over so that larger counts sort first: 1 edit in 40 sections
        // comes before 1 edit in 7, and both before 2 edits in 900. The word settles ties, which
        // keeps the order fixed.
        return std::tie(a.edits, b.sections, a.word) < std::tie(b.edits, a.sections, b.word);
    });
    std::vector<QString> found;
    for (std::size_t i = 0; i < near.size() && i < most; ++i)
        found.push_back(near[i].word);
    return found;
}
