#include "bookwriter.h"

#include "store/bookschema.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {
// Closes the connection however the write ends, so the temporary file can always be removed.
class Connection
{
public:
    explicit Connection(const QString &path)
    {
        m_status = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool opened() const { return m_status == SQLITE_OK; }
    sqlite3 *db() const { return m_db; }
    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3 *m_db = nullptr;
    int m_status = SQLITE_ERROR;
};

class Statement
{
public:
    Statement(sqlite3 *db, const QByteArray &sql) { sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// An invalid QVariant is Null; any text, the empty one included, is bound as text.
bool bindText(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    const QByteArray utf8 = value.toString().toUtf8();
    // An empty QByteArray still points at a terminating zero, so empty text stays text, not NULL.
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

StoreResult insertSections(Connection &connection, const QList<SourceSection> &sections)
{
    const QByteArray sql = QByteArrayLiteral("INSERT INTO ") + BookSchema::tableName +
                           " (ID, roman, page, body, note) VALUES (?1, ?2, ?3, ?4, ?5)";
    Statement insert(connection.db(), sql);
    if (!insert.get())
        return StoreResult::failure(connection.lastError());
    sqlite3_stmt *stmt = insert.get();
    for (const SourceSection &section : sections) {
        const bool bound = sqlite3_bind_int64(stmt, 1, section.id) == SQLITE_OK && bindText(stmt, 2, section.roman) &&
                           sqlite3_bind_int(stmt, 3, section.page) == SQLITE_OK && bindText(stmt, 4, section.body) &&
                           bindText(stmt, 5, section.note);
        if (!bound || sqlite3_step(stmt) != SQLITE_DONE) {
            return StoreResult::failure(
                QStringLiteral("section on line %1: %2").arg(section.line).arg(connection.lastError()));
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    return {};
}

StoreResult fillBook(const QString &path, const QList<SourceSection> &sections)
{
    Connection connection(path);
    if (!connection.opened())
        return StoreResult::failure(connection.lastError());
    if (!connection.exec("BEGIN"))
        return StoreResult::failure(connection.lastError());
    if (!connection.exec(BookSchema::createTable))
        return StoreResult::failure(connection.lastError());
    if (StoreResult inserted = insertSections(connection, sections); !inserted) {
        connection.exec("ROLLBACK");
        return inserted;
    }
    if (!connection.exec("COMMIT"))
        return StoreResult::failure(connection.lastError());
    return {};
}
}

StoreResult BookWriter::write(const QString &path, const QList<SourceSection> &sections)
{
    const QFileInfo target(path);
    if (target.isDir())
        return StoreResult::failure(QStringLiteral("%1 is a folder").arg(path));

    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open()) {
        return StoreResult::failure(QStringLiteral("cannot create a file in %1: %2")
                                        .arg(QDir::toNativeSeparators(target.absolutePath()), temporary.errorString()));
    }
    // SQLite writes the file through its own handle; ours only reserved the name.
    temporary.close();

    if (StoreResult filled = fillBook(temporary.fileName(), sections); !filled)
        return StoreResult::failure(QStringLiteral("cannot write %1: %2").arg(path, filled.message()));

    // The temporary file is private to its creator; a book is read by whoever runs the reader.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);

    // std::filesystem::rename replaces an existing target in one step, where QFile::rename refuses to.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    if (error) {
        return StoreResult::failure(
            QStringLiteral("cannot replace %1: %2").arg(path, QString::fromStdString(error.message())));
    }
    temporary.setAutoRemove(false);
    return {};
}
