/*
 * Opens an Access database through libmdb and hands out its table names, column descriptions and
 * rows. open() must succeed first: it builds the State that owns the handle and code page, and
 * without one the other calls return empty results or a failure. readTable() repeats readOnce()
 * with growing buffers until no text ends near the edge of its buffer. Within a pass, libmdb's
 * bound buffers supply the values, while the cracked row supplies the null flags, column numbers
 * and memo headers they are checked against. A failed read leaves no rows behind.
 */
#include "import/jetdatabase.h"

#include "import/codepagetext.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>
#include <mdbtools.h>

namespace {

// Row offsets carry flags for deleted and moved rows above these bits.
constexpr int rowOffsetMask = 0x1FFF;
// A converted value that ends this close to the buffer's end may have been cut at the edge of a character.
constexpr std::size_t cutMargin = 4;

struct TableDefDeleter
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using TableDef = std::unique_ptr<MdbTableDef, TableDefDeleter>;

// Currency, Single, Double and Decimal count as Other even when their values happen to be whole,
// so a caller that wants a whole number can refuse them.
JetDatabase::ColumnKind kindOf(int type)
{
    switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return JetDatabase::ColumnKind::WholeNumber;
    case MDB_TEXT:
    case MDB_MEMO:
        return JetDatabase::ColumnKind::Text;
    default:
        return JetDatabase::ColumnKind::Other;
    }
}

QString typeName(int type)
{
    switch (type) {
    case MDB_BOOL: return QStringLiteral("Yes/No");
    case MDB_BYTE: return QStringLiteral("Byte");
    case MDB_INT: return QStringLiteral("Integer");
    case MDB_LONGINT: return QStringLiteral("Long Integer");
    case MDB_MONEY: return QStringLiteral("Currency");
    case MDB_FLOAT: return QStringLiteral("Single");
    case MDB_DOUBLE: return QStringLiteral("Double");
    case MDB_DATETIME: return QStringLiteral("Date/Time");
    case MDB_BINARY: return QStringLiteral("Binary");
    case MDB_TEXT: return QStringLiteral("Text");
    case MDB_OLE: return QStringLiteral("OLE Object");
    case MDB_MEMO: return QStringLiteral("Memo");
    case MDB_REPID: return QStringLiteral("Replication ID");
    case MDB_NUMERIC: return QStringLiteral("Decimal");
    case MDB_COMPLEX: return QStringLiteral("Attachment");
    default: return QStringLiteral("type %1").arg(type);
    }
}

// A memo whose pages could not be read comes back short or empty. Its own header tells how many bytes it holds:
// one a character in Jet 3, two in Unicode, or nearly one when compressed, so the text must come near that.
bool wholeMemo(const MdbField &field, const QString &text)
{
    if (field.siz < 4)
        return false;
    // The low 30 bits of the header's first four bytes are the length. For 100 stored bytes a text
    // of 48 to 100 characters passes: 100 is one byte a character, 50 is two, and 48 leaves a
    // little slack below that. With 0 stored the lower bound is -2, so an empty memo passes.
    const qint64 stored = mdb_get_int32(field.value, 0) & 0x3FFFFFFF;
    return text.size() <= stored && text.size() >= (stored - 4) / 2;
}

MdbColumn *columnAt(MdbTableDef *table, unsigned int index)
{
    return static_cast<MdbColumn *>(g_ptr_array_index(table->columns, index));
}

} // namespace

// Ties the libmdb handle to the code page its text needs. The destructor closes the handle, so
// copying is barred: two copies would close it twice.
struct JetDatabase::State
{
    MdbHandle *mdb = nullptr;
    int codePage = 0;

    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        if (mdb)
            mdb_close(mdb);
    }

    bool isJet3() const { return mdb->f->jet_version == MDB_VER_JET3; }

    // libmdb hands over UTF-8 made by our converters: of UTF-16 for the Unicode formats, of Latin-1 for Jet 3,
    // whose bytes are then decoded in the file's own code page.
    std::optional<QString> text(const char *utf8, qsizetype size) const
    {
        const QString converted = QString::fromUtf8(utf8, size);
        if (!isJet3())
            return converted;
        // Latin-1 gives each byte the character of the same number, so toLatin1() gets the file's
        // bytes back. Byte 0x80 arrives as U+0080, becomes 0x80 again and, in code page 1252,
        // decodes to U+20AC.
        return CodePageText::decode(converted.toLatin1(), codePage);
    }

    QString name(const char *utf8) const { return text(utf8, qsizetype(std::strlen(utf8))).value_or(QString()); }

    // The entry returned belongs to the handle's catalog: the caller must not free it, and it is
    // good only while this State lives.
    MdbCatalogEntry *tableEntry(const QString &wanted) const
    {
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && name(entry->object_name).compare(wanted, Qt::CaseInsensitive) == 0)
                return entry;
        }
        return nullptr;
    }
};

JetDatabase::JetDatabase() = default;
JetDatabase::~JetDatabase() = default;

void JetDatabase::setReadSize(std::size_t bytes)
{
    // The lower bound of 8 keeps readOnce() workable: with a cutMargin of 4, even an empty text in
    // a buffer of 4 would count as cut.
    m_readSize = std::clamp<std::size_t>(bytes, 2 * cutMargin, largestReadSize);
}

int JetDatabase::codePage() const
{
    return m_state ? m_state->codePage : 0;
}

StoreResult JetDatabase::open(const QString &path)
{
    // The old database goes first, so a failed open leaves none open. The new State stays local
    // until the last step, and an earlier return closes its handle through the destructor.
    m_state.reset();
    auto state = std::make_unique<State>();
    const QByteArray nativePath = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    state->mdb = mdb_open(nativePath.constData(), MDB_NOFLAGS);
    if (!state->mdb)
        return StoreResult::failure(QStringLiteral("it cannot be opened as an Access database"));

    // libmdb reads a page past the end of the file as empty and goes on; a file cut short is refused instead.
    MdbHandle *mdb = state->mdb;
    // With 4096-byte pages, a file of 10000 bytes leaves a remainder of 1808 and is refused; an
    // empty file needs its own test because 0 divides evenly.
    const qint64 pageSize = mdb->fmt->pg_size;
    const qint64 fileSize = QFileInfo(path).size();
    if (pageSize <= 0 || fileSize == 0 || fileSize % pageSize != 0)
        return StoreResult::failure(QStringLiteral("it is cut short (its size is not a whole number of pages)"));

    // Replace the converters libmdb chose from the environment (MDBICONV, MDB_JET3_CHARSET) with fixed ones, so
    // that the text read does not depend on how the reader's session happens to be set up.
    mdb_iconv_close(mdb);
    const char *stored = state->isJet3() ? "ISO-8859-1" : "UTF-16LE";
    mdb->iconv_in = iconv_open("UTF-8", stored);
    mdb->iconv_out = iconv_open(stored, "UTF-8");
    if (mdb->iconv_in == reinterpret_cast<iconv_t>(-1) || mdb->iconv_out == reinterpret_cast<iconv_t>(-1))
        return StoreResult::failure(QStringLiteral("this system has no converter for its text"));

    if (state->isJet3()) {
        state->codePage = mdb->f->code_page ? mdb->f->code_page : CodePageText::westernEuropean;
        if (!CodePageText::decode(QByteArrayView("A"), state->codePage))
            return StoreResult::failure(
                QStringLiteral("its text is in Windows code page %1, which this system cannot decode")
                    .arg(state->codePage));
    }
    // Read after the converters are replaced, since name() expects the catalog's names to have
    // passed through the fixed ones.
    if (!mdb_read_catalog(mdb, MDB_ANY))
        return StoreResult::failure(QStringLiteral("its list of tables cannot be read"));
    m_state = std::move(state);
    return {};
}

// Lists the tables libmdb counts as the user's, whereas tableEntry() searches all entries of type
// MDB_TABLE.
QStringList JetDatabase::userTables() const
{
    QStringList names;
    if (!m_state)
        return names;
    MdbHandle *mdb = m_state->mdb;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (mdb_is_user_table(entry))
            names << m_state->name(entry->object_name);
    }
    return names;
}

QString JetDatabase::tableNamed(const QString &name) const
{
    if (!m_state)
        return {};
    const MdbCatalogEntry *entry = m_state->tableEntry(name);
    return entry ? m_state->name(entry->object_name) : QString();
}

StoreResult JetDatabase::columns(const QString &tableName, QList<Column> *columns)
{
    columns->clear();
    MdbCatalogEntry *entry = m_state ? m_state->tableEntry(tableName) : nullptr;
    if (!entry)
        return StoreResult::failure(QStringLiteral("it has no table %1").arg(tableName));
    TableDef table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        return StoreResult::failure(QStringLiteral("the definition of its table %1 cannot be read").arg(tableName));
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        const MdbColumn *column = columnAt(table.get(), i);
        columns->append({m_state->name(column->name), kindOf(column->col_type), typeName(column->col_type)});
    }
    return {};
}

StoreResult JetDatabase::readTable(const QString &tableName, const QStringList &columnNames, Table *result)
{
    // Each round reads the whole table again with a buffer four times larger, so 8 bytes go to 32,
    // then 128, up to largestReadSize. That cap also ends the loop: a value still near the edge
    // there is reported as too long.
    for (std::size_t size = m_readSize;; size = std::min(size * 4, largestReadSize)) {
        bool mayBeCut = false;
        if (StoreResult read = readOnce(tableName, columnNames, size, result, &mayBeCut); !read) {
            result->rows.clear();
            return read;
        }
        if (!mayBeCut)
            return {};
        if (size == largestReadSize) {
            result->rows.clear();
            return StoreResult::failure(QStringLiteral("its table %1 holds a value longer than %2 bytes")
                                            .arg(tableName)
                                            .arg(largestReadSize - cutMargin));
        }
    }
}

StoreResult JetDatabase::readOnce(const QString &tableName, const QStringList &columnNames, std::size_t readSize,
                                  Table *result, bool *mayBeCut)
{
    result->rows.clear();
    result->declaredRows = 0;
    MdbCatalogEntry *entry = m_state ? m_state->tableEntry(tableName) : nullptr;
    if (!entry)
        return StoreResult::failure(QStringLiteral("it has no table %1").arg(tableName));
    MdbHandle *mdb = m_state->mdb;
    TableDef table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        return StoreResult::failure(QStringLiteral("the definition of its table %1 cannot be read").arg(tableName));

    std::vector<unsigned int> indexes;
    std::vector<ColumnKind> kinds;
    for (const QString &wanted : columnNames) {
        // num_cols is one past the last index and so stands for not found; the inner loop stops at
        // the first match.
        unsigned int found = table->num_cols;
        for (unsigned int i = 0; i < table->num_cols && found == table->num_cols; ++i) {
            if (m_state->name(columnAt(table.get(), i)->name).compare(wanted, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found == table->num_cols)
            return StoreResult::failure(QStringLiteral("its table %1 has no field %2").arg(tableName, wanted));
        indexes.push_back(found);
        kinds.push_back(kindOf(columnAt(table.get(), found)->col_type));
    }

    const QString unreadable = QStringLiteral("a record of its table %1 cannot be read").arg(tableName);
    mdb_set_bind_size(mdb, readSize);
    // One spare byte beyond what libmdb is told it may fill.
    std::vector<std::vector<char>> buffers(indexes.size(), std::vector<char>(readSize + 1));
    // Binding hands libmdb the addresses of these buffers and lengths, and fetching a row writes
    // to them, so neither vector may be resized until the loop is done.
    std::vector<int> lengths(indexes.size(), 0);
    if (mdb_rewind_table(table.get()) != 0)
        return StoreResult::failure(unreadable);
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        // libmdb counts columns from 1 when binding, but the indexes here start at 0.
        if (mdb_bind_column(table.get(), int(indexes[k]) + 1, buffers[k].data(), &lengths[k]) == -1)
            return StoreResult::failure(unreadable);
    }

    result->declaredRows = table->num_rows;
    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(table.get())) {
        // The bound values read a Null and an empty text alike; the row's own null flags tell them apart.
        int start = 0;
        std::size_t size = 0;
        // cur_row already points past the row just fetched, hence the minus 1; a 0 there would ask
        // for row -1.
        if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
            return StoreResult::failure(unreadable);
        // The mask removes the flag bits: 0x4F00 becomes the offset 0x0F00.
        const int cracked = mdb_crack_row(table.get(), start & rowOffsetMask, size, fields.data());
        if (cracked < int(table->num_cols))
            return StoreResult::failure(unreadable);

        QVariantList values;
        values.reserve(qsizetype(indexes.size()));
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            const MdbField &field = fields[indexes[k]];
            const int length = lengths[k];
            // The null flag comes from the cracked row and the value from the buffer, so colnum
            // must confirm that both concern the same column before they are combined.
            if (field.colnum != int(indexes[k]) || length < 0 || std::size_t(length) > readSize)
                return StoreResult::failure(unreadable);
            // A Yes/No field keeps its value in the null flag itself.
            if (field.is_null && columnAt(table.get(), indexes[k])->col_type != MDB_BOOL) {
                // A Null that comes with content contradicts itself, so the read fails rather than
                // pick one of the two.
                if (length != 0)
                    return StoreResult::failure(unreadable);
                values.append(QVariant());
                continue;
            }
            const char *bytes = buffers[k].data();
            if (kinds[k] == ColumnKind::WholeNumber) {
                bool ok = false;
                // The bound number arrives as text, and an empty or malformed one clears ok
                // instead of passing as 0.
                const qint64 number = QByteArray(bytes, length).toLongLong(&ok);
                if (!ok)
                    return StoreResult::failure(unreadable);
                values.append(number);
                continue;
            }
            // With a readSize of 64, a length of 60 counts as cut and 59 does not. One such value
            // anywhere makes readTable() repeat the whole read, or give up at the largest size.
            const bool cut = std::size_t(length) + cutMargin >= readSize;
            *mayBeCut = *mayBeCut || cut;
            const std::optional<QString> text = m_state->text(bytes, length);
            if (!text)
                return StoreResult::failure(
                    QStringLiteral("a record of its table %1 holds text that cannot be decoded in code page %2")
                        .arg(tableName)
                        .arg(m_state->codePage));
            // The memo check waits for a pass with room enough: a text cut by the buffer is short
            // for a harmless reason and would be reported as damage.
            if (!cut && columnAt(table.get(), indexes[k])->col_type == MDB_MEMO && !wholeMemo(field, *text))
                return StoreResult::failure(
                    QStringLiteral("a memo of record %1 in its table %2 cannot be read whole (the file may be damaged)")
                        .arg(result->rows.size() + 1)
                        .arg(tableName));
            values.append(*text);
        }
        result->rows.push_back(std::move(values));
    }
    return {};
}
