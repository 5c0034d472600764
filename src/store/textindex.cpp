#include "textindex.h"

#include "bookobjects.h"
#include "likepattern.h"
#include "plainfold.h"
#include "sqlstatement.h"
#include "textfold.h"
#include "writetransaction.h"

#include <sqlite3.h>

#include <QStringList>

#include <limits>
#include <set>

namespace {

// At most this many trigrams go into one expression: any subset still admits every true match,
// and past a few dozen each extra one narrows almost nothing.
constexpr std::size_t trigramLimit = 48;

// builtTo before the first section of a build that starts over.
constexpr qint64 nothingBuilt = std::numeric_limits<qint64>::min();

// While a build fills the index, FTS5's own merging is off: it would now and then rewrite a whole
// level of the index inside one chunk (60-90 ms on the limit book). Each chunk instead ends with a
// merge of this much work (in FTS5's pages of about a kilobyte), and once the index is in step
// further chunks of the same size merge what is left (about 20 ms each on the limit book).
constexpr int mergeWorkPerChunk = 16;
// How long a chunk fills before its merge and commit: the whole chunk stays near 30 ms.
constexpr std::chrono::milliseconds fillShare{12};

const char *const textTables[] = {BookObjects::bodyIndex, BookObjects::noteIndex};

const char *const mergingByChunks[] = {
    "INSERT INTO tblMainBodyIndex (tblMainBodyIndex, rank) VALUES ('automerge', 0)",
    "INSERT INTO tblMainBodyIndex (tblMainBodyIndex, rank) VALUES ('crisismerge', 2000)",
    "INSERT INTO tblMainNoteIndex (tblMainNoteIndex, rank) VALUES ('automerge', 0)",
    "INSERT INTO tblMainNoteIndex (tblMainNoteIndex, rank) VALUES ('crisismerge', 2000)",
    "UPDATE tblMainIndexState SET merged = 0",
};

// FTS5's defaults, for the few writes an index takes once built (notes).
const char *const mergingByItself[] = {
    "INSERT INTO tblMainBodyIndex (tblMainBodyIndex, rank) VALUES ('automerge', 4)",
    "INSERT INTO tblMainBodyIndex (tblMainBodyIndex, rank) VALUES ('crisismerge', 16)",
    "INSERT INTO tblMainNoteIndex (tblMainNoteIndex, rank) VALUES ('automerge', 4)",
    "INSERT INTO tblMainNoteIndex (tblMainNoteIndex, rank) VALUES ('crisismerge', 16)",
    "UPDATE tblMainIndexState SET merged = 1",
};

const char *const textTablesDropped[] = {
    "DROP TABLE IF EXISTS tblMainBodyIndex",
    "DROP TABLE IF EXISTS tblMainNoteIndex",
};

// A write by anyone marks the index out of step and throws away the progress of a build, which may
// already have passed the section written.
const char *const stateAndTriggers[] = {
    BookObjects::indexState,
    BookObjects::indexInsertTrigger,
    BookObjects::indexDeleteTrigger,
    BookObjects::indexUpdateTrigger,
};

const char *const stateAndTriggersDropped[] = {
    "DROP TRIGGER IF EXISTS tblMainIndexInsert",
    "DROP TRIGGER IF EXISTS tblMainIndexDelete",
    "DROP TRIGGER IF EXISTS tblMainIndexUpdate",
    "DROP TABLE IF EXISTS tblMainIndexState",
};

// Plain B-tree indexes: SQLite keeps these in step by itself, whoever writes.
const char *const orderings[] = {BookObjects::pageOrdering, BookObjects::numeralsOrdering};

bool hasIndex(sqlite3 *db, const char *name)
{
    SqlStatement statement(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"));
    statement.bind(1, QString::fromLatin1(name));
    return statement.step() == SQLITE_ROW && statement.columnInt64(0) == 1;
}

bool hasOrderings(sqlite3 *db)
{
    return hasIndex(db, "tblMainPage") && hasIndex(db, "tblMainNumerals");
}

// One of the missing page and ID indexes: each reads the whole table, so each is a chunk of its own.
StoreResult addOneOrdering(sqlite3 *db)
{
    if (!hasIndex(db, "tblMainPage"))
        return execSql(db, orderings[0]);
    return execSql(db, orderings[1]);
}

StoreResult markInStep(sqlite3 *db)
{
    SqlStatement statement(db, QStringLiteral("UPDATE tblMainIndexState SET version = ?, inStep = 1, builtTo = NULL"));
    statement.bind(1, TextIndex::version);
    return statement.run();
}

StoreResult markBuiltTo(sqlite3 *db, qint64 id)
{
    SqlStatement statement(db, QStringLiteral("UPDATE tblMainIndexState SET builtTo = ?"));
    statement.bind(1, QVariant::fromValue(id));
    return statement.run();
}

StoreResult insertText(SqlStatement &insert, qint64 id, const QVariant &text)
{
    if (!text.isValid())
        return {}; // a Null text never matches, so it has no place in the index
    insert.reset();
    insert.bindAll({QVariant::fromValue(id), TextIndex::folded(text.toString())});
    return insert.run();
}

StoreResult replaceNote(sqlite3 *db, qint64 id, const QVariant &note)
{
    SqlStatement removed(db, QStringLiteral("DELETE FROM tblMainNoteIndex WHERE rowid = ?"));
    removed.bind(1, QVariant::fromValue(id));
    if (StoreResult gone = removed.run(); !gone)
        return gone;
    SqlStatement notes(db, QStringLiteral("INSERT INTO tblMainNoteIndex (rowid, note) VALUES (?, ?)"));
    return insertText(notes, id, note);
}

qint64 countOf(sqlite3 *db, const QString &sql, const QVariantList &parameters = {})
{
    SqlStatement count(db, sql);
    count.bindAll(parameters);
    return count.step() == SQLITE_ROW ? count.columnInt64(0) : 0;
}

struct StoredState
{
    bool present = false; // the state table and its row are there
    int version = 0;
    bool inStep = false;
    bool merged = false;
    std::optional<qint64> builtTo;

    bool complete() const { return present && version == TextIndex::version && inStep && merged; }
};

StoredState readState(sqlite3 *db)
{
    // A book without the state table (made before the index, or by another program) fails to prepare.
    SqlStatement statement(db, QStringLiteral("SELECT version, inStep, builtTo, merged FROM tblMainIndexState"));
    StoredState state;
    if (statement.isPrepared() && statement.step() == SQLITE_ROW) {
        state.present = true;
        state.version = int(statement.columnInt64(0));
        state.inStep = statement.columnInt64(1) == 1;
        const QVariant builtTo = statement.columnValue(2);
        if (builtTo.isValid())
            state.builtTo = builtTo.toLongLong();
        state.merged = statement.columnInt64(3) == 1;
    }
    return state;
}

// One bounded step of merging the index's segments; false when there was nothing left to merge.
StoreResult mergeStep(sqlite3 *db, bool &worked)
{
    worked = false;
    for (const char *table : {"tblMainBodyIndex", "tblMainNoteIndex"}) {
        const sqlite3_int64 before = sqlite3_total_changes64(db);
        SqlStatement merge(db, QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('merge', ?)").arg(QLatin1StringView(table)));
        merge.bind(1, mergeWorkPerChunk);
        if (StoreResult merged = merge.run(); !merged)
            return merged;
        // The engine's own sign of work done: two or more changes.
        worked = worked || sqlite3_total_changes64(db) - before >= 2;
    }
    return {};
}

// A new set of tables, state and triggers, with nothing in them yet.
StoreResult startAfresh(sqlite3 *db)
{
    if (StoreResult cleared = runAll(db, stateAndTriggersDropped); !cleared)
        return cleared;
    if (StoreResult cleared = runAll(db, textTablesDropped); !cleared)
        return cleared;
    if (StoreResult made = runAll(db, stateAndTriggers); !made)
        return made;
    if (StoreResult made = runAll(db, textTables); !made)
        return made;
    SqlStatement state(db, QStringLiteral("INSERT INTO tblMainIndexState (version, inStep, builtTo) VALUES (?, 0, ?)"));
    state.bindAll({TextIndex::version, QVariant::fromValue(nothingBuilt)});
    if (StoreResult made = state.run(); !made)
        return made;
    return runAll(db, mergingByChunks);
}

StoreResult recreateTextTables(sqlite3 *db)
{
    if (StoreResult cleared = runAll(db, textTablesDropped); !cleared)
        return cleared;
    if (StoreResult made = runAll(db, textTables); !made)
        return made;
    return runAll(db, mergingByChunks);
}

// The texts of the sections after `from`, in ID order, until the budget is spent; gives the last ID
// taken, or nothing when the end of the book was reached.
StoreResult fillFrom(sqlite3 *db, qint64 from, std::chrono::steady_clock::time_point deadline,
                     const std::atomic<bool> *cancelled, std::optional<qint64> &lastTaken)
{
    SqlStatement rows(db, QStringLiteral("SELECT ID, body, note FROM tblMain WHERE ID > ? ORDER BY ID"));
    rows.bind(1, QVariant::fromValue(from));
    SqlStatement bodies(db, QStringLiteral("INSERT INTO tblMainBodyIndex (rowid, body) VALUES (?, ?)"));
    SqlStatement notes(db, QStringLiteral("INSERT INTO tblMainNoteIndex (rowid, note) VALUES (?, ?)"));
    lastTaken.reset();
    int step;
    while ((step = rows.step()) == SQLITE_ROW) {
        const qint64 id = rows.columnInt64(0);
        if (StoreResult body = insertText(bodies, id, rows.columnValue(1)); !body)
            return body;
        if (StoreResult note = insertText(notes, id, rows.columnValue(2)); !note)
            return note;
        lastTaken = id;
        if (std::chrono::steady_clock::now() >= deadline || (cancelled && cancelled->load()))
            return {};
    }
    if (step != SQLITE_DONE)
        return StoreResult::failure(rows.errorMessage());
    lastTaken.reset();
    return {};
}

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

} // namespace

StoreResult TextIndex::create(sqlite3 *db)
{
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return begun;
    if (StoreResult made = startAfresh(db); !made)
        return made;
    // An empty index grows by whole transactions of sections (insertSections): FTS5 merges as it goes.
    if (StoreResult merging = runAll(db, mergingByItself); !merging)
        return merging;
    if (StoreResult made = runAll(db, orderings); !made)
        return made;
    if (StoreResult state = markInStep(db); !state)
        return state;
    return transaction.commit();
}

TextIndex::BuildProgress TextIndex::buildSome(sqlite3 *db, std::chrono::milliseconds budget,
                                              const std::atomic<bool> *cancelled)
{
    BuildProgress progress;
    if (sqlite3_db_readonly(db, "main") != 0) {
        progress.result = StoreResult::failure(QStringLiteral("the book cannot be written"));
        return progress;
    }
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun) {
        progress.result = begun;
        return progress;
    }
    const auto failed = [&](const StoreResult &result) {
        transaction.rollback();
        progress.result = result;
        return progress;
    };

    // A tool's build in one go lets FTS5 merge as it goes, as for any large write.
    const bool allAtOnce = budget >= std::chrono::minutes(1);
    StoredState stored = readState(db);
    const bool sameVersion = stored.present && stored.version == version;
    if (!hasOrderings(db)) {
        if (StoreResult made = addOneOrdering(db); !made)
            return failed(made);
    } else if (!(sameVersion && stored.inStep)) {
        if (!sameVersion) {
            if (StoreResult made = startAfresh(db); !made)
                return failed(made);
            stored.builtTo = nothingBuilt;
        } else if (!stored.builtTo) {
            // A write since the build began may have changed a section it had passed: start over.
            if (StoreResult made = recreateTextTables(db); !made)
                return failed(made);
            stored.builtTo = nothingBuilt;
        }
        if (allAtOnce) {
            if (StoreResult merging = runAll(db, mergingByItself); !merging)
                return failed(merging);
        }
        std::optional<qint64> lastTaken;
        const auto fillUntil = std::chrono::steady_clock::now() + (allAtOnce ? budget : std::min(budget, fillShare));
        if (StoreResult filled = fillFrom(db, *stored.builtTo, fillUntil, cancelled, lastTaken); !filled)
            return failed(filled);
        bool merged = false;
        if (StoreResult step = allAtOnce ? StoreResult() : mergeStep(db, merged); !step)
            return failed(step);
        if (StoreResult marked = lastTaken ? markBuiltTo(db, *lastTaken) : markInStep(db); !marked)
            return failed(marked);
        stored = readState(db);
    } else if (!stored.merged) {
        bool worked = false;
        if (StoreResult step = mergeStep(db, worked); !step)
            return failed(step);
        if (!worked) {
            if (StoreResult done = runAll(db, mergingByItself); !done)
                return failed(done);
        }
        stored = readState(db);
    }
    progress.inStep = sameVersion && stored.inStep;
    progress.finished = stored.complete() && hasOrderings(db);
    progress.total = countOf(db, QStringLiteral("SELECT count(*) FROM tblMain"));
    if (progress.inStep)
        progress.done = progress.total;
    else if (stored.builtTo && *stored.builtTo != nothingBuilt)
        progress.done = countOf(db, QStringLiteral("SELECT count(*) FROM tblMain WHERE ID <= ?"),
                                {QVariant::fromValue(*stored.builtTo)});
    progress.result = transaction.commit();
    if (!progress.result) {
        progress.finished = false;
        progress.inStep = false;
    }
    return progress;
}

StoreResult TextIndex::ensure(sqlite3 *db)
{
    if (sqlite3_db_readonly(db, "main") != 0)
        return {};
    for (;;) {
        const BuildProgress progress = buildSome(db, std::chrono::hours(24));
        if (!progress.result || progress.finished)
            return progress.result;
    }
}

bool TextIndex::needsBuilding(sqlite3 *db)
{
    return !readState(db).complete() || !hasOrderings(db);
}

bool TextIndex::isCurrent(sqlite3 *db)
{
    // A book without the state table fails to prepare here, which reads as "not in step".
    SqlStatement statement(db, QStringLiteral("SELECT inStep FROM tblMainIndexState WHERE version = ?"));
    if (!statement.isPrepared())
        return false;
    statement.bind(1, version);
    return statement.step() == SQLITE_ROW && statement.columnInt64(0) == 1;
}

TextIndex::State TextIndex::state(sqlite3 *db)
{
    const StoredState stored = readState(db);
    State state;
    if (stored.present && stored.version == version) {
        state.current = stored.inStep;
        if (!stored.inStep)
            state.builtTo = stored.builtTo;
    }
    return state;
}

void TextIndex::sectionsInserted(sqlite3 *db, const std::vector<BookSection> &sections, const State &before)
{
    // On any failure the triggers' mark stays: the index is not used, and a build starts over.
    if (!before.current && !before.builtTo)
        return;
    SqlStatement bodies(db, QStringLiteral("INSERT INTO tblMainBodyIndex (rowid, body) VALUES (?, ?)"));
    SqlStatement notes(db, QStringLiteral("INSERT INTO tblMainNoteIndex (rowid, note) VALUES (?, ?)"));
    for (const BookSection &section : sections) {
        if (!before.current && section.id > *before.builtTo)
            continue; // the build reads it when it gets there
        if (!insertText(bodies, section.id, section.body) || !insertText(notes, section.id, section.note))
            return;
    }
    before.current ? markInStep(db) : markBuiltTo(db, *before.builtTo);
}

void TextIndex::noteWritten(sqlite3 *db, qint64 id, const QVariant &note, const State &before)
{
    if (!before.current && !before.builtTo)
        return;
    const bool passed = before.current || id <= *before.builtTo;
    if (passed && !replaceNote(db, id, note))
        return;
    before.current ? markInStep(db) : markBuiltTo(db, *before.builtTo);
}

std::vector<std::u16string> TextIndex::trigrams(const std::vector<std::u16string> &runs)
{
    std::set<std::u16string> seen;
    std::vector<std::u16string> found;
    for (const std::u16string &folded : runs) {
        // The index holds its texts folded the forgiving way; any match of the run is folded so too.
        const std::u16string run = PlainFold::folded(QStringView(folded)).toStdU16String();
        // A surrogate half or a NUL would not come out of the engine's UTF-8 the way it went in.
        bool usable = run.size() >= 3;
        for (char16_t unit : run)
            usable = usable && unit != 0 && !isSurrogate(unit);
        if (!usable)
            continue;
        for (std::size_t i = 0; i + 3 <= run.size() && found.size() < trigramLimit; ++i) {
            std::u16string trigram = run.substr(i, 3);
            if (seen.insert(trigram).second)
                found.push_back(std::move(trigram));
        }
    }
    return found;
}

std::optional<QString> TextIndex::matchExpression(const std::vector<std::u16string> &runs)
{
    QString expression;
    for (const std::u16string &trigram : trigrams(runs)) {
        QString quoted = QString::fromStdU16String(trigram);
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (!expression.isEmpty())
            expression += QLatin1String(" AND ");
        expression += QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    if (expression.isEmpty())
        return std::nullopt;
    return expression;
}

namespace {

const char *indexTable(BookField field)
{
    if (field == BookField::Body)
        return "tblMainBodyIndex";
    if (field == BookField::Note)
        return "tblMainNoteIndex";
    return nullptr;
}

std::optional<QString> expressionFor(const Criteria &criteria)
{
    if (criteria.comparison != Criteria::Comparison::Like || !criteria.operand.isValid()
        || !indexTable(criteria.field))
        return std::nullopt;
    const std::optional<LikePattern> pattern = LikePattern::compile(criteria.operand.toString());
    if (!pattern)
        return std::nullopt;
    return TextIndex::matchExpression(pattern->literalRuns());
}

QString rowidsMatching(const char *table)
{
    return QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?").arg(QLatin1StringView(table));
}

SqlCondition inIndex(const char *table, const QString &expression)
{
    return {QStringLiteral("ID IN (%1)").arg(rowidsMatching(table)), {expression}};
}

} // namespace

std::optional<SqlCondition> TextIndex::candidates(const Criteria &criteria)
{
    const std::optional<QString> expression = expressionFor(criteria);
    if (!expression)
        return std::nullopt;
    return inIndex(indexTable(criteria.field), *expression);
}

std::optional<SqlCondition> TextIndex::candidateRowids(const Criteria &criteria)
{
    const std::optional<QString> expression = expressionFor(criteria);
    if (!expression)
        return std::nullopt;
    return SqlCondition{rowidsMatching(indexTable(criteria.field)) + QLatin1String(" ORDER BY rowid"),
                        {*expression}};
}

std::optional<SqlCondition> TextIndex::candidates(const Query &query)
{
    // AND binds before OR: the query is an OR of AND groups. A group is narrowed by any one of its
    // terms the index can serve; a group with none could take any section, and so could the query.
    QStringList groups;
    QStringList group;
    bool groupServed = false;
    for (std::size_t i = 0; i < query.terms.size(); ++i) {
        const Query::Term &term = query.terms[i];
        if (i > 0 && term.connector == Query::Connector::Or) {
            if (!groupServed)
                return std::nullopt;
            groups << QLatin1Char('(') + group.join(QLatin1String(" AND ")) + QLatin1Char(')');
            group.clear();
            groupServed = false;
        }
        if (term.criteria.comparison == Criteria::Comparison::Like && term.criteria.field != BookField::Body)
            return std::nullopt; // one index table per expression
        if (const std::optional<QString> expression = expressionFor(term.criteria)) {
            group << QLatin1Char('(') + *expression + QLatin1Char(')');
            groupServed = true;
        }
    }
    if (!groupServed)
        return std::nullopt;
    groups << QLatin1Char('(') + group.join(QLatin1String(" AND ")) + QLatin1Char(')');
    return inIndex("tblMainBodyIndex", groups.join(QLatin1String(" OR ")));
}

void TextIndex::attachVocabulary(sqlite3 *db)
{
    // In the connection's temporary schema: nothing is written to the book file.
    execSql(db, "CREATE VIRTUAL TABLE IF NOT EXISTS temp.tblMainBodyVocabulary "
                "USING fts5vocab(main, tblMainBodyIndex, row)");
    execSql(db, "CREATE VIRTUAL TABLE IF NOT EXISTS temp.tblMainNoteVocabulary "
                "USING fts5vocab(main, tblMainNoteIndex, row)");
}

namespace {

// The share of the sections that hold every trigram of the criterion: at most that of its rarest.
double termShare(sqlite3 *db, const Criteria &criteria, double sections)
{
    if (criteria.comparison != Criteria::Comparison::Like || !criteria.operand.isValid()
        || !indexTable(criteria.field) || sections <= 0)
        return 1;
    const std::optional<LikePattern> pattern = LikePattern::compile(criteria.operand.toString());
    if (!pattern)
        return 1;
    const QString vocabulary = criteria.field == BookField::Body ? QStringLiteral("tblMainBodyVocabulary")
                                                                 : QStringLiteral("tblMainNoteVocabulary");
    SqlStatement lookup(db, QStringLiteral("SELECT doc FROM temp.%1 WHERE term = ?").arg(vocabulary));
    if (!lookup.isPrepared())
        return 0; // no estimate to be had: let the index decide as it always may
    const std::vector<std::u16string> trigrams = TextIndex::trigrams(pattern->literalRuns());
    double share = 1;
    for (const std::u16string &trigram : trigrams) {
        lookup.reset();
        lookup.bind(1, QString::fromStdU16String(trigram));
        const double holding = lookup.step() == SQLITE_ROW ? double(lookup.columnInt64(0)) : 0;
        share = std::min(share, holding / sections);
        if (share == 0)
            break;
    }
    // Common trigrams may still meet in few sections, or in none (a word found nowhere): the index
    // counts the sections that hold them all far faster than a scan reads every text.
    if (share >= TextIndex::scanShare && trigrams.size() > 1) {
        SqlStatement holdingAll(db, QStringLiteral("SELECT count(*) FROM %1 WHERE %1 MATCH ?")
                                        .arg(QLatin1StringView(indexTable(criteria.field))));
        holdingAll.bind(1, *TextIndex::matchExpression(pattern->literalRuns()));
        if (holdingAll.step() == SQLITE_ROW)
            share = double(holdingAll.columnInt64(0)) / sections;
    }
    return share;
}

} // namespace

double TextIndex::candidateShare(sqlite3 *db, const Query &query)
{
    if (query.isEmpty())
        return 1;
    SqlStatement count(db, QStringLiteral("SELECT count(*) FROM tblMain"));
    const double sections = count.step() == SQLITE_ROW ? double(count.columnInt64(0)) : 0;
    double total = 0;
    double group = 1;
    for (std::size_t i = 0; i < query.terms.size(); ++i) {
        const Query::Term &term = query.terms[i];
        if (i > 0 && term.connector == Query::Connector::Or) {
            total += group;
            group = 1;
        }
        group = std::min(group, termShare(db, term.criteria, sections));
    }
    return std::min(1.0, total + group);
}

QString TextIndex::folded(QStringView text)
{
    return PlainFold::folded(text);
}
