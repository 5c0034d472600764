/*
 * Reads a book file with plain SQLite calls and turns what it finds into text or maps that tests
 * can compare. Each SQLite probe opens its own read-only connection, runs its queries and closes
 * it again, so no state is shared between calls. The raw byte probe goes through QFile instead.
 */
#include "bookprobe.h"

#include <QFile>

#include <initializer_list>

#include <sqlite3.h>

namespace {

// Read-only, so that looking can never be what repairs or damages the file.
sqlite3 *openReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed; closing a null one
        // does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The reader may still be building the search index in the background: wait out its short writes.
    sqlite3_busy_timeout(db, 10000);
    return db;
}

QString columnText(sqlite3_stmt *statement, int column)
{
    // The text is fetched before its byte count, because the fetch may convert the value and
    // change its length.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QStringLiteral("<null>");
}

} // namespace

QString BookProbe::integrity(const QString &path)
{
    sqlite3 *db = openReadOnly(path);
    if (!db)
        return QStringLiteral("cannot open %1").arg(path);
    sqlite3_stmt *statement = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            result += (result.isEmpty() ? QString() : QStringLiteral("; ")) + columnText(statement, 0);
    }
    // No row came back, so the error text is read now, before finalize and close can replace or
    // free it.
    if (result.isEmpty())
        result = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

QMap<qint64, QVariant> BookProbe::notes(const QString &path)
{
    QMap<qint64, QVariant> notes;
    sqlite3 *db = openReadOnly(path);
    if (!db)
        return notes;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ID, note FROM tblMain", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(statement, 0);
            // The type is asked before columnText can convert the value; a Null note thus stays
            // distinct from an empty one.
            notes[id] = sqlite3_column_type(statement, 1) == SQLITE_NULL ? QVariant() : QVariant(columnText(statement, 1));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return notes;
}

namespace {

QString allRows(const QString &path, std::initializer_list<const char *> queries)
{
    sqlite3 *db = openReadOnly(path);
    if (!db)
        return QStringLiteral("cannot open %1").arg(path);
    QString all;
    for (const char *sql : queries) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            // A query that cannot be prepared leaves its error in the text, and the next query
            // still runs.
            all += QString::fromUtf8(sqlite3_errmsg(db));
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // A row (1, 'I', 3, 'x', NULL) with its page type reads "1|I|3|x|<null>|integer|".
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                all += columnText(statement, column) + QLatin1Char('|');
            all += QLatin1Char('\n');
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return all;
}

} // namespace

QString BookProbe::contents(const QString &path)
{
    return allRows(path, {"SELECT type, name, sql FROM sqlite_master ORDER BY name",
                          "SELECT ID, roman, page, body, note, typeof(page) FROM tblMain ORDER BY ID"});
}

QString BookProbe::rows(const QString &path)
{
    // typeof(page) tells the number 3 from the text '3', which would otherwise print alike.
    return allRows(path, {"SELECT ID, roman, page, body, note, typeof(page) FROM tblMain ORDER BY ID"});
}

QByteArray BookProbe::bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
