/*
 * Turns the book table of an Access file into sorted, checked sections. read() opens a
 * JetDatabase, finds the table, matches the wanted columns by name and kind, and then has the rows
 * read under the file's own spellings. Each row is checked as it becomes a section, and the
 * finished list is sorted and searched for repeated IDs before the caller gets it. The helpers
 * above read() word its failure clauses.
 */
#include "import/jetbookreader.h"

#include "store/bookfield.h"
#include "store/bookschema.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// This order fixes the positions in each row: readTable() returns values in the order of the names
// asked for, so below values.at(0) is Id and values.at(4) is Note. Reordering it means changing
// those indexes too.
constexpr std::array<BookField, 5> bookFields = {BookField::Id, BookField::Roman, BookField::Page, BookField::Body,
                                                 BookField::Note};
// Enough names for the reader to recognise the file, not so many that the message becomes a list.
constexpr qsizetype tablesNamed = 5;

// Needs at least one name, as back() has nothing to return from an empty list. The names a, b and
// c give "a, b and c".
QString listed(const QStringList &names)
{
    if (names.size() == 1)
        return names.front();
    return names.mid(0, names.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ") + names.back();
}

// Seven tables give the first five names and "2 more"; five are still listed in full.
QString describeTables(const QStringList &tables)
{
    if (tables.isEmpty())
        return QStringLiteral("it holds no tables of its own");
    if (tables.size() == 1)
        return QStringLiteral("its only table is %1").arg(tables.front());
    if (tables.size() <= tablesNamed)
        return QStringLiteral("its tables are %1").arg(listed(tables));
    return QStringLiteral("its tables are %1 and %2 more")
        .arg(tables.mid(0, tablesNamed).join(QLatin1String(", ")))
        .arg(tables.size() - tablesNamed);
}

QString fieldName(BookField field)
{
    return QLatin1StringView(columnName(field));
}

} // namespace

StoreResult JetBookReader::read(const QString &path, std::vector<BookSection> *sections, std::size_t readSize)
{
    // Cleared first and filled only by the move at the end, so a failure in between leaves the
    // caller with no sections.
    sections->clear();
    JetDatabase database;
    database.setReadSize(readSize);
    if (StoreResult opened = database.open(path); !opened)
        return opened;

    const QString wantedTable = QLatin1StringView(BookSchema::tableName);
    const QString table = database.tableNamed(wantedTable);
    if (table.isNull())
        return StoreResult::failure(
            QStringLiteral("it has no table %1 (%2)").arg(wantedTable, describeTables(database.userTables())));

    QList<JetDatabase::Column> columns;
    if (StoreResult described = database.columns(table, &columns); !described)
        return described;
    QStringList missing;
    QStringList spelled; // as the file spells them, in the order of bookFields
    for (BookField field : bookFields) {
        const auto column = std::find_if(columns.cbegin(), columns.cend(), [&](const JetDatabase::Column &c) {
            return c.name.compare(fieldName(field), Qt::CaseInsensitive) == 0;
        });
        if (column == columns.cend()) {
            // Missing fields are gathered so that one message can name them all, whereas a field
            // of the wrong kind ends the read at once.
            missing << fieldName(field);
            continue;
        }
        const bool number = field == BookField::Id || field == BookField::Page;
        const JetDatabase::ColumnKind wanted = number ? JetDatabase::ColumnKind::WholeNumber
                                                      : JetDatabase::ColumnKind::Text;
        if (column->kind != wanted)
            return StoreResult::failure(QStringLiteral("the field %1 of its table %2 is a %3 field, where %4 belongs")
                                            .arg(column->name, table, column->typeName,
                                                 number ? QStringLiteral("a whole number") : QStringLiteral("text")));
        spelled << column->name;
    }
    if (!missing.isEmpty())
        return StoreResult::failure(QStringLiteral("its table %1 has no %2 %3")
                                        .arg(table, missing.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"),
                                             listed(missing)));

    JetDatabase::Table rows;
    if (StoreResult read = database.readTable(table, spelled, &rows); !read)
        return read;
    // Fewer rows than the table declares would mean lost records, so the two counts must agree
    // exactly before a row is used.
    if (qint64(rows.rows.size()) != rows.declaredRows)
        return StoreResult::failure(QStringLiteral("its table %1 says it holds %2 records, but %3 could be read")
                                        .arg(table)
                                        .arg(rows.declaredRows)
                                        .arg(rows.rows.size()));

    std::vector<BookSection> read;
    read.reserve(rows.rows.size());
    for (const QVariantList &values : rows.rows) {
        // Tested before the conversion, because toLongLong() turns a Null into 0 and the message
        // would then blame an ID of 0.
        if (!values.at(0).isValid())
            return StoreResult::failure(QStringLiteral("a record of its table %1 has no ID").arg(table));
        const qint64 id = values.at(0).toLongLong();
        if (id < 1 || id > BookSchema::maxSectionId)
            return StoreResult::failure(QStringLiteral("the ID %1 in its table %2 is outside 1 to %3, where book IDs belong")
                                            .arg(id)
                                            .arg(table)
                                            .arg(BookSchema::maxSectionId));
        if (!values.at(2).isValid())
            return StoreResult::failure(QStringLiteral("the record with ID %1 in its table %2 has no page").arg(id).arg(table));
        // Roman, body and note are passed on as the QVariants they came in, so a Null stays
        // distinct from an empty text.
        read.push_back({id, values.at(1), values.at(2).toLongLong(), values.at(3), values.at(4)});
    }
    // Book order is ascending ID, whatever order the file keeps its rows in.
    std::stable_sort(read.begin(), read.end(),
                     [](const BookSection &a, const BookSection &b) { return a.id < b.id; });
    // adjacent_find() compares neighbours, so it relies on the sort above: IDs 7, 3, 7 become 3,
    // 7, 7 and the pair is found.
    const auto twice = std::adjacent_find(read.cbegin(), read.cend(),
                                          [](const BookSection &a, const BookSection &b) { return a.id == b.id; });
    if (twice != read.cend())
        return StoreResult::failure(
            QStringLiteral("the ID %1 stands on more than one record of its table %2").arg(twice->id).arg(table));
    *sections = std::move(read);
    return {};
}
