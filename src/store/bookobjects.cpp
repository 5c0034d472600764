/*
 * Decides whether a book's schema holds anything that could change the reader's notes behind a
 * write, and words the messages for a book that does. inspect() walks sqlite_master and sorts each
 * entry by name: one that bears a name from `objects` must have the listed type and form, and a
 * trigger or view with another name must not mention a listed one. What fails becomes a phrase in
 * Inspection::found. The message functions below take those phrases and join them with listed().
 */
#include "bookobjects.h"

#include "bookschema.h"
#include "sqlstatement.h"

#include <QDir>
#include <QRegularExpression>

#include <sqlite3.h>


namespace BookObjects {

namespace {

// A name may have several rows, one for each form that is accepted, and isOwnForm() passes a match
// with any of them. Rows that share a name must share their type too, since inspect() takes the
// expected type from the first. A null SQL accepts whatever form the schema shows. An object
// missing here is judged as the book's own, so a new trigger on tblMain without a row would make
// its book read-only.
constexpr Object objects[] = {
    {"table", "tblMain", nullptr},
    {"table", "tblMainBodyIndex", bodyIndex},
    {"table", "tblMainBodyIndex_data", nullptr},
    {"table", "tblMainBodyIndex_idx", nullptr},
    {"table", "tblMainBodyIndex_docsize", nullptr},
    {"table", "tblMainBodyIndex_config", nullptr},
    {"table", "tblMainNoteIndex", noteIndex},
    {"table", "tblMainNoteIndex_data", nullptr},
    {"table", "tblMainNoteIndex_idx", nullptr},
    {"table", "tblMainNoteIndex_content", nullptr},
    {"table", "tblMainNoteIndex_docsize", nullptr},
    {"table", "tblMainNoteIndex_config", nullptr},
    {"table", "tblMainIndexState", indexState},
    {"table", "tblMainIndexState", "CREATE TABLE tblMainIndexState (version INTEGER NOT NULL, inStep INTEGER NOT NULL)"},
    {"trigger", "tblMainIndexInsert", indexInsertTrigger},
    {"trigger", "tblMainIndexInsert",
     "CREATE TRIGGER tblMainIndexInsert AFTER INSERT ON tblMain BEGIN UPDATE tblMainIndexState SET inStep = 0; END"},
    {"trigger", "tblMainIndexDelete", indexDeleteTrigger},
    {"trigger", "tblMainIndexDelete",
     "CREATE TRIGGER tblMainIndexDelete AFTER DELETE ON tblMain BEGIN UPDATE tblMainIndexState SET inStep = 0; END"},
    {"trigger", "tblMainIndexUpdate", indexUpdateTrigger},
    {"trigger", "tblMainIndexUpdate",
     "CREATE TRIGGER tblMainIndexUpdate AFTER UPDATE OF ID, body, note ON tblMain "
     "BEGIN UPDATE tblMainIndexState SET inStep = 0; END"},
    {"table", "tblMainWordIndex", wordIndex},
    {"table", "tblMainWordIndex_data", nullptr},
    {"table", "tblMainWordIndex_idx", nullptr},
    {"table", "tblMainWordIndex_docsize", nullptr},
    {"table", "tblMainWordIndex_config", nullptr},
    {"table", "tblMainWords", wordList},
    {"table", "tblMainWordIndexState", wordIndexState},
    {"trigger", "tblMainWordIndexInsert", wordIndexInsertTrigger},
    {"trigger", "tblMainWordIndexDelete", wordIndexDeleteTrigger},
    {"trigger", "tblMainWordIndexUpdate", wordIndexUpdateTrigger},
    {"index", "tblMainPage", pageOrdering},
    {"index", "tblMainNumerals", numeralsOrdering},
    {"table", "tblMainHighlight", highlightTable},
    {"table", "tblMainHighlightPiece", highlightPieceTable},
    {"index", "tblMainHighlightPlace", highlightPlaceIndex},
    // Books made before tblMainNumerals have this one instead.
    {"index", "tblMainOrder", "CREATE INDEX tblMainOrder ON tblMain(ID)"},
    {"table", "tblNoteVersions", noteVersions},
    {"index", "tblNoteVersionsNote", noteVersionsOrdering},
    {"table", "tblBookFacts", bookFacts},
};

// As the engine keeps it: one space between words, and no "IF NOT EXISTS", which it drops.
QString normalized(const QString &sql)
{
    // Turns "CREATE TABLE IF NOT EXISTS tblBookFacts (" into "CREATE TABLE tblBookFacts (". The
    // pattern expects single spaces, so simplified() has to run first.
    static const QRegularExpression ifNotExists(QStringLiteral("^(CREATE (?:UNIQUE |VIRTUAL )?\\w+) IF NOT EXISTS "),
                                                QRegularExpression::CaseInsensitiveOption);
    QString text = sql.simplified();
    text.replace(ifNotExists, QStringLiteral("\\1 "));
    return text;
}

bool isNameCharacter(QChar c)
{
    // SQLite allows these characters in a name without quotes. Since "$" is among them,
    // "tblMain$old" is one word and does not match tblMain.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// Every run of name characters in the SQL, quoted or not: the engine takes a name in quotes of any
// kind (even a string's), and a name cannot be put together from pieces, so this finds every name the
// SQL can reach.
QStringList wordsOf(const QString &sql)
{
    QStringList words;
    qsizetype start = -1;
    // Runs one step past the end so that a word touching it is closed too. In "ON tblMain" (size
    // 10) the second word starts at 3 and is cut at i = 10, as mid(3, 7).
    for (qsizetype i = 0; i <= sql.size(); ++i) {
        const bool inWord = i < sql.size() && isNameCharacter(sql.at(i));
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            words << sql.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

const Object *ownNamed(const QString &name)
{
    // SQLite compares names without regard to case, so "TBLMAIN" has to be found as well. Gives
    // the first row of that name.
    for (const Object &object : objects) {
        if (name.compare(QLatin1StringView(object.name), Qt::CaseInsensitive) == 0)
            return &object;
    }
    return nullptr;
}

bool isOwnForm(const QString &name, const QString &type, const QString &sql)
{
    const QString stored = normalized(sql);
    for (const Object &object : objects) {
        if (name.compare(QLatin1StringView(object.name), Qt::CaseInsensitive) != 0 || type != QLatin1StringView(object.type))
            continue;
        // Both sides are normalized, so spacing and "IF NOT EXISTS" make no difference, but any
        // other change does, letter case included. A tblMainIndexState with just the version and
        // inStep columns fails its first row and passes by its second.
        if (!object.sql || stored == normalized(QString::fromLatin1(object.sql)))
            return true;
    }
    return false;
}

bool mentionsOwn(const QString &sql)
{
    // Words in comments and string literals count as well. A trigger that merely names tblMain in
    // a comment is therefore reported, which errs on the side of reading only.
    for (const QString &word : wordsOf(sql)) {
        if (ownNamed(word))
            return true;
    }
    return false;
}

QString listed(const QStringList &items)
{
    // Needs at least one item, as it takes the last of the list. One item is given alone, two as
    // "a and b", and six as "a, b, c, d and 2 more".
    constexpr qsizetype shownAtMost = 4;
    QStringList shown = items.mid(0, shownAtMost);
    if (items.size() > shownAtMost)
        shown << QStringLiteral("%1 more").arg(items.size() - shownAtMost);
    if (shown.size() == 1)
        return shown.front();
    return shown.mid(0, shown.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ") + shown.back();
}

// The one thing a table's own definition can do to the reader's notes: a conflict on a UNIQUE field
// resolved by REPLACE deletes the other section when a note is written.
bool replacesOnConflict(const QString &sql)
{
    // Looks for the bare word, so a column or function called replace in the table's definition
    // counts too.
    for (const QString &word : wordsOf(sql)) {
        if (word.compare(QLatin1String("REPLACE"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

std::span<const Object> all()
{
    return objects;
}

Inspection inspect(sqlite3 *db)
{
    Inspection inspection;
    // Covers the book file's own schema, not temporary objects of the connection. The fixed order
    // makes the phrases, and which of them listed() cuts off, the same for the same book.
    SqlStatement schema(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master ORDER BY rowid"));
    int step;
    while ((step = schema.step()) == SQLITE_ROW) {
        const QString type = schema.columnValue(0).toString();
        const QString name = schema.columnValue(1).toString();
        const QString table = schema.columnValue(2).toString();
        const QString sql = schema.columnValue(3).toString();
        // SQLite keeps the "sqlite_" prefix for itself, for instance for the automatic index of a
        // UNIQUE field. Only tables and indexes are passed over; a trigger or view with such a
        // name is still examined.
        const bool ofTheEngine = name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
                                 && (type == QLatin1String("table") || type == QLatin1String("index"));
        if (ofTheEngine)
            continue;
        if (const Object *own = ownNamed(name)) {
            // tblMain is settled here whatever its SQL, so it never reaches the comparison of
            // forms below.
            if (name.compare(QLatin1StringView(BookSchema::tableName), Qt::CaseInsensitive) == 0) {
                // A view in its place is no book at all, and the opening says so by itself.
                if (type == QLatin1String("table") && replacesOnConflict(sql))
                    inspection.found << QStringLiteral("a table %1 that deletes a section when a note written in "
                                                       "another one is the same (ON CONFLICT REPLACE)")
                                            .arg(name);
                continue;
            }
            // The type is tested before the form, because isOwnForm() would refuse a wrong type as
            // well and the message would then be less exact. A view called tblMainPage is reported
            // as standing in the place of Lumivane's own index.
            if (type != QLatin1StringView(own->type))
                inspection.found << QStringLiteral("the %1 %2, in the place of Lumivane's own %3 of that name")
                                        .arg(type, name, QLatin1StringView(own->type));
            else if (!isOwnForm(name, type, sql))
                inspection.found << QStringLiteral("the %1 %2 in a form Lumivane does not make it in").arg(type, name);
            continue;
        }
        if (type != QLatin1String("trigger") && type != QLatin1String("view"))
            continue; // a table or an index of the book's own cannot reach ours
        // For a trigger `table` is the table it fires on; for a view it is the view's own name, so
        // there the SQL decides. A trigger that stays among the book's other tables is let
        // through.
        if (!ownNamed(table) && !mentionsOwn(sql))
            continue;
        if (type == QLatin1String("trigger"))
            inspection.found << QStringLiteral("the trigger %1 on %2").arg(name, table);
        else
            inspection.found << QStringLiteral("the view %1").arg(name);
    }
    // Phrases found before the error are kept. isClean() is false either way, so a schema read
    // only in part does not pass as clean.
    if (step != SQLITE_DONE)
        inspection.error = schema.errorMessage();
    return inspection;
}

QString readOnlyMessage(const QString &path, const QStringList &found)
{
    // One arg() call fills both places, so a "%2" inside the path is not mistaken for a place to
    // fill.
    return QStringLiteral("The book %1 holds %2, which Lumivane did not put there and which could change or delete "
                          "your notes when you write one. Lumivane has opened it for reading only: you can read and "
                          "search it, but no note can be written in it.\r\n\r\n")
               .arg(QDir::toNativeSeparators(path), listed(found))
           + cleanBook(path);
}

QString cleanBook(const QString &path)
{
    // The quotes round the path keep a name with spaces one argument on the command line.
    return QStringLiteral("To get a clean book with all its notes, write it out and make it again:\r\n"
                          "    makebook --to-text \"%1\" out.txt\r\n"
                          "    makebook out.txt NEW.mdb\r\n"
                          "    lumivane NEW.mdb")
        .arg(QDir::toNativeSeparators(path));
}

QString readOnlyCause(const QStringList &found)
{
    // Begins in lower case and has no full stop, to fit after the colon of a message such as the
    // one in BookNotes::writeAll(), which adds its own stop.
    return QStringLiteral("the book is open for reading only, since it holds %1, which Lumivane did not put there")
        .arg(listed(found));
}

} // namespace BookObjects
