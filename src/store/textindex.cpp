#include "textindex.h"

#include "likepattern.h"
#include "sqlstatement.h"
#include "textfold.h"

#include <sqlite3.h>

#include <QStringList>

#include <functional>
#include <set>

namespace {

// At most this many trigrams go into one expression: any subset still admits every true match,
// and past a few dozen each extra one narrows almost nothing.
constexpr std::size_t trigramLimit = 48;

const char *const schema[] = {
    "CREATE VIRTUAL TABLE tblMainBodyIndex USING fts5(body, content='', detail=none, "
    "tokenize='trigram case_sensitive 1')",
    // Notes change, so this one keeps its (folded) text and a row can be taken out by its ID.
    "CREATE VIRTUAL TABLE tblMainNoteIndex USING fts5(note, detail=none, tokenize='trigram case_sensitive 1')",
    "CREATE TABLE tblMainIndexState (version INTEGER NOT NULL, inStep INTEGER NOT NULL)",
    "CREATE TRIGGER tblMainIndexInsert AFTER INSERT ON tblMain BEGIN UPDATE tblMainIndexState SET inStep = 0; END",
    "CREATE TRIGGER tblMainIndexDelete AFTER DELETE ON tblMain BEGIN UPDATE tblMainIndexState SET inStep = 0; END",
    "CREATE TRIGGER tblMainIndexUpdate AFTER UPDATE OF ID, body, note ON tblMain "
    "BEGIN UPDATE tblMainIndexState SET inStep = 0; END",
};

const char *const dropped[] = {
    "DROP TRIGGER IF EXISTS tblMainIndexInsert",
    "DROP TRIGGER IF EXISTS tblMainIndexDelete",
    "DROP TRIGGER IF EXISTS tblMainIndexUpdate",
    "DROP TABLE IF EXISTS tblMainBodyIndex",
    "DROP TABLE IF EXISTS tblMainNoteIndex",
    "DROP TABLE IF EXISTS tblMainIndexState",
};

// Plain B-tree indexes: SQLite keeps these in step by itself, whoever writes.
const char *const orderings[] = {
    "CREATE INDEX IF NOT EXISTS tblMainPage ON tblMain(page)",
    // Listing the sections in book order reads this instead of every text.
    "CREATE INDEX IF NOT EXISTS tblMainOrder ON tblMain(ID)",
};

bool hasOrderings(sqlite3 *db)
{
    SqlStatement statement(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                              "AND name IN ('tblMainPage', 'tblMainOrder')"));
    return statement.step() == SQLITE_ROW && statement.columnInt64(0) == 2;
}

StoreResult runAll(sqlite3 *db, const char *const *statements, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (StoreResult ran = execSql(db, statements[i]); !ran)
            return ran;
    }
    return {};
}

StoreResult markInStep(sqlite3 *db)
{
    SqlStatement statement(db, QStringLiteral("UPDATE tblMainIndexState SET version = ?, inStep = 1"));
    statement.bind(1, TextIndex::version);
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

StoreResult fill(sqlite3 *db)
{
    SqlStatement rows(db, QStringLiteral("SELECT ID, body, note FROM tblMain"));
    SqlStatement bodies(db, QStringLiteral("INSERT INTO tblMainBodyIndex (rowid, body) VALUES (?, ?)"));
    SqlStatement notes(db, QStringLiteral("INSERT INTO tblMainNoteIndex (rowid, note) VALUES (?, ?)"));
    int step;
    while ((step = rows.step()) == SQLITE_ROW) {
        const qint64 id = rows.columnInt64(0);
        if (StoreResult body = insertText(bodies, id, rows.columnValue(1)); !body)
            return body;
        if (StoreResult note = insertText(notes, id, rows.columnValue(2)); !note)
            return note;
    }
    if (step != SQLITE_DONE)
        return StoreResult::failure(rows.errorMessage());
    return {};
}

StoreResult inTransaction(sqlite3 *db, const std::function<StoreResult()> &work)
{
    if (StoreResult begun = execSql(db, "BEGIN IMMEDIATE"); !begun)
        return begun;
    StoreResult done = work();
    if (done)
        done = execSql(db, "COMMIT");
    if (!done && !sqlite3_get_autocommit(db))
        execSql(db, "ROLLBACK");
    return done;
}

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

} // namespace

StoreResult TextIndex::create(sqlite3 *db)
{
    return inTransaction(db, [db]() -> StoreResult {
        if (StoreResult made = runAll(db, schema, std::size(schema)); !made)
            return made;
        if (StoreResult made = runAll(db, orderings, std::size(orderings)); !made)
            return made;
        if (StoreResult state = execSql(db, "INSERT INTO tblMainIndexState (version, inStep) VALUES (0, 0)"); !state)
            return state;
        return markInStep(db);
    });
}

StoreResult TextIndex::ensure(sqlite3 *db)
{
    if (sqlite3_db_readonly(db, "main") != 0)
        return {};
    if (isCurrent(db) && hasOrderings(db))
        return {};
    return inTransaction(db, [db]() -> StoreResult {
        if (StoreResult made = runAll(db, orderings, std::size(orderings)); !made)
            return made;
        if (StoreResult cleared = runAll(db, dropped, std::size(dropped)); !cleared)
            return cleared;
        if (StoreResult made = runAll(db, schema, std::size(schema)); !made)
            return made;
        if (StoreResult state = execSql(db, "INSERT INTO tblMainIndexState (version, inStep) VALUES (0, 0)"); !state)
            return state;
        if (StoreResult filled = fill(db); !filled)
            return filled;
        return markInStep(db);
    });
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

void TextIndex::sectionsInserted(sqlite3 *db, const std::vector<BookSection> &sections, bool wasCurrent)
{
    // On any failure the triggers' mark stays, and the index is simply not used until rebuilt.
    if (!wasCurrent)
        return;
    SqlStatement bodies(db, QStringLiteral("INSERT INTO tblMainBodyIndex (rowid, body) VALUES (?, ?)"));
    SqlStatement notes(db, QStringLiteral("INSERT INTO tblMainNoteIndex (rowid, note) VALUES (?, ?)"));
    for (const BookSection &section : sections) {
        if (!insertText(bodies, section.id, section.body) || !insertText(notes, section.id, section.note))
            return;
    }
    markInStep(db);
}

void TextIndex::noteWritten(sqlite3 *db, qint64 id, const QVariant &note, bool wasCurrent)
{
    if (!wasCurrent)
        return;
    SqlStatement removed(db, QStringLiteral("DELETE FROM tblMainNoteIndex WHERE rowid = ?"));
    removed.bind(1, QVariant::fromValue(id));
    if (!removed.run())
        return;
    SqlStatement notes(db, QStringLiteral("INSERT INTO tblMainNoteIndex (rowid, note) VALUES (?, ?)"));
    if (!insertText(notes, id, note))
        return;
    markInStep(db);
}

std::vector<std::u16string> TextIndex::trigrams(const std::vector<std::u16string> &runs)
{
    std::set<std::u16string> seen;
    std::vector<std::u16string> found;
    for (const std::u16string &run : runs) {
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

SqlCondition inIndex(const char *table, const QString &expression)
{
    const QString name = QLatin1StringView(table);
    return {QStringLiteral("ID IN (SELECT rowid FROM %1 WHERE %1 MATCH ?)").arg(name), {expression}};
}

} // namespace

std::optional<SqlCondition> TextIndex::candidates(const Criteria &criteria)
{
    const std::optional<QString> expression = expressionFor(criteria);
    if (!expression)
        return std::nullopt;
    return inIndex(indexTable(criteria.field), *expression);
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
    double share = 1;
    for (const std::u16string &trigram : TextIndex::trigrams(pattern->literalRuns())) {
        lookup.reset();
        lookup.bind(1, QString::fromStdU16String(trigram));
        const double holding = lookup.step() == SQLITE_ROW ? double(lookup.columnInt64(0)) : 0;
        share = std::min(share, holding / sections);
        if (share == 0)
            break;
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
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = foldUnit(text[i].unicode());
    return result;
}
