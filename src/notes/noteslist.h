#pragma once

#include "store/booknotes.h"
#include "store/foldedfinder.h"

#include <QString>
#include <optional>
#include <vector>

// The notes the All Notes window lists, in book order, and the filter that narrows them. A filter is
// plain text, found anywhere in a note with letter case ignored the way the find ignores it (the
// store's folding), accented capitals included; its characters never act as patterns.
class NotesList
{
public:
    // Every section that holds a note (BookNotes::readAll with notedOnly), in book order.
    void setNotes(std::vector<NoteRecord> notes);
    // A section's note as the book holds it now: it comes into the list, changes, or leaves it when it
    // is no note any more (or `record` is nothing: the section is gone).
    void update(qint64 id, const std::optional<NoteRecord> &record);

    void setFilter(const QString &text);
    const QString &filter() const { return m_filter; }
    bool isFiltered() const { return !m_filter.isEmpty(); }

    const std::vector<NoteRecord> &all() const { return m_notes; }
    // The notes the filter lets through, in book order.
    std::vector<NoteRecord> shown() const;
    bool matches(const NoteRecord &record) const;

    // "12 notes", "1 note", "No notes"; with a filter, "3 of 12 notes".
    QString countLine() const;

    // The first line of a note that holds more than blanks, cut to about `limit` characters.
    static QString firstLine(const QString &note, int limit = 80);

private:
    std::vector<NoteRecord> m_notes;
    QString m_filter;
    FoldedFinder m_finder;
};
