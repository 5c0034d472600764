/*
 * Copies each parsed section into a row, in order, then writes them all in one NewBookFile::write
 * call and returns its result.
 */
#include "bookwriter.h"

#include "newbook/newbookfile.h"

StoreResult BookWriter::write(const QString &path, const QList<SourceSection> &sections, const QString &title)
{
    std::vector<BookSection> rows;
    rows.reserve(std::size_t(sections.size()));
    for (const SourceSection &section : sections)
        rows.push_back({section.id, section.roman, section.page, section.body, section.note});
    return NewBookFile::write(path, rows, title).result;
}
