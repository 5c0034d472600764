#include "bookconnection.h"

#include "bookfield.h"
#include "bookobjects.h"
#include "bookschema.h"
#include "bookstamp.h"
#include "checkedbooks.h"
#include "likepattern.h"
#include "notehistory.h"
#include "notejoin.h"
#include "base/sentence.h"
#include "sqlstatement.h"
#include "textfold.h"
#include "textindex.h"
#include "wordindex.h"
#include "writetransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The reader's own connection is the window's: it waits no longer than a blink for a book another program
// holds, says so, and a note not saved is tried again on a timer.
constexpr int busyTimeoutMs = 150;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString notABook(const QString &path, const QString &reason)
{
    return Sentence::withCause(QStringLiteral("The file %1 is not a Lumivane book").arg(shown(path)), reason);
}

QStringView textOf(sqlite3_value *value)
{
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(value));
    if (!text)
        return {};
    return QStringView(text, sqlite3_value_bytes16(value) / qsizetype(sizeof(char16_t)));
}

// What one jet_like call site keeps from row to row: the compiled pattern, and for a book stored as
// UTF-8 a buffer the text is decoded into when it must be, so that no row costs an allocation.
struct LikeCall
{
    LikePattern pattern;
    QString scratch;

    bool matchesUtf8(sqlite3_value *value)
    {
        // A text read as a blob comes straight from the page: asking for text would copy it first,
        // only to end it with a zero no matcher has use for.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_type(value) == SQLITE_TEXT
                                                               ? sqlite3_value_blob(value)
                                                               : sqlite3_value_text(value));
        return pattern.matchesUtf8(QByteArrayView(bytes, sqlite3_value_bytes(value)), scratch);
    }
};

void deleteLikeCall(void *call)
{
    delete static_cast<LikeCall *>(call);
}

// jet_like(pattern, text): 1 or 0, NULL for a NULL text, an SQL error for a malformed pattern.
template<bool utf8>
void jetLike(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL
        || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto matches = [&](LikeCall &call) {
        if constexpr (utf8)
            return call.matchesUtf8(arguments[1]) ? 1 : 0;
        else
            return call.pattern.matches(textOf(arguments[1])) ? 1 : 0;
    };
    if (auto *cached = static_cast<LikeCall *>(sqlite3_get_auxdata(context, 0))) {
        sqlite3_result_int(context, matches(*cached));
        return;
    }
    QString error;
    const QString patternText =
        utf8 ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(arguments[0])),
                                 sqlite3_value_bytes(arguments[0]))
             : textOf(arguments[0]).toString();
    std::optional<LikePattern> pattern = LikePattern::compile(patternText, &error);
    if (!pattern) {
        sqlite3_result_error16(context, error.utf16(), int(error.size() * sizeof(char16_t)));
        return;
    }
    auto *call = new LikeCall{std::move(*pattern), {}};
    sqlite3_result_int(context, matches(*call));
    // The engine may free the call before this returns, so it is handed over last.
    sqlite3_set_auxdata(context, 0, call, deleteLikeCall);
}

int compareFolded(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *x = static_cast<const char16_t *>(a);
    const auto *y = static_cast<const char16_t *>(b);
    const int unitsA = lengthA / int(sizeof(char16_t));
    const int unitsB = lengthB / int(sizeof(char16_t));
    const int common = std::min(unitsA, unitsB);
    for (int i = 0; i < common; ++i) {
        const char16_t foldedA = foldUnit(x[i]);
        const char16_t foldedB = foldUnit(y[i]);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
    }
    return unitsA == unitsB ? 0 : (unitsA < unitsB ? -1 : 1);
}

QString listed(const QStringList &names)
{
    if (names.size() == 1)
        return names.front();
    return names.mid(0, names.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ")
           + names.back();
}

// Reads only the schema: the table by any letter case, then each field by any letter case.
StoreResult checkBookSchema(sqlite3 *db, const QString &path)
{
    SqlStatement table(db, QStringLiteral(
                               "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    table.bind(1, QString::fromLatin1(BookSchema::tableName));
    const int found = table.step();
    if (found == SQLITE_DONE)
        return StoreResult::failure(
            notABook(path, QStringLiteral("it has no table %1").arg(QLatin1StringView(BookSchema::tableName))));
    if (found != SQLITE_ROW)
        return StoreResult::failure(notABook(path, table.errorMessage()));

    SqlStatement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    columns.bind(1, table.columnValue(0));
    QStringList present;
    int step;
    while ((step = columns.step()) == SQLITE_ROW)
        present << columns.columnValue(0).toString();
    if (step != SQLITE_DONE)
        return StoreResult::failure(notABook(path, columns.errorMessage()));

    QStringList missing;
    for (BookField field : {BookField::Id, BookField::Roman, BookField::Page, BookField::Body, BookField::Note}) {
        const QString name = QLatin1StringView(columnName(field));
        if (!present.contains(name, Qt::CaseInsensitive))
            missing << name;
    }
    if (!missing.isEmpty()) {
        return StoreResult::failure(notABook(
            path, QStringLiteral("its table %1 has no %2 %3")
                      .arg(QLatin1StringView(BookSchema::tableName),
                           missing.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"),
                           listed(missing))));
    }
    return {};
}

// A damaged file, or one whose IDs or pages are no whole numbers, is refused before anything (the
// search index included) is written to it.
StoreResult checkBookContents(sqlite3 *db, const QString &path)
{
    SqlStatement check(db, QStringLiteral("PRAGMA quick_check(1)"));
    const int checked = check.step();
    if (checked != SQLITE_ROW)
        return StoreResult::failure(notABook(path, QStringLiteral("it is damaged (%1)").arg(check.errorMessage())));
    if (const QString verdict = check.columnValue(0).toString(); verdict != QLatin1String("ok"))
        return StoreResult::failure(notABook(path, QStringLiteral("it is damaged (%1)").arg(verdict)));

    SqlStatement odd(db, QStringLiteral("SELECT quote(ID), quote(page) FROM tblMain WHERE typeof(ID) <> 'integer' "
                                        "OR typeof(page) <> 'integer' OR ID NOT BETWEEN ? AND ? LIMIT 1"));
    odd.bindAll({QVariant(-BookSchema::maxSectionId - 1), QVariant(BookSchema::maxSectionId)});
    const int found = odd.step();
    if (found == SQLITE_ROW) {
        return StoreResult::failure(notABook(
            path, QStringLiteral("the section with ID %1 has the page %2; IDs and pages must be whole numbers and "
                                 "IDs lie between %3 and %4")
                      .arg(odd.columnValue(0).toString(), odd.columnValue(1).toString())
                      .arg(-BookSchema::maxSectionId - 1)
                      .arg(BookSchema::maxSectionId)));
    }
    if (found != SQLITE_DONE)
        return StoreResult::failure(notABook(path, QStringLiteral("it is damaged (%1)").arg(odd.errorMessage())));
    return {};
}

BookFileFormat formatOf(const QByteArray &header)
{
    if (header.isEmpty())
        return BookFileFormat::Empty;
    if (header.size() >= 16 && std::memcmp(header.constData(), "SQLite format 3\0", 16) == 0)
        return BookFileFormat::SQLite;
    if (header.size() >= 19 && std::memcmp(header.constData(), "\x00\x01\x00\x00", 4) == 0) {
        const QByteArray signature = header.mid(4, 15);
        if (signature == "Standard Jet DB")
            return BookFileFormat::Jet;
        if (signature == "Standard ACE DB")
            return BookFileFormat::Ace;
    }
    return BookFileFormat::Other;
}

StoreResult formatResult(BookFileFormat format, const QString &path)
{
    switch (format) {
    case BookFileFormat::SQLite:
        return {};
    case BookFileFormat::Missing:
        return StoreResult::failure(QStringLiteral("The file %1 does not exist.").arg(shown(path)));
    case BookFileFormat::Folder:
        return StoreResult::failure(
            QStringLiteral("The path %1 is a folder, not a Lumivane book file.").arg(shown(path)));
    case BookFileFormat::Special:
        return StoreResult::failure(
            QStringLiteral("The path %1 is a pipe, a device or a socket, not a Lumivane book file.").arg(shown(path)));
    case BookFileFormat::Unreadable: {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return StoreResult::failure(
            Sentence::withCause(QStringLiteral("The file %1 cannot be read").arg(shown(path)), file.errorString()));
    }
    case BookFileFormat::Empty:
        return StoreResult::failure(notABook(path, QStringLiteral("it is empty")));
    case BookFileFormat::Jet:
    case BookFileFormat::Ace: {
        const bool ace = format == BookFileFormat::Ace;
        return StoreResult::failure(
            QStringLiteral("The file %1 is a Microsoft Access book file (%2 format), not a Lumivane "
                           "book: it has to be converted before Lumivane can read it.")
                .arg(shown(path), ace ? QStringLiteral("ACE") : QStringLiteral("Jet")));
    }
    case BookFileFormat::Other:
        break;
    }
    return StoreResult::failure(notABook(path, QStringLiteral("it is not an SQLite database")));
}

// The first bytes of the file through the engine's own handle: another descriptor of ours, opened
// and closed on a file this process already has open, would drop the locks held on it (by the
// index builder, say), letting another program write in the middle of a transaction.
QByteArray headerThroughEngine(sqlite3 *db, qint64 fileSize)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    QByteArray header(int(std::min<qint64>(fileSize, 20)), '\0');
    if (header.isEmpty())
        return header;
    if (file->pMethods->xRead(file, header.data(), int(header.size()), 0) != SQLITE_OK)
        return {};
    return header;
}

// Whether the book must be read through to be checked: yes when it is new to this user, or differs
// in any way from how it was when last found sound, or its pages do not fill it as they should.
bool needsWholeCheck(const QString &canonicalPath, const BookStamp &stamp)
{
    return !stamp.pagesFillFile() || !CheckedBooks::isSound(canonicalPath, stamp);
}

} // namespace

BookConnection::~BookConnection()
{
    close();
}

BookConnection::BookConnection(BookConnection &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)),
      m_checkedWhole(std::exchange(other.m_checkedWhole, false)), m_foreign(std::exchange(other.m_foreign, {})),
      m_checkPending(std::exchange(other.m_checkPending, false))
{
}

BookConnection &BookConnection::operator=(BookConnection &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_checkedWhole = std::exchange(other.m_checkedWhole, false);
        m_foreign = std::exchange(other.m_foreign, {});
        m_checkPending = std::exchange(other.m_checkPending, false);
    }
    return *this;
}

BookFileFormat BookConnection::fileFormat(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return BookFileFormat::Missing;
    if (info.isDir())
        return BookFileFormat::Folder;
    if (!info.isFile())
        return BookFileFormat::Special;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BookFileFormat::Unreadable;
    const QByteArray header = file.read(20);
    if (header.isEmpty() && file.error() != QFileDevice::NoError)
        return BookFileFormat::Unreadable;
    return formatOf(header);
}

StoreResult BookConnection::open(const QString &path, WholeCheck whole)
{
    close();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return formatResult(BookFileFormat::Missing, path);
    if (info.isDir())
        return formatResult(BookFileFormat::Folder, path);
    // A pipe would hold the first read of its header until something wrote to it.
    if (!info.isFile())
        return formatResult(BookFileFormat::Special, path);

    sqlite3 *db = nullptr;
    // Never SQLITE_OPEN_CREATE: a missing book must not turn into an empty one.
    const int opened = openConnection(path, &db, SQLITE_OPEN_READWRITE);
    if (opened != SQLITE_OK) {
        const QString reason = db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(opened));
        sqlite3_close(db);
        if (QFile file(path); !file.open(QIODevice::ReadOnly))
            return formatResult(BookFileFormat::Unreadable, path);
        return StoreResult::failure(Sentence::withCause(
            QStringLiteral("The file %1 cannot be opened as a Lumivane book").arg(shown(path)), reason));
    }
    const auto refused = [db](const StoreResult &result) {
        if (!sqlite3_get_autocommit(db))
            execSql(db, "ROLLBACK");
        sqlite3_close(db);
        return result;
    };
    if (StoreResult format = formatResult(formatOf(headerThroughEngine(db, info.size())), path); !format)
        return refused(format);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (StoreResult set = setUp(db); !set)
        return refused(StoreResult::failure(notABook(path, set.message())));

    // One read transaction for the checks, so the stamp taken is of the file they looked at.
    if (StoreResult begun = execSql(db, "BEGIN"); !begun)
        return refused(StoreResult::failure(notABook(path, begun.message())));
    if (StoreResult schema = checkBookSchema(db, path); !schema)
        return refused(schema);
    const BookObjects::Inspection inspection = BookObjects::inspect(db);
    if (!inspection.error.isEmpty())
        return refused(StoreResult::failure(notABook(path, inspection.error)));
    const QString canonicalPath = info.canonicalFilePath();
    const BookStamp stamp = BookStamp::of(db, path);
    const bool checkPending = needsWholeCheck(canonicalPath, stamp);
    const bool wholeCheck = checkPending && whole == WholeCheck::Now;
    if (wholeCheck) {
        // The check reads every page once: keeping them would only raise the peak memory.
        execSql(db, "PRAGMA cache_size = -256");
        StoreResult contents = checkBookContents(db, path);
        execSql(db, "PRAGMA cache_size = -2000"); // the engine's default
        if (!contents)
            return refused(contents);
    }
    execSql(db, "COMMIT");
    if (wholeCheck)
        CheckedBooks::rememberSound(canonicalPath, stamp);

    // A note write must be on the disk when it returns; the default rollback journal stays.
    if (StoreResult durable = execSql(db, "PRAGMA synchronous = FULL"); !durable) {
        return refused(StoreResult::failure(Sentence::withCause(
            QStringLiteral("The file %1 cannot be opened as a Lumivane book").arg(shown(path)), durable.message())));
    }
    // Belt and braces for a book of foreign triggers: the engine itself then refuses every write.
    if (!inspection.isClean()) {
        if (StoreResult readOnly = execSql(db, "PRAGMA query_only = ON"); !readOnly)
            return refused(StoreResult::failure(notABook(path, readOnly.message())));
    }
    // An index missing or out of step is built by the reader's cursor in the background
    // (TextIndexBuilder); until then searches scan every section.
    if (inspection.isClean() && TextIndex::isCurrent(db))
        TextIndex::attachVocabulary(db);
    m_db = db;
    m_path = path;
    m_checkedWhole = wholeCheck;
    m_foreign = inspection.found;
    m_checkPending = checkPending && !wholeCheck;
    return {};
}

StoreResult BookConnection::checkWhole(sqlite3 *db, const QString &path, BookStamp &stamp)
{
    if (StoreResult begun = execSql(db, "BEGIN"); !begun)
        return StoreResult::failure(notABook(path, begun.message()));
    // The schema is read first, so that the stamp is taken under the read lock the check then holds.
    StoreResult result = checkBookSchema(db, path);
    stamp = BookStamp::of(db, path);
    if (result) {
        // The check reads every page once: keeping them would only raise the peak memory.
        execSql(db, "PRAGMA cache_size = -256");
        result = checkBookContents(db, path);
        execSql(db, "PRAGMA cache_size = -2000"); // the engine's default
    }
    execSql(db, result ? "COMMIT" : "ROLLBACK");
    return result;
}

StoreResult BookConnection::checkWholeNow()
{
    if (!m_db || !m_checkPending)
        return {};
    BookStamp stamp;
    StoreResult checked = checkWhole(m_db, m_path, stamp);
    if (!checked)
        return checked;
    CheckedBooks::rememberSound(QFileInfo(m_path).canonicalFilePath(), stamp);
    m_checkPending = false;
    m_checkedWhole = true;
    return {};
}

StoreResult BookConnection::checkInPlace() const
{
    if (!m_db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    int moved = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        return StoreResult::failure(QStringLiteral("The book file %1 was deleted or replaced by another program "
                                                   "after Lumivane opened it.")
                                        .arg(shown(m_path)));
    }
    return {};
}

void BookConnection::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        // What this connection's writes did to the "checked and sound" record is kept for next time.
        CheckedBooks::save();
    }
    m_path.clear();
    m_checkedWhole = false;
    m_foreign.clear();
    m_checkPending = false;
}

bool BookConnection::isWritable() const
{
    return m_db && m_foreign.isEmpty() && sqlite3_db_readonly(m_db, "main") == 0;
}

void BookConnection::releaseCache() const
{
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

QString BookConnection::readOnlyMessage() const
{
    return m_foreign.isEmpty() ? QString() : BookObjects::readOnlyMessage(m_path, m_foreign);
}

QString BookConnection::readOnlyCause() const
{
    return m_foreign.isEmpty() ? QString() : BookObjects::readOnlyCause(m_foreign);
}

StoreResult BookConnection::createEmpty(const QString &path)
{
    if (QFileInfo::exists(path))
        return StoreResult::failure(
            QStringLiteral("The file %1 already exists; a new book is never written over it.").arg(shown(path)));
    sqlite3 *db = nullptr;
    const int opened = openConnection(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    StoreResult result;
    if (opened != SQLITE_OK)
        result = StoreResult::failure(db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(opened)));
    else
        result = setUp(db);
    if (result)
        result = execSql(db, BookSchema::pageSize);
    if (result)
        result = execSql(db, BookSchema::createTable);
    // Without FTS5 in the engine the book is still a book; it is only searched by scanning.
    if (result) {
        TextIndex::create(db);
        WordIndex::create(db);
    }
    sqlite3_close(db);
    if (!result) {
        QFile::remove(path);
        return StoreResult::failure(
            Sentence::withCause(QStringLiteral("The book %1 could not be created").arg(shown(path)), result.message()));
    }
    return {};
}

StoreResult BookConnection::insertSections(const std::vector<BookSection> &sections)
{
    if (!m_db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    const auto failed = [this](const QString &reason) {
        return StoreResult::failure(
            Sentence::withCause(QStringLiteral("The sections could not be written to %1").arg(shown(m_path)), reason));
    };
    if (!m_foreign.isEmpty())
        return failed(readOnlyCause());
    WriteTransaction transaction(m_db);
    if (StoreResult begun = transaction.begin(); !begun)
        return failed(begun.message());
    const TextIndex::State index = TextIndex::state(m_db);
    const bool words = WordIndex::isCurrent(m_db);
    {
        SqlStatement insert(m_db, QStringLiteral(
                                      "INSERT INTO tblMain (ID, roman, page, body, note) VALUES (?, ?, ?, ?, ?)"));
        if (!insert.isPrepared())
            return failed(insert.errorMessage());
        for (const BookSection &section : sections) {
            insert.reset();
            insert.bindAll({QVariant::fromValue(section.id), section.roman, QVariant::fromValue(section.page),
                            section.body, section.note});
            if (insert.step() != SQLITE_DONE)
                return failed(QStringLiteral("section %1: %2").arg(section.id).arg(insert.errorMessage()));
        }
    }
    TextIndex::sectionsInserted(m_db, sections, index);
    WordIndex::sectionsInserted(m_db, sections, words);
    if (StoreResult committed = transaction.commit(); !committed)
        return failed(committed.message());
    return {};
}

StoreResult BookConnection::writeNote(qint64 id, const QVariant &note, const QVariant &base, const QDate &today,
                                  NoteWrite &outcome, VersionCause cause)
{
    outcome = {};
    if (!m_db)
        return StoreResult::failure(QStringLiteral("the book is not open"));
    // A book is written only once it is known to be sound.
    if (StoreResult checked = checkWholeNow(); !checked)
        return checked;
    if (StoreResult inPlace = checkInPlace(); !inPlace)
        return inPlace;
    if (!m_foreign.isEmpty())
        return StoreResult::failure(readOnlyCause());
    WriteTransaction transaction(m_db, busyTimeoutMs);
    if (StoreResult begun = transaction.begin(); !begun)
        return begun;
    // Compare and set, in the one transaction: the note goes in over the text it was written against.
    QVariant stored;
    {
        SqlStatement read(m_db, QStringLiteral("SELECT note FROM tblMain WHERE ID = ?"));
        read.bind(1, QVariant::fromValue(id));
        const int step = read.step();
        if (step == SQLITE_DONE)
            return StoreResult::failure(QStringLiteral("its section is no longer in the book"));
        if (step != SQLITE_ROW)
            return StoreResult::failure(read.errorMessage());
        stored = read.columnValue(0);
    }
    const bool changedMeanwhile = !sameNote(stored, base) && !sameNote(stored, note);
    outcome.written = changedMeanwhile ? joinedNote(stored, note, today) : note;
    outcome.joined = changedMeanwhile && !sameNote(outcome.written, note);
    if (sameNote(outcome.written, stored))
        return transaction.commit();
    // Read inside the transaction, so no chunk of an index build can come between it and the write.
    const TextIndex::State index = TextIndex::state(m_db);
    {
        SqlStatement statement(m_db, QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
        statement.bindAll({outcome.written, QVariant::fromValue(id)});
        if (statement.step() != SQLITE_DONE)
            return StoreResult::failure(statement.errorMessage());
        if (sqlite3_changes(m_db) != 1)
            return StoreResult::failure(QStringLiteral("its section is no longer in the book"));
    }
    if (StoreResult kept = NoteHistory::keep(m_db, NoteKey{id, {}}, stored, outcome.written,
                                             outcome.joined ? VersionCause::Joined : cause);
        !kept)
        return kept;
    // The note is what must be kept: a failure here only leaves the index marked out of step.
    TextIndex::noteWritten(m_db, id, outcome.written, index);
    return transaction.commit();
}

StoreResult BookConnection::setUp(sqlite3 *db)
{
    // No writes to the schema by SQL, no shadow tables of the search index written but through it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Triggers, views and indexes in the file may call only functions without side effects, and none
    // of ours, which are registered for the store's own SQL alone (SQLITE_DIRECTONLY).
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The store reads no views: one in a book is the book's own, and reads nothing through us.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, BookSchema::textLimit);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, int(LikePattern::maxLength));
    // The store attaches no other database: none can be reached from a book's own SQL either.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    // A damaged cell is found as the page is read, not after the engine has trusted its sizes.
    if (StoreResult checked = execSql(db, "PRAGMA cell_size_check = ON"); !checked)
        return checked;
    // No memory-mapped reads: a book cut short by another program while it is open would end the
    // program with SIGBUS instead of an error the reader can be told about.
    if (StoreResult unmapped = execSql(db, "PRAGMA mmap_size = 0"); !unmapped)
        return unmapped;
    // Registered for both text encodings so that neither kind of book pays for the engine's conversion.
    using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
    for (const auto &[encoding, like] : {std::pair<int, Function>{SQLITE_UTF16, jetLike<false>},
                                         std::pair<int, Function>{SQLITE_UTF8, jetLike<true>}}) {
        if (sqlite3_create_function_v2(db, BookSql::likeFunction, 2, encoding | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                       nullptr, like, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return StoreResult::failure(engineMessage(db));
    }
    // The collation reads the text as char16_t, so the engine must hand it over aligned.
    if (sqlite3_create_collation_v2(db, BookSql::textCollation, SQLITE_UTF16_ALIGNED, nullptr, compareFolded, nullptr)
        != SQLITE_OK)
        return StoreResult::failure(engineMessage(db));
    return {};
}
