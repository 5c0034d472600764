/*
 * Answers read requests about the open book by passing the session cursor's connection to the
 * store's functions. The connection is asked for on each call and not kept, and a failed store
 * result goes back to the caller unchanged. isShown() and shownSections() look at what the session
 * shows now, while findSections() runs a separate cursor over the same book path.
 */
#include "reading/bookreader.h"

#include "reading/readingsession.h"
#include "store/recordcursor.h"

#include <algorithm>

BookReader::BookReader(const ReadingSession &reading) : m_reading(reading) {}

StoreResult BookReader::readNotes(std::vector<NoteRecord> &notes) const
{
    return BookNotes::readAll(m_reading.cursor().connection(), notes, true);
}

StoreResult BookReader::readNote(qint64 id, std::optional<NoteRecord> &record) const
{
    return BookNotes::readOne(m_reading.cursor().connection(), id, record);
}

StoreResult BookReader::readHighlights(std::vector<HighlightRecord> &records,
                                       std::map<qint64, NoteRecord> &sections) const
{
    const BookConnection &book = m_reading.cursor().connection();
    // A failed first read returns at once, leaving the section map untouched.
    if (StoreResult read = BookHighlights::readAll(book, records); !read)
        return read;
    return BookHighlights::readSections(book, sections);
}

StoreResult BookReader::readVersions(const NoteKey &key, std::vector<NoteVersion> &versions) const
{
    return NoteHistory::versions(m_reading.cursor().connection(), key, versions);
}

StoreResult BookReader::readNoteDates(std::map<qint64, NoteDates> &dates) const
{
    return NoteHistory::dates(m_reading.cursor().connection(), dates);
}

StoreResult BookReader::readEmptiedNotes(std::vector<EmptiedNote> &emptied) const
{
    return NoteHistory::emptied(m_reading.cursor().connection(), emptied);
}

bool BookReader::isShown(qint64 id) const
{
    const std::vector<qint64> &shown = m_reading.cursor().ids(); // in book order, which is ID order
    return std::binary_search(shown.begin(), shown.end(), id);
}

ShownSections BookReader::shownSections() const
{
    return {m_reading.bookPath(), m_reading.recordSource()};
}

StoreResult BookReader::findSections(const Query &query, int most, FoundSections &found) const
{
    // Cleared first, so a refused query leaves no earlier result in the caller's struct.
    found = {};
    // A cursor of its own, so that the page and the sections shown stay as they are.
    RecordCursor walk;
    walk.setDatabaseName(m_reading.bookPath());
    walk.setRecordSource(RecordSource::fromQuery(query));
    if (StoreResult searched = walk.refresh(); !searched)
        return searched;
    found.count = walk.recordCount();
    // With most at 50 and 12 sections found, 12 are asked for. The count is already stored by now,
    // so it stays set even if this read fails.
    return walk.sectionsFrom(0, std::min(most, found.count), found.first);
}
