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
    m_filter = text;
    // Accents, apostrophes and dashes are forgiven as in Find All: the filter and each note are folded alike.
    m_finder = FoldedFinder(PlainFold::folded(text).toStdU16String());
}

bool NotesList::matches(const NoteRecord &record) const
{
    if (m_filter.isEmpty())
        return true;
    const QString note = PlainFold::folded(record.note.toString());
    return m_finder.find(note, 0, note.size()) >= 0;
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
    const QString noun = total == 1 ? QStringLiteral("note") : QStringLiteral("notes");
    if (isFiltered()) {
        const auto count = std::count_if(m_notes.begin(), m_notes.end(),
                                         [this](const NoteRecord &record) { return matches(record); });
        return QStringLiteral("%1 of %2 %3").arg(count).arg(total).arg(noun);
    }
    if (total == 0)
        return QStringLiteral("No notes");
    return QStringLiteral("%1 %2").arg(total).arg(noun);
}

QString NotesList::firstLine(const QString &note, int limit)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString line;
    for (const QString &candidate : note.split(lineBreak)) {
        line = candidate.simplified();
        if (!line.isEmpty())
            break;
    }
    if (line.size() <= limit)
        return line;
    // Cut at the last blank near the limit, so a word is not broken where one can be kept whole.
    qsizetype cut = line.lastIndexOf(QLatin1Char(' '), limit - 1);
    if (cut < limit * 3 / 4)
        cut = limit - 1;
    if (cut > 0 && line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut).trimmed() + QChar(0x2026);
}
