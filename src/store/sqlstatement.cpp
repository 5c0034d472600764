/*
 * Wraps the SQLite C calls that the rest of the store uses: prepared statements, plain SQL,
 * opening a connection and wording its errors. A statement is compiled in the constructor, bound,
 * then stepped; its columns are read between steps, and reset() makes it ready for another round.
 * A failed prepare is kept rather than reported at once, so it surfaces from step() or run().
 * Error texts come from the connection, so they must be fetched before another call on it replaces
 * them.
 */
#include "sqlstatement.h"

#include "bookschema.h"

#include <QDir>

#include <sqlite3.h>

namespace {

// The engine turns UTF-16 into UTF-8 without checking the pairs, so a lone surrogate would swallow the
// character after it; such a unit is stored as U+FFFD instead, and everything around it as it was.
QString wellFormed(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is skipped whole, so its low half is not taken for a lone one: 'a', D83D,
        // 'b' becomes 'a', FFFD, 'b', while D83D DE00 stays.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

SqlStatement::SqlStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    m_prepareCode = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                                         &m_statement, nullptr);
    if (m_prepareCode != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_statement);
}

void SqlStatement::bindAll(const QVariantList &values)
{
    // The list counts from 0 but SQL parameters from 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

void SqlStatement::bind(int index, const QVariant &value)
{
    if (!m_statement)
        return;
    if (!value.isValid()) {
        sqlite3_bind_null(m_statement, index);
        return;
    }
    // The type picks the storage class, which decides how SQLite compares the value; types not
    // listed go through toString().
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(m_statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_statement, index, value.toDouble());
        return;
    default:
        break;
    }
    const QString text = wellFormed(value.toString());
    // The length is in bytes, and the engine must take its own copy because `text` dies when this
    // method returns.
    sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                        SQLITE_TRANSIENT);
}

int SqlStatement::step()
{
    return m_statement ? sqlite3_step(m_statement) : m_prepareCode;
}

void SqlStatement::reset()
{
    if (!m_statement)
        return;
    // Resetting alone keeps the old bindings; once they are cleared, a parameter not bound again
    // reads as NULL.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

StoreResult SqlStatement::run()
{
    if (!m_statement)
        return StoreResult::failure(errorMessage());
    int code;
    // Rows are discarded. The statement is left unreset, so reset() must come before new bindings,
    // as insertText does.
    while ((code = sqlite3_step(m_statement)) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE)
        return StoreResult::failure(errorMessage());
    return {};
}

qint64 SqlStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqlStatement::columnDouble(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QVariant SqlStatement::columnValue(int column) const
{
    // The type is asked first, since reading the column as text may convert it and leave its type
    // undefined.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    default:
        break;
    }
    // Text before length: the first call converts to UTF-16, so the byte count fits it. "abc"
    // gives 6 bytes, hence 3 units.
    const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(m_statement, column));
    const int bytes = sqlite3_column_bytes16(m_statement, column);
    if (!text)
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar *>(text), bytes / int(sizeof(char16_t)));
}

QByteArrayView SqlStatement::columnUtf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
}

bool SqlStatement::columnIsText(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_TEXT;
}

QString SqlStatement::errorMessage() const
{
    return engineMessage(m_db);
}

StoreResult execSql(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return {};
    // Busy and too long are said in the program's own words (engineMessage).
    const int code = sqlite3_errcode(db) & 0xff;
    const bool ownWords = code == SQLITE_BUSY || code == SQLITE_TOOBIG;
    const QString message = error && !ownWords ? QString::fromUtf8(error) : engineMessage(db);
    sqlite3_free(error);
    return StoreResult::failure(message);
}

void InterruptibleConnection::set(sqlite3 *db)
{
    // Interrupting holds the same lock, so once set(nullptr) returns, no other thread can still be
    // using the old connection and it may be closed.
    const std::lock_guard lock(m_mutex);
    m_db = db;
}

void InterruptibleConnection::interrupt()
{
    const std::lock_guard lock(m_mutex);
    if (m_db)
        sqlite3_interrupt(m_db);
}

int openConnection(const QString &path, sqlite3 **db, int flags)
{
    // Once, before the first connection; each is refused (and harmless) when something in the process
    // started the engine first.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        // No first bulk of 20 pages a connection (660 KB at 32 KB pages): each page is taken as it is read.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    Q_UNUSED(configured);
    // Even a failed open may leave a handle in `db`, which the caller has to close.
    return sqlite3_open_v2(path.toUtf8().constData(), db, flags, nullptr);
}

QString busyMessage(const QString &path)
{
    return QStringLiteral("The book %1 is busy: another program is using it. Try again once that program is done "
                          "with it.")
        .arg(QDir::toNativeSeparators(path));
}

QString engineMessage(sqlite3 *db)
{
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, masks to 5, SQLITE_BUSY.
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_BUSY) {
        const char *file = sqlite3_db_filename(db, "main");
        return busyMessage(file ? QString::fromUtf8(file) : QString());
    }
    if (sqlite3_errcode(db) == SQLITE_TOOBIG)
        return QStringLiteral("the text is longer than the %1 MB Lumivane reads or writes in one piece")
            .arg(BookSchema::textLimit / (1024 * 1024));
    const void *message = sqlite3_errmsg16(db);
    return message ? QString::fromUtf16(static_cast<const char16_t *>(message)) : QString();
}
