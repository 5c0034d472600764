/*
 * Keeps a full-text index of the folded bodies in tblMain, and beside it a list of the distinct
 * words with the number of sections that hold each. A single state row (version, in step, built
 * to) decides what happens next: a build reads it inside its write transaction, makes the tables
 * anew or goes on from the recorded ID, fills in ID order and writes the new place in the same
 * commit. Inserts into an index in step are carried along by the same code that fills it. Searches
 * get an SQL condition that narrows tblMain to the matching sections.
 */
#include "wordindex.h"

#include "bookobjects.h"
#include "plainfold.h"
#include "sqlstatement.h"
#include "wordtokenizer.h"
#include "writetransaction.h"

#include <sqlite3.h>

#include <limits>
#include <set>

namespace {

// The place of a build that has passed no section yet: low enough that "ID > ?" takes in negative
// IDs too. An empty place means something else, that a build's progress was thrown away.
constexpr qint64 nothingBuilt = std::numeric_limits<qint64>::min();

const char *const tables[] = {BookObjects::wordIndex, BookObjects::wordList};

const char *const tablesDropped[] = {
    "DROP TABLE IF EXISTS tblMainWordIndex",
    "DROP TABLE IF EXISTS tblMainWords",
};

// A write to a body by anyone marks the index out of step and throws away a build's progress.
const char *const stateAndTriggers[] = {
    BookObjects::wordIndexState,
    BookObjects::wordIndexInsertTrigger,
    BookObjects::wordIndexDeleteTrigger,
    BookObjects::wordIndexUpdateTrigger,
};

// The triggers go by name, since dropping the state table alone would leave them on tblMain,
// marking a table that is gone.
const char *const stateAndTriggersDropped[] = {
    "DROP TRIGGER IF EXISTS tblMainWordIndexInsert",
    "DROP TRIGGER IF EXISTS tblMainWordIndexDelete",
    "DROP TRIGGER IF EXISTS tblMainWordIndexUpdate",
    "DROP TABLE IF EXISTS tblMainWordIndexState",
};

struct Stored
{
    bool present = false;
    int version = 0;
    bool inStep = false;
    // Empty both when the index is in step and when a write has thrown the progress away; inStep
    // tells the two apart.
    std::optional<qint64> builtTo;
};

// A missing table or row gives the defaults, with present false, which buildSome answers by
// starting afresh.
Stored readState(sqlite3 *db)
{
    SqlStatement statement(db, QStringLiteral("SELECT version, inStep, builtTo FROM tblMainWordIndexState"));
    Stored stored;
    if (statement.isPrepared() && statement.step() == SQLITE_ROW) {
        stored.present = true;
        stored.version = int(statement.columnInt64(0));
        stored.inStep = statement.columnInt64(1) == 1;
        if (const QVariant builtTo = statement.columnValue(2); builtTo.isValid())
            stored.builtTo = builtTo.toLongLong();
    }
    return stored;
}

// Remakes everything, triggers included, for a book with no state or one of another version. Needs
// the caller's transaction, so that a failure halfway can be undone as a whole.
StoreResult startAfresh(sqlite3 *db)
{
    if (StoreResult cleared = runAll(db, stateAndTriggersDropped); !cleared)
        return cleared;
    if (StoreResult cleared = runAll(db, tablesDropped); !cleared)
        return cleared;
    if (StoreResult made = runAll(db, stateAndTriggers); !made)
        return made;
    if (StoreResult made = runAll(db, tables); !made)
        return made;
    SqlStatement state(db, QStringLiteral("INSERT INTO tblMainWordIndexState (version, inStep, builtTo) VALUES (?, 0, ?)"));
    state.bindAll({WordIndex::version, QVariant::fromValue(nothingBuilt)});
    return state.run();
}

// Empties the index but keeps the state row and triggers. Refilling over the old rows would not
// do, because the word counts only go up: a word in 3 sections would end at 6.
StoreResult restartTables(sqlite3 *db)
{
    if (StoreResult cleared = runAll(db, tablesDropped); !cleared)
        return cleared;
    return runAll(db, tables);
}

// An ID records the place of an unfinished build; no ID means the end was reached and puts the
// index in step.
StoreResult markBuiltTo(sqlite3 *db, const std::optional<qint64> &id)
{
    if (!id) {
        SqlStatement done(db, QStringLiteral("UPDATE tblMainWordIndexState SET version = ?, inStep = 1, builtTo = NULL"));
        done.bind(1, WordIndex::version);
        return done.run();
    }
    SqlStatement statement(db, QStringLiteral("UPDATE tblMainWordIndexState SET builtTo = ?"));
    statement.bind(1, QVariant::fromValue(*id));
    return statement.run();
}

qint64 countOf(sqlite3 *db, const char *sql)
{
    SqlStatement count(db, QString::fromLatin1(sql));
    return count.step() == SQLITE_ROW ? count.columnInt64(0) : 0;
}

// Puts one section's words in the index and its distinct words in the word list.
class Adding
{
public:
    explicit Adding(sqlite3 *db)
        : m_asWritten(WordTokenizer::on(db, WordTokenizer::Forms::AsWritten)),
          m_insert(db, QStringLiteral("INSERT INTO tblMainWordIndex (rowid, body) VALUES (?, ?)")),
          m_word(db, QStringLiteral("INSERT INTO tblMainWords (word, sections) VALUES (?, 1) "
                                    "ON CONFLICT(word) DO UPDATE SET sections = sections + 1"))
    {
    }

    // Must be called once per section, as every call raises the counts of its words. The index and
    // the word list are both fed the same folded text.
    StoreResult add(qint64 id, const QVariant &body)
    {
        if (!m_asWritten)
            return StoreResult::failure(QStringLiteral("the engine has no word tokenizer"));
        if (!body.isValid())
            return {}; // a Null body holds no words
        const QString folded = PlainFold::folded(body.toString());
        m_insert.reset();
        m_insert.bindAll({QVariant::fromValue(id), folded});
        if (StoreResult put = m_insert.run(); !put)
            return put;
        // A set, because the list counts sections and not occurrences: a body with "the" twice
        // adds 1 to it.
        std::set<QString> distinct;
        for (const WordTokenizer::Token &token : m_asWritten->tokens(folded))
            distinct.insert(token.word);
        for (const QString &each : distinct) {
            m_word.reset();
            m_word.bind(1, each);
            if (StoreResult put = m_word.run(); !put)
                return put;
        }
        return {};
    }

private:
    std::unique_ptr<WordTokenizer> m_asWritten;
    SqlStatement m_insert;
    SqlStatement m_word;
};

// The sections after `from` until the deadline; `lastTaken` is empty when the end was reached.
StoreResult fillFrom(sqlite3 *db, qint64 from, std::chrono::steady_clock::time_point deadline,
                     const std::atomic<bool> *cancelled, std::optional<qint64> &lastTaken, qint64 &taken)
{
    // The order by ID is what lets one number stand for the progress: everything up to the last ID
    // taken is in the index.
    SqlStatement rows(db, QStringLiteral("SELECT ID, body FROM tblMain WHERE ID > ? AND body IS NOT NULL ORDER BY ID"));
    rows.bind(1, QVariant::fromValue(from));
    Adding adding(db);
    lastTaken.reset();
    int step;
    while ((step = rows.step()) == SQLITE_ROW) {
        const qint64 id = rows.columnInt64(0);
        if (StoreResult added = adding.add(id, rows.columnValue(1)); !added)
            return added;
        lastTaken = id;
        ++taken;
        // Looked at only after a section is in, so even a spent budget moves the build on by one.
        // If that section was the last, the place is still recorded, and the next chunk finds no
        // rows and marks the index in step.
        if (std::chrono::steady_clock::now() >= deadline || (cancelled && cancelled->load()))
            return {};
    }
    // An error or an interrupt ends the loop too, and must not pass for the end of the book, or a
    // partial index would be marked in step.
    if (step != SQLITE_DONE)
        return StoreResult::failure(rows.errorMessage());
    lastTaken.reset();
    return {};
}

} // namespace

bool WordIndex::isCurrent(sqlite3 *db)
{
    const Stored stored = readState(db);
    return stored.present && stored.version == version && stored.inStep;
}

bool WordIndex::needsBuilding(sqlite3 *db)
{
    return !isCurrent(db);
}

TextIndex::BuildProgress WordIndex::buildSome(sqlite3 *db, std::chrono::milliseconds budget,
                                              const std::atomic<bool> *cancelled)
{
    TextIndex::BuildProgress progress;
    if (sqlite3_db_readonly(db, "main") != 0) {
        progress.result = StoreResult::failure(QStringLiteral("the book cannot be written"));
        return progress;
    }
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun) {
        progress.result = begun;
        return progress;
    }
    // Undoes the whole chunk, dropped tables included, so the place recorded by the chunk before
    // still holds.
    const auto failed = [&](const StoreResult &result) {
        transaction.rollback();
        progress.result = result;
        return progress;
    };
    // Read inside the transaction, so no other writer can change the state between this look and
    // the writes that rest on it.
    Stored stored = readState(db);
    if (stored.present && stored.version == version && stored.inStep) {
        progress.inStep = progress.finished = true;
        transaction.rollback();
        return progress;
    }
    if (!stored.present || stored.version != version) {
        if (StoreResult made = startAfresh(db); !made)
            return failed(made);
        stored.builtTo = nothingBuilt;
    } else if (!stored.builtTo) {
        // A body written since the build began: start over, the words' counts with it.
        if (StoreResult made = restartTables(db); !made)
            return failed(made);
        // The row itself still holds Null here; markBuiltTo below writes the new place.
        stored.builtTo = nothingBuilt;
    }
    std::optional<qint64> lastTaken;
    qint64 taken = 0;
    // The budget starts here, so remaking the tables does not count against it.
    if (StoreResult filled = fillFrom(db, *stored.builtTo, std::chrono::steady_clock::now() + budget, cancelled,
                                      lastTaken, taken);
        !filled)
        return failed(filled);
    if (StoreResult marked = markBuiltTo(db, lastTaken); !marked)
        return failed(marked);
    if (StoreResult committed = transaction.commit(); !committed) {
        progress.result = committed;
        return progress;
    }
    progress.inStep = progress.finished = !lastTaken.has_value();
    progress.total = countOf(db, "SELECT count(*) FROM tblMain");
    // Sections with a Null body are in the total but not in the index. With 10 sections, 2 of them
    // Null, this climbs to 8 and the last chunk reports 10.
    progress.done = lastTaken ? countOf(db, "SELECT count(*) FROM tblMainWordIndex_docsize") : progress.total;
    return progress;
}

// With withinSlice the caller's statement must already have used ?1 and ?2 before this condition:
// a bare ? takes the number after the highest seen so far, here 3, and would otherwise clash with
// the slice's bounds.
SqlCondition WordIndex::candidates(const WordQuery &query, bool withinSlice)
{
    const QString bounds = withinSlice ? QStringLiteral(" AND rowid BETWEEN ?1 AND ?2") : QString();
    return {QStringLiteral("ID IN (SELECT rowid FROM tblMainWordIndex WHERE tblMainWordIndex MATCH ?%1)").arg(bounds),
            {query.matchExpression()}};
}

StoreResult WordIndex::create(sqlite3 *db)
{
    WriteTransaction transaction(db);
    if (StoreResult begun = transaction.begin(); !begun)
        return begun;
    if (StoreResult made = startAfresh(db); !made)
        return made;
    // Marked in step without reading any body, which holds only while tblMain has none.
    if (StoreResult marked = markBuiltTo(db, std::nullopt); !marked)
        return marked;
    return transaction.commit();
}

// Belongs in the transaction of the insert, after it, with wasCurrent read before it, since the
// insert's triggers have cleared the mark by now.
void WordIndex::sectionsInserted(sqlite3 *db, const std::vector<BookSection> &sections, bool wasCurrent)
{
    // On any failure the triggers' mark stays: the index is not used, and a build starts over.
    if (!wasCurrent)
        return;
    Adding adding(db);
    for (const BookSection &section : sections) {
        if (!adding.add(section.id, section.body))
            return;
    }
    // Last, once every section is in, as this puts back the mark the triggers took away.
    markBuiltTo(db, std::nullopt);
}
