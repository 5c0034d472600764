#pragma once

#include "bookconnection.h"
#include "booknotes.h"
#include "notekey.h"
#include "base/storeresult.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

// Where a passage lies in one section: [start, end) in UTF-16 units of that section's body.
struct HighlightSpan
{
    qint64 sectionId = 0;
    int start = 0;
    int end = 0;
    friend bool operator==(const HighlightSpan &, const HighlightSpan &) = default;
};

// The part of a highlighted passage that lies in one section, with the words it marked there.
struct HighlightPiece
{
    HighlightSpan span;
    QString quote;
    bool found = true; // false: the quote is no longer in the section's text (kept, never dropped)
};

// One passage the reader marked: one piece per section it covers, in book order. `id` stays the
// passage's own for as long as the book holds it (what a note's history is kept against).
struct HighlightRecord
{
    qint64 id = 0;
    int colour = 0;      // 0 to colourCount - 1
    QVariant note;       // invalid: Null, no note
    QDateTime made;      // UTC
    QDateTime changed;   // UTC
    std::vector<HighlightPiece> pieces;

    qint64 firstSection() const { return pieces.empty() ? 0 : pieces.front().span.sectionId; }
    // The quoted words, the pieces' quotes joined by a line end where a section ends.
    QString quote() const;
    bool found() const;
};

// The reader's highlights, in two added tables of the book (docs/book-format.md). Every write is one
// transaction taken in turn with the program's other writers; a book open for reading only refuses it.
namespace BookHighlights {

inline constexpr int colourCount = 8;

// Every highlight, ordered by its first section and where it starts there. A book without the tables
// holds none.
StoreResult readAll(const BookConnection &book, std::vector<HighlightRecord> &records);
// The sections that hold a piece of a highlight, by ID: their numeral and page (the note is left out).
StoreResult readSections(const BookConnection &book, std::map<qint64, NoteRecord> &sections);
// The highlights with a piece in sections firstId to lastId (as a page shows them), in the same order.
StoreResult readInSections(const BookConnection &book, qint64 firstId, qint64 lastId,
                           std::vector<HighlightRecord> &records);

// Marks the spans (one per section, in book order) as one passage, the quotes cut from the sections'
// texts as they stand. `made` receives the record as stored. Fails, writing nothing, when a span is
// empty, lies outside its section's text, or names no section.
StoreResult make(const BookConnection &book, const std::vector<HighlightSpan> &spans, int colour,
                 const QVariant &note, const QDateTime &now, HighlightRecord &made);
// A new colour and note for the passage, the note's history kept with `cause`; fails when it is gone.
StoreResult change(const BookConnection &book, qint64 id, int colour, const QVariant &note, const QDateTime &now,
                   VersionCause cause = VersionCause::Typed);
StoreResult remove(const BookConnection &book, qint64 id);
// Puts the passages of another book's notes file in as they stand (the notes merge): spans, quotes,
// found flags, colour, note and times as given. The record's id receives the new passage's.
StoreResult insertAll(const BookConnection &book, std::vector<HighlightRecord> &records);

// Where a piece's quote lies in a section's text now: where it was, else the occurrence nearest to
// where it was (the earlier of two as near), else nowhere.
struct Placement
{
    enum class Kind { InPlace, Moved, Gone };
    Kind kind = Kind::InPlace;
    HighlightSpan span; // the span it now has (Gone: the span it had)
};
Placement place(const QString &body, const HighlightPiece &piece);

// Looks for every piece's quote in its section's text again, in one transaction: a moved quote moves
// its piece, a quote no longer there is kept with found = false, one that comes back is found again.
struct Reanchoring
{
    int moved = 0;
    int gone = 0;
};
StoreResult reanchor(const BookConnection &book, Reanchoring &outcome);

} // namespace BookHighlights
