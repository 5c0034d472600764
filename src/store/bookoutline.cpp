#include "bookoutline.h"

#include "sqlstatement.h"

#include <sqlite3.h>

namespace {

StoreResult failed(const SqlStatement &statement)
{
    return StoreResult::failure(QStringLiteral("The book's pages and sections could not be read: %1.")
                                    .arg(statement.errorMessage()));
}

} // namespace

StoreResult BookOutline::read(sqlite3 *db, BookOutline &outline)
{
    outline = {};
    BookOutline read;
    // Each aggregate alone in its own subquery, so that the engine answers both from the page index.
    SqlStatement pages(db, QStringLiteral("SELECT (SELECT MIN(page) FROM tblMain), (SELECT MAX(page) FROM tblMain)"));
    if (pages.step() != SQLITE_ROW)
        return failed(pages);
    if (const QVariant first = pages.columnValue(0); first.isValid())
        read.firstPage = first.toLongLong();
    if (const QVariant last = pages.columnValue(1); last.isValid())
        read.lastPage = last.toLongLong();

    SqlStatement sections(db, QStringLiteral("SELECT ID, roman FROM tblMain ORDER BY ID"));
    int step;
    while ((step = sections.step()) == SQLITE_ROW)
        read.sections.push_back({sections.columnInt64(0), sections.columnValue(1).toString().trimmed()});
    if (step != SQLITE_DONE)
        return failed(sections);
    outline = std::move(read);
    return {};
}

bool BookOutline::allRoman() const
{
    static const QString letters = QStringLiteral("IVXLCDM");
    for (const Section &section : sections) {
        for (const QChar c : section.numeral) {
            if (!letters.contains(c))
                return false;
        }
    }
    return true;
}

QString BookOutline::longestNumeral() const
{
    const QString *longest = nullptr;
    for (const Section &section : sections) {
        if (!longest || section.numeral.size() > longest->size())
            longest = &section.numeral;
    }
    return longest ? *longest : QString();
}
