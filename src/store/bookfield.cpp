/*
 * Maps the five book fields to their column names and back through one table, so that a name given
 * in any letter case ends up in SQL in the table's own spelling.
 */
#include "bookfield.h"

#include <QLatin1StringView>

namespace {
struct FieldName
{
    BookField field;
    const char *column;
};

constexpr FieldName fieldNames[] = {
    {BookField::Id, "ID"},
    {BookField::Roman, "roman"},
    {BookField::Page, "page"},
    {BookField::Body, "body"},
    {BookField::Note, "note"},
};
}

std::optional<BookField> bookFieldNamed(QStringView name)
{
    for (const FieldName &entry : fieldNames) {
        if (name.compare(QLatin1StringView(entry.column), Qt::CaseInsensitive) == 0)
            return entry.field;
    }
    return std::nullopt;
}

const char *columnName(BookField field)
{
    for (const FieldName &entry : fieldNames) {
        if (entry.field == field)
            return entry.column;
    }
    // A field added to the enum without a row in fieldNames would end here and be taken for the ID
    // column.
    return "ID";
}

bool isTextField(BookField field)
{
    return field == BookField::Roman || field == BookField::Body || field == BookField::Note;
}
