#pragma once

#include "notes/notesmarkdown.h"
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

    // Every highlight, in book order; the filter finds them by their quoted words and their notes.
    void setHighlights(std::vector<ListedHighlight> highlights);
    const std::vector<ListedHighlight> &highlights() const { return m_highlights; }

    void setFilter(const QString &text);
    const QString &filter() const { return m_filter; }
    // One colour only (0 to 7): the highlights of the others, and the section notes, leave the list.
    void setColour(std::optional<int> colour) { m_colour = colour; }
    std::optional<int> colour() const { return m_colour; }
    bool isFiltered() const { return !m_filter.isEmpty() || m_colour.has_value(); }

    const std::vector<NoteRecord> &all() const { return m_notes; }
    // The notes the filter lets through, in book order.
    std::vector<NoteRecord> shown() const;
    bool matches(const NoteRecord &record) const;
    std::vector<ListedHighlight> shownHighlights() const;
    bool matches(const ListedHighlight &highlight) const;

    // "12 notes", "1 note", "No notes"; with a filter, "3 of 12 notes"; and where the book holds
    // highlights, ", 4 highlights" or ", 1 of 4 highlights" after it.
    QString countLine() const;

    // The first line of a note that holds more than blanks, cut to about `limit` characters.
    static QString firstLine(const QString &note, int limit = 80);

private:
    bool holdsFilter(const QString &text) const;

    std::vector<NoteRecord> m_notes;
    std::vector<ListedHighlight> m_highlights;
    QString m_filter;
    std::optional<int> m_colour;
    FoldedFinder m_finder;
};
