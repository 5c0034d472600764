#pragma once

#include "base/storeresult.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalized with the object. Store-internal: nothing outside src/store sees SQL.
class SqlStatement
{
public:
    SqlStatement(sqlite3 *db, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    bool isPrepared() const { return m_statement != nullptr; }

    // Binds in order from parameter 1: an invalid QVariant binds NULL, integers bind as integers,
    // everything else as text.
    void bindAll(const QVariantList &values);
    void bind(int index, const QVariant &value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready to run again with new bindings.
    void reset();
    // Steps to completion; fails with the engine's message on any error.
    StoreResult run();

    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    // Null as an invalid QVariant, integers as qint64, text as QString (an empty text stays non-null).
    QVariant columnValue(int column) const;

    // A text column's bytes as the engine keeps them (UTF-8 in a book made here), valid until the next
    // step or reset: long texts are read without the engine converting each one first.
    QByteArrayView columnUtf8(int column) const;

    // Whether the column holds text (not Null, a number or a blob).
    bool columnIsText(int column) const;

    // The engine's last message on this connection (a malformed pattern says what is wrong here).
    QString errorMessage() const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    int m_prepareCode;
};

// The connection a thread of the store's works on, which another thread may stop: interrupt() makes the
// engine give up the statement it is running, at its next step. Safe from any thread.
class InterruptibleConnection
{
public:
    void set(sqlite3 *db);
    void interrupt();

private:
    std::mutex m_mutex; // between the working thread and the one that stops it
    sqlite3 *m_db = nullptr;
};

// sqlite3_open_v2 for every connection the store opens. The first one in the process turns off the
// engine's running count of memory in use: this SQLite has no lookaside, so every allocation would
// take that count's one lock, which threads walking the book side by side queue for.
int openConnection(const QString &path, sqlite3 **db, int flags);
// Runs SQL that takes no parameters and returns no rows.
StoreResult execSql(sqlite3 *db, const char *sql);
// Runs each in turn, stopping at the first that fails.
template<std::size_t count>
StoreResult runAll(sqlite3 *db, const char *const (&statements)[count])
{
    for (const char *statement : statements) {
        if (StoreResult ran = execSql(db, statement); !ran)
            return ran;
    }
    return {};
}
// The engine's last message on `db`; a book another program holds says so in the reader's words.
QString engineMessage(sqlite3 *db);
// "The book … is busy: another program is using it. …", naming the book file.
QString busyMessage(const QString &path);
