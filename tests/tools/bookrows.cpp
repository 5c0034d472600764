/*
 * Reads a book file straight through the SQLite C API, so a test sees what is stored and not what
 * the store's classes make of it. Both public functions open the file with openReadOnly, prepare
 * one fixed query and turn cells into QVariants with columnValue. The statement is finalized
 * before the connection closes, since SQLite refuses to close a connection that still has open
 * statements.
 */
#include "bookrows.h"

#include <QFile>
#include <sqlite3.h>

namespace {
// The byte count goes along with the pointer, so text with a NUL inside is read whole. A stored
// empty text gives a valid, empty QVariant, unlike NULL.
QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    }
}

sqlite3 *openReadOnly(const QString &path, QString *error)
{
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is an error here and does not come into being as an
    // empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite can hand back a connection even when opening failed. It holds the message, so it
        // is closed only after that is copied.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
}

QList<BookRow> readBookRows(const QString &path, QString *error)
{
    QList<BookRow> rows;
    sqlite3 *db = openReadOnly(path, error);
    if (!db)
        return rows;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ID, roman, page, body, note FROM tblMain ORDER BY ID", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return rows;
    }
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(stmt)) == SQLITE_ROW) {
        BookRow row;
        row.id = sqlite3_column_int64(stmt, 0);
        row.roman = columnValue(stmt, 1);
        row.page = sqlite3_column_int64(stmt, 2);
        row.body = columnValue(stmt, 3);
        row.note = columnValue(stmt, 4);
        rows << row;
    }
    // Only SQLITE_DONE means the table was read to its end. After any other status the rows read
    // so far are dropped, so a part is not taken for the whole.
    if (status != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        rows.clear();
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QString storedTableSql(const QString &path)
{
    sqlite3 *db = openReadOnly(path, nullptr);
    if (!db)
        return {};
    QString sql;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'tblMain'", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        sql = columnValue(stmt, 0).toString();
    // When the prepare failed, stmt is still null, and finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return sql;
}
