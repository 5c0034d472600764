#pragma once

#include "reading/findtext.h"
#include "reading/page.h"
#include "reading/readinghistory.h"
#include "reading/pagesections.h"
#include "store/bookhighlights.h"
#include "store/booksection.h"
#include "store/criteria.h"
#include "store/recordcursor.h"
#include "base/storeresult.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

struct DisplaySettings;

// What a move through the book came to. A failure has been told already, by the session, once.
struct MoveResult
{
    enum class Outcome { Moved, NotFound, Failed };
    Outcome outcome = Outcome::Moved;
    QString message;          // why it failed
    bool noteUnsaved = false; // it failed because the note being written could not be saved

    bool moved() const { return outcome == Outcome::Moved; }
    bool notFound() const { return outcome == Outcome::NotFound; }
    bool failed() const { return outcome == Outcome::Failed; }
    explicit operator bool() const { return moved(); }
};

// How the session tells a move that did not land. A note that could not be saved is told as such
// (noteWriteFailed()); any other failure with moveFailed(): the lead, then the store's reason.
struct MoveNotice
{
    enum class Tone { Warning, Information, Plain };

    QString lead;
    Tone tone = Tone::Warning;
    bool sectionMissingSaid = false;  // a section not among those shown says "No more text found…"
    bool sectionMissingFails = false; // or fails as the store refuses a bookmark it does not hold

    static MoveNotice saying(QString lead, Tone tone = Tone::Warning) { return {std::move(lead), tone}; }
    // As a bookmark, the headers index or the section list go: a section not shown is said.
    static MoveNotice missingSaid() { return {QString(), Tone::Warning, true}; }
    MoveNotice missingFailing() const
    {
        MoveNotice notice = *this;
        notice.sectionMissingFails = true;
        return notice;
    }
};

Q_DECLARE_METATYPE(MoveNotice::Tone)

// The book pages that the page controls (the scroll bar, Go to page) offer, first to last.
struct PageRange
{
    int first = 3;
    int last = 339;
    friend bool operator==(const PageRange &, const PageRange &) = default;
};

// The headers of a run of sections, read without moving the page.
struct HeaderList
{
    std::vector<BookSection> sections; // the note is not read
    bool cut = false;                  // more sections follow the last one listed
};

// The reading model under the windows: the book's record cursor, the screen page composed from it, the
// caption, the query in force, the find text to select and the note bound to the page's first section.
// Every move is made here; each one that lands on a section composes the page and tells the views with
// pageChanged(). The windows draw pages and ask for moves; they never hold the cursor themselves.
class ReadingSession : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReadingSession)

public:
    // Where a step or a find goes: to either end of the sections shown, or one on or back.
    enum class Direction { First, Previous, Next, Last };
    // Who made a move: the reader's jumps are kept for Back; the moves a program makes on its own way
    // (setting up a query's first page, reopening where the reader left off) are not.
    enum class Moved { ByReader, ByProgram };

    explicit ReadingSession(const DisplaySettings &display, QObject *parent = nullptr);
    ~ReadingSession() override;

    // The book: a connection that has already checked the file is taken over, or a path is opened at open().
    void adoptConnection(BookConnection connection);
    void setBookPath(const QString &path);
    const QString &bookPath() const { return m_cursor.databaseName(); }
    // The whole book from its first page, and its outline (below); bookOpened() follows.
    StoreResult open();
    bool isOpen() const { return m_cursor.isOpen(); }
    // The canonical path of the book file, empty before the book is found; one book, one path.
    QString canonicalBookPath() const;
    // The book's title (BookFacts::titleOf) as open() read it: the caption, Copy with Reference and the
    // notes file name the book by it.
    const QString &bookTitle() const { return m_bookTitle; }
    // A book new to this place is checked after its first page is shown; this waits for the verdict
    // (a failure has been said by bookRefused()).
    StoreResult settleBookCheck() { return m_cursor.settleBookCheck(); }

    // The whole book as open() found it: its first and last page, its sections in book order and what
    // its numerals are like; the numerals themselves are read as they are asked for. Empty before open().
    const BookOutline &outline() const { return m_outline; }
    // The pages 3 to 339, widened to the book's own first and last page where those lie outside them.
    PageRange pageRange() const;

    // Every move below returns what it came to and tells its own failure once, as `notice` says.

    // One section on, back, or to either end of the sections shown; the page follows. First and Last are
    // jumps, kept for Back; Next and Previous are steps.
    MoveResult step(Direction direction, Moved by = Moved::ByReader, const MoveNotice &notice = {});
    bool canStep(Direction direction) const;
    // The next, previous, first or last section that meets `criteria` within the sections shown. With none,
    // nothingFound() tells the reader and the page is composed again where it was.
    MoveResult find(const Criteria &criteria, Direction direction, Moved by = Moved::ByReader,
                    const MoveNotice &notice = {});
    // The find of the "Text to look for" frame, which becomes the find text. Next and Previous go on from
    // `from`, the reader's place in the page text (the hit shown, a caret, a selection): within the page
    // first, then through the sections shown, and never to a match already shown. Next from a bare caret
    // at the page's start with no hit shown goes on from the page's first section. First and Last, and a
    // find that lands on a section, mark the match on the page composed; one within the page only moves
    // the hit (highlightsChanged()). Nothing found leaves the page where it was, composed again.
    MoveResult find(const FindText &text, Direction direction, const TextSpan &from = {},
                    const MoveNotice &notice = {});
    // The section with this ID, when it is among the sections shown; when it is not, NotFound, said only
    // when the notice asks for it.
    MoveResult goTo(qint64 id, Moved how = Moved::ByReader, const MoveNotice &notice = {});
    // The same, its first match of `text` marked as the find's hit (Find All's Go to); or, found already
    // by Find All forgiving accents or word forms, `inSection` in the section's body, which begins the page.
    MoveResult goToMatch(qint64 id, const FindText &text, const MoveNotice &notice = {}, TextSpan inSection = {});
    // The first section that begins on `page`, or on one of the ten pages after it. NotFound, and
    // nothing said, when none does.
    MoveResult seekPage(int page);

    // Back to the page shown before the latest jump, and Forward again after a Back, within the sections
    // shown: a query keeps a history of its own, which ends with it. A page left by a jump is kept with
    // its first section and its number of sections; sectionsPerPageWanted() asks for that number back.
    MoveResult goBack(const MoveNotice &notice = {});
    MoveResult goForward(const MoveNotice &notice = {});
    bool canGoBack() const;
    bool canGoForward() const;
    // The sections on the page shown, each with where its text begins in the page text.
    std::vector<PageSection> pageSections() const;
    // The first section of the screen page after the one shown, within the sections shown; nothing at the
    // end of them (the book's or the query's) or when it cannot be read.
    std::optional<qint64> nextPageSection() const;

    // Only the sections that meet `query` are shown from now on, from the first of them; with none, the
    // reader is told and the whole book comes back while the query still counts as in force. A query the
    // store refuses leaves the sections shown as they were.
    MoveResult narrow(const Query &query, const MoveNotice &notice = {});
    // The whole book again, from its first page, and no query in force.
    void unNarrow();
    // The whole book again without ending the query (what a failed walk of a query's result falls back to).
    void showWholeBook();
    bool isQueryActive() const { return m_queryActive; }
    bool isWholeBook() const { return m_cursor.recordSource().isWholeTable(); }
    const RecordSource &recordSource() const { return m_cursor.recordSource(); }
    // How many sections are shown: the whole book, or the query's result.
    int sectionCount() const { return m_cursor.recordCount(); }

    // Up to `limit` sections from the first one on screen, or from the query's first, without moving the page.
    // On a failure the sections read before it are kept.
    StoreResult readHeaders(int limit, HeaderList &headers) const;

    // The note of the page's first section as the reader edits it. It is written about a second after
    // the last edit (one write however many edits came), and at once before the page moves on or when
    // saveNote() is called.
    static constexpr int noteSaveDelayMs = 1000;
    void setNote(const QVariant &note);
    // The wait after the last edit; shorter only where a test types faster than a reader.
    void setNoteSaveDelay(int ms) { m_noteTimer.setInterval(ms); }
    StoreResult saveNote();
    // The same without the reader asking (the wait after typing, leaving the note pane, the end of the
    // session): a failure is told with noteUnsaved() rather than noteWriteFailed(), and the write is tried
    // again every noteRetryDelayMs while the note stays unsaved (a book another program holds, say).
    StoreResult saveNoteInBackground();
    static constexpr int noteRetryDelayMs = 2000;
    void setNoteRetryDelay(int ms) { m_noteRetry.setInterval(ms); }
    bool hasUnsavedNote() const { return m_cursor.hasPendingEdit(); }
    // An older version made the note of `sectionId` again (RecordCursor::restoreNote); the page shows it
    // when it is the page's note. A failure is the sentence to tell the reader; nothing else changes.
    StoreResult restoreNote(qint64 sectionId, const QVariant &shown, const QVariant &text);

    // What the find box holds: the page composed by any move marks its first occurrence (FindText::markedIn).
    void setFindText(const FindText &text);
    const FindText &findText() const { return m_findText; }
    // The sentence being read aloud, marked on the page shown over every highlight (highlightsChanged());
    // a span of nothing takes the mark away. A page composed afresh carries none.
    void markSpoken(const TextSpan &span);
    // Composes the page where it is again (after a change of the sections per page, for one).
    void recompose();
    // Whether each section on the page begins with its numeral on a line of its own; the page is composed
    // again when this changes. Page, print, export and copies take the page text as it is. The find, the
    // reader's highlights and what is read aloud stay on the sections' bodies, wherever the lines fall.
    void showNumerals(bool shown);
    bool numeralsShown() const { return m_numeralsShown; }
    const Page &page() const { return m_page; }

    // Marks the page text from `start` to `end` (a selection on the page) as one highlight in `colour`,
    // written to the book at once; the page marks it at once (highlightsChanged(), the text and its
    // scrolling left as they are). Fails, with nothing marked, for a selection of no text and for a book
    // that cannot be written.
    StoreResult makeHighlight(int start, int end, int colour, const QVariant &note, HighlightRecord &made);
    // Whether the page text from `start` to `end` holds text a highlight can mark (not blank lines alone).
    bool canHighlight(int start, int end) const;
    // The words the page text from `start` to `end` would quote, a line end where a section ends.
    QString quoteOf(int start, int end) const;
    // A new colour and note for a highlight, or the highlight taken away, written at once and marked on
    // the page as makeHighlight() does. A failure is the sentence to tell; nothing changes.
    StoreResult changeHighlight(qint64 id, int colour, const QVariant &note, VersionCause cause = VersionCause::Typed);
    StoreResult removeHighlight(qint64 id);
    // The reader's highlights on the page shown, as read when it was composed.
    const std::vector<HighlightRecord> &pageHighlights() const { return m_pageHighlights; }
    // The highlight seen at `offset` of the page text; nullptr outside every highlight.
    const HighlightRecord *highlightAt(int offset) const;

    // The cursor itself, to read from (benchmarks and tests watch its notifications).
    const RecordCursor &cursor() const { return m_cursor; }
    // The start holds the book's background work (its check, an index build) until the first page is
    // painted, and releases it then (RecordCursor::holdBackgroundWork).
    void holdBackgroundWork() { m_cursor.holdBackgroundWork(); }
    void releaseBackgroundWork() { m_cursor.releaseBackgroundWork(); }

signals:
    void pageChanged(const Page &page);
    // Only the runs drawn apart on the page shown have changed (a find that went on within the page).
    void highlightsChanged(const Page &page);
    // A highlight was made, changed or removed from this session (lists of them read the book again).
    void highlightsEdited();
    // The find text was set by a find or a query: the find box shows it.
    void findTextChanged(const FindText &text);
    // open() has read the outline: the controls that reach over the whole book take it from here.
    void bookOpened();
    // A note could not be written; the page stays on its section and the note stays unsaved.
    void noteWriteFailed(const QString &message);
    // A write the reader did not ask for failed; the note stays unsaved and is tried again on the next
    // move, save or close.
    void noteUnsaved(const QString &message);
    // The note being edited is in the book now, in the section with this ID.
    void noteSaved(qint64 sectionId);
    // Another program had changed the note of `section` (its numeral) while the reader wrote it: the
    // book keeps both texts, and the page shows them.
    void noteJoined(const QString &section);
    // A find or a query found nothing; the notice says so in the reader's words.
    void nothingFound(const QString &notice);
    // A move failed for another reason than the note: the window tells `text` in the notice's tone.
    void moveFailed(const QString &text, MoveNotice::Tone tone);
    // The book's search index is being built in the background (sections done of all); searches scan
    // meanwhile and answer the same. Then indexReady().
    void indexProgress(int done, int total);
    void indexReady();
    // The check of a book new to this place found it unsound: it is closed, and the message names it.
    void bookRefused(const QString &message);
    // Back or Forward may have become possible or impossible.
    void historyChanged();
    // Back or Forward returns to a page that showed this many sections; the display setting is to follow.
    void sectionsPerPageWanted(int sectionsPerPage);

private:
    void onRepositioned();
    void onNoteWriteFailed(const QString &message);
    void onNoteJoined(qint64 id);
    void compose();
    // Reads the page's highlights again and marks them, the page text as it stands.
    void markHighlightsAgain();
    // Where a find that moves the page has its hit on the page it lands on.
    struct Landing
    {
        QString pattern;
        Direction direction = Direction::First;
        qint64 searchedSection = -1; // Next: the section whose first characters were searched already,
        int searched = 0;            // and how many
        qint64 beforeSection = -1;   // Previous: the hit lies before this place in this section
        int beforeOffset = 0;
        std::optional<TextSpan> at = std::nullopt; // found already: marked as it stands
    };
    TextSpan landingHit(const Landing &landing) const;
    MoveResult findThroughBook(const Criteria &criteria, Direction direction, std::optional<Landing> landing,
                               std::optional<qsizetype> nextAfter, Moved by, const MoveNotice &notice);
    MoveResult moveToSection(qint64 id, std::optional<Landing> landing, Moved how, const MoveNotice &notice);
    // Marks a hit found among the bodies alone (m_bodyText) where it stands on the page.
    void showHit(const TextSpan &inBodies);
    TextSpan onPage(const TextSpan &inBodies) const;
    ReadingHistory &history();
    const ReadingHistory &history() const;
    ReadingPlace currentPlace() const;
    // Keeps `before` for Back when the reader's move left its page for another in the same sections.
    void recordJump(const std::optional<ReadingPlace> &before, bool wasWholeBook, Moved by);
    std::optional<ReadingPlace> placeShown() const;
    MoveResult returnTo(std::optional<ReadingPlace> place, const MoveNotice &notice);
    // Starts a move: a note failure from here on is the move's.
    void beginMove() { m_noteFailedInMove = false; }
    // The failure of the move begun, told once.
    MoveResult failed(const StoreResult &failure, const MoveNotice &notice);
    void sectionsShownChanged(bool wasWholeBook);

    const DisplaySettings &m_display;
    RecordCursor m_cursor;
    BookOutline m_outline;
    QString m_bookTitle;
    QString m_captionName = QStringLiteral("Lumivane");
    Page m_page;
    std::vector<PageSection> m_pageSections; // where each section of the page shown begins in its text
    std::vector<PageSection> m_bodySections; // the same among the bodies alone, where the find looks
    std::vector<HighlightRecord> m_pageHighlights;
    int m_pageTextLength = 0;                // the page text before its display cut
    int m_bodiesLength = 0;                  // its bodies alone, before the cut
    QString m_bodyText;                      // the bodies the display cut shows, without the numeral lines
    bool m_numeralsShown = false;
    FindText m_findText;
    std::optional<Landing> m_landing;
    QTimer m_noteTimer;
    QTimer m_noteRetry;
    bool m_queryActive = false;
    bool m_seekingPage = false;
    bool m_savingInBackground = false;
    bool m_noteFailedInMove = false;
    ReadingHistory m_bookHistory;
    ReadingHistory m_queryHistory;
};
