/*
 * Holds a book's notes and highlights in two lists and tells which of them pass the current
 * filter. setFilter() folds the text once, and the lists shown and the counts all go through
 * matches(), so they agree with each other. Text and colour narrow together: a highlight must pass
 * both. update() searches by halves, so the notes given to setNotes() must be in ascending id.
 */
#include "notes/noteslist.h"

#include "store/plainfold.h"

#include <QRegularExpression>

#include <algorithm>

void NotesList::setNotes(std::vector<NoteRecord> notes)
{
    m_notes = std::move(notes);
}

void NotesList::update(qint64 id, const std::optional<NoteRecord> &record)
{
    // The first note whose id is not below the wanted one: the section's own entry, or the place
    // where inserting it keeps the order.
    const auto at = std::lower_bound(m_notes.begin(), m_notes.end(), id,
                                     [](const NoteRecord &note, qint64 wanted) { return note.id < wanted; });
    const bool listed = at != m_notes.end() && at->id == id;
    const bool noted = record && BookNotes::isNote(record->note);
    if (listed && noted)
        *at = *record;
    else if (listed)
        m_notes.erase(at);
    else if (noted)
        m_notes.insert(at, *record);
}

void NotesList::setFilter(const QString &text)
{
    // The text is kept as typed for filter() and the empty test; only the finder holds the folded
    // form.
    m_filter = text;
    // Accents, apostrophes and dashes are forgiven as in Find All: the filter and each note are folded alike.
    m_finder = FoldedFinder(PlainFold::folded(text).toStdU16String());
}

void NotesList::setHighlights(std::vector<ListedHighlight> highlights)
{
    m_highlights = std::move(highlights);
}

bool NotesList::holdsFilter(const QString &text) const
{
    const QString folded = PlainFold::folded(text);
    // Position 0 is a match as well; only a negative result means not found.
    return m_finder.find(folded, 0, folded.size()) >= 0;
}

bool NotesList::matches(const NoteRecord &record) const
{
    // A section note has no colour, so a colour filter hides it whatever its text.
    if (m_colour)
        return false;
    return m_filter.isEmpty() || holdsFilter(record.note.toString());
}

bool NotesList::matches(const ListedHighlight &highlight) const
{
    if (m_colour && highlight.record.colour != *m_colour)
        return false;
    return m_filter.isEmpty() || holdsFilter(highlight.record.quote()) || holdsFilter(highlight.record.note.toString());
}

std::vector<ListedHighlight> NotesList::shownHighlights() const
{
    std::vector<ListedHighlight> shown;
    std::copy_if(m_highlights.begin(), m_highlights.end(), std::back_inserter(shown),
                 [this](const ListedHighlight &highlight) { return matches(highlight); });
    return shown;
}

std::vector<NoteRecord> NotesList::shown() const
{
    std::vector<NoteRecord> shown;
    std::copy_if(m_notes.begin(), m_notes.end(), std::back_inserter(shown),
                 [this](const NoteRecord &record) { return matches(record); });
    return shown;
}

QString NotesList::countLine() const
{
    const int total = int(m_notes.size());
    // The noun follows the total, not the count: "1 of 12 notes".
    const QString noun = total == 1 ? QStringLiteral("note") : QStringLiteral("notes");
    QString line;
    if (isFiltered()) {
        const auto count = std::count_if(m_notes.begin(), m_notes.end(),
                                         [this](const NoteRecord &record) { return matches(record); });
        line = QStringLiteral("%1 of %2 %3").arg(count).arg(total).arg(noun);
    } else {
        line = total == 0 ? QStringLiteral("No notes") : QStringLiteral("%1 %2").arg(total).arg(noun);
    }
    if (m_highlights.empty())
        return line;
    const int marked = int(m_highlights.size());
    const QString kind = marked == 1 ? QStringLiteral("highlight") : QStringLiteral("highlights");
    if (!isFiltered())
        return QStringLiteral("%1, %2 %3").arg(line).arg(marked).arg(kind);
    const auto count = std::count_if(m_highlights.begin(), m_highlights.end(),
                                     [this](const ListedHighlight &highlight) { return matches(highlight); });
    return QStringLiteral("%1, %2 of %3 %4").arg(line).arg(count).arg(marked).arg(kind);
}

QString NotesList::firstLine(const QString &note, int limit)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString line;
    // If every line is blank, `line` ends up empty and is returned so.
    for (const QString &candidate : note.split(lineBreak)) {
        line = candidate.simplified();
        if (!line.isEmpty())
            break;
    }
    if (line.size() <= limit)
        return line;
    // Cut at the last blank near the limit, so a word is not broken where one can be kept whole.
    qsizetype cut = line.lastIndexOf(QLatin1Char(' '), limit - 1);
    // With a limit of 80, a last blank before index 60, or none, would lose too much, so the cut
    // falls at 79 and leaves room for the ellipsis.
    if (cut < limit * 3 / 4)
        cut = limit - 1;
    // A cut between the halves of a surrogate pair would leave a broken character, so the first
    // half goes too.
    if (cut > 0 && line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut).trimmed() + QChar(0x2026);
}
