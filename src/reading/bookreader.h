#pragma once

#include "store/bookhighlights.h"
#include "store/booknotes.h"
#include "store/booksection.h"
#include "store/criteria.h"
#include "store/notehistory.h"
#include "base/storeresult.h"

#include <QString>
#include <optional>
#include <vector>

class ReadingSession;

// The sections a search over the whole book found: how many, and the first of them whole.
struct FoundSections
{
    int count = 0;
    std::vector<BookSection> first;
};

// What a scan of its own, on another thread, is to read: the book's file and the sections shown there.
struct ShownSections
{
    QString bookPath;
    RecordSource source;
};

// What the rooms read of the open book beside the page: the notes (the All Notes list), the sections a
// search of the whole book finds (the feast wizard's walk) and what Find All's scan reads. It only reads,
// and never moves the page: every move is the reading session's.
class BookReader
{
public:
    explicit BookReader(const ReadingSession &reading);
    BookReader(const BookReader &) = delete;
    BookReader &operator=(const BookReader &) = delete;

    // Every section that holds a note, in book order, as the book holds it now.
    StoreResult readNotes(std::vector<NoteRecord> &notes) const;
    // One section and its note, or nothing when the book has no section with that ID.
    StoreResult readNote(qint64 id, std::optional<NoteRecord> &record) const;

    // Every highlight in book order, and the sections their pieces lie in (numeral and page).
    StoreResult readHighlights(std::vector<HighlightRecord> &records, std::map<qint64, NoteRecord> &sections) const;

    // Every kept version of one note, newest first (NoteHistory).
    StoreResult readVersions(const NoteKey &key, std::vector<NoteVersion> &versions) const;
    // When each section's note was first written and last changed, by section, where its versions tell.
    StoreResult readNoteDates(std::map<qint64, NoteDates> &dates) const;
    // The sections whose note is empty now though it once held text, with that text.
    StoreResult readEmptiedNotes(std::vector<EmptiedNote> &emptied) const;

    // Whether the section is among the sections shown: the whole book, or the query's result.
    bool isShown(qint64 id) const;
    ShownSections shownSections() const;

    // The sections of the whole book that `query` finds, whatever the page shows: their number, and the
    // first `most` of them. A query the store refuses, or a book that cannot be read, fails by its message.
    StoreResult findSections(const Query &query, int most, FoundSections &found) const;

private:
    const ReadingSession &m_reading;
};
