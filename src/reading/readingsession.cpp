#include "reading/readingsession.h"

#include "reading/highlightmarks.h"
#include "reading/pagecomposer.h"
#include "settings/displaysettings.h"
#include "store/bookfacts.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// The pages the page controls have always offered; a book's own pages widen them, never narrow them.
constexpr PageRange classicPages{3, 339};
// Far beyond any real book, and far enough inside int that the page list counts its rows and a page plus
// the ten a seek tries after it still fit.
constexpr qint64 outermostPage = 1000000000;

const QString noMoreText = QStringLiteral("No more text found with your attributes.");
const QString noParagraphs =
    QStringLiteral("There were no paragraphs with the text you chose. Try other text, or less text.");

} // namespace

ReadingSession::ReadingSession(const DisplaySettings &display, QObject *parent)
    : QObject(parent), m_display(display)
{
    m_cursor.setObjectName(QStringLiteral("datMain"));
    connect(&m_cursor, &RecordCursor::repositioned, this, &ReadingSession::onRepositioned);
    connect(&m_cursor, &RecordCursor::noteWriteFailed, this, &ReadingSession::onNoteWriteFailed);
    connect(&m_cursor, &RecordCursor::noteWritten, this, &ReadingSession::noteSaved);
    connect(&m_cursor, &RecordCursor::indexProgress, this, &ReadingSession::indexProgress);
    connect(&m_cursor, &RecordCursor::indexReady, this, &ReadingSession::indexReady);
    connect(&m_cursor, &RecordCursor::bookRefused, this, &ReadingSession::bookRefused);
    connect(&m_cursor, &RecordCursor::noteJoined, this, &ReadingSession::onNoteJoined);
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(noteSaveDelayMs);
    connect(&m_noteTimer, &QTimer::timeout, this, &ReadingSession::saveNoteInBackground);
    m_noteRetry.setSingleShot(true);
    m_noteRetry.setInterval(noteRetryDelayMs);
    connect(&m_noteRetry, &QTimer::timeout, this, [this] {
        if (hasUnsavedNote())
            saveNoteInBackground();
    });
}

ReadingSession::~ReadingSession() = default;

void ReadingSession::adoptConnection(BookConnection connection)
{
    m_outline = {}; // it reads from the connection it was read on
    m_cursor.adoptConnection(std::move(connection));
    // Read beside the window being made, before open() asks for it.
    m_cursor.readOutlineAhead();
}

void ReadingSession::setBookPath(const QString &path)
{
    m_outline = {};
    m_cursor.setDatabaseName(path);
}

StoreResult ReadingSession::open()
{
    m_outline = {};
    m_bookHistory.clear();
    m_queryHistory.clear();
    emit historyChanged();
    m_cursor.setRecordSource(RecordSource::wholeTable());
    // A book new to this place that cannot even be opened is likely damaged: the check says so by name.
    const auto checkedFirst = [this](const StoreResult &failure) {
        const StoreResult checked = m_cursor.settleBookCheck();
        return checked ? failure : checked;
    };
    if (StoreResult opened = m_cursor.openBook(); !opened)
        return checkedFirst(opened);
    // The caption names the book, so its title is read before the first page is composed.
    m_bookTitle = BookFacts::titleOf(m_cursor.connection());
    m_captionName = PageComposer::captionName(m_bookTitle);
    if (StoreResult refreshed = m_cursor.refresh(); !refreshed)
        return checkedFirst(refreshed);
    if (StoreResult read = m_cursor.readOutline(m_outline); !read)
        return checkedFirst(read);
    emit bookOpened();
    return {};
}

QString ReadingSession::canonicalBookPath() const
{
    return bookPath().isEmpty() ? QString() : QFileInfo(bookPath()).canonicalFilePath();
}

PageRange ReadingSession::pageRange() const
{
    PageRange range = classicPages;
    if (m_outline.firstPage)
        range.first = int(std::clamp<qint64>(*m_outline.firstPage, -outermostPage, classicPages.first));
    if (m_outline.lastPage)
        range.last = int(std::clamp<qint64>(*m_outline.lastPage, classicPages.last, outermostPage));
    return range;
}

MoveResult ReadingSession::failed(const StoreResult &failure, const MoveNotice &notice)
{
    MoveResult result{MoveResult::Outcome::Failed, failure.message()};
    // The note's own failure has been told as it happened, with why the page stays.
    if (m_noteFailedInMove)
        result.noteUnsaved = true;
    else
        emit moveFailed(notice.lead + failure.message(), notice.tone);
    m_noteFailedInMove = false;
    return result;
}

MoveResult ReadingSession::step(Direction direction, Moved by, const MoveNotice &notice)
{
    beginMove();
    const std::optional<ReadingPlace> before = placeShown();
    const bool wasWholeBook = isWholeBook();
    StoreResult moved;
    switch (direction) {
    case Direction::First: moved = m_cursor.moveFirst(); break;
    case Direction::Previous: moved = m_cursor.movePrevious(); break;
    case Direction::Next: moved = m_cursor.moveNext(); break;
    case Direction::Last: moved = m_cursor.moveLast(); break;
    }
    if (!moved)
        return failed(moved, notice);
    if (direction == Direction::First || direction == Direction::Last)
        recordJump(before, wasWholeBook, by);
    return {};
}

bool ReadingSession::canStep(Direction direction) const
{
    const bool any = m_cursor.isOpen() && m_cursor.recordCount() > 0;
    switch (direction) {
    case Direction::First: return any && !m_cursor.isAtFirstRecord();
    case Direction::Previous: return m_cursor.hasCurrentRecord() && !m_cursor.isAtFirstRecord();
    case Direction::Next: return m_cursor.hasCurrentRecord() && !m_cursor.isAtLastRecord();
    case Direction::Last: return any && !m_cursor.isAtLastRecord();
    }
    return false;
}

MoveResult ReadingSession::find(const Criteria &criteria, Direction direction, Moved by, const MoveNotice &notice)
{
    return findThroughBook(criteria, direction, std::nullopt, std::nullopt, by, notice);
}

MoveResult ReadingSession::findThroughBook(const Criteria &criteria, Direction direction, std::optional<Landing> landing,
                                           std::optional<qsizetype> nextAfter, Moved by, const MoveNotice &notice)
{
    beginMove();
    const std::optional<ReadingPlace> before = placeShown();
    const bool wasWholeBook = isWholeBook();
    m_landing = std::move(landing);
    StoreResult found;
    switch (direction) {
    case Direction::First: found = m_cursor.findFirst(criteria); break;
    case Direction::Last: found = m_cursor.findLast(criteria); break;
    case Direction::Next: found = nextAfter ? m_cursor.findNextAfter(criteria, *nextAfter) : m_cursor.findNext(criteria); break;
    case Direction::Previous: found = m_cursor.findPrevious(criteria); break;
    }
    m_landing.reset();
    if (!found)
        return failed(found, notice);
    if (m_cursor.latestFindFoundNothing())
        return {MoveResult::Outcome::NotFound, {}};
    recordJump(before, wasWholeBook, by);
    return {};
}

MoveResult ReadingSession::find(const FindText &typed, Direction direction, const TextSpan &from, const MoveNotice &notice)
{
    const Moved by = Moved::ByReader;
    // The find box shows what is looked for.
    const FindText text = typed.searched();
    setFindText(text);
    const QString pattern = text.pattern();
    const Criteria criteria = text.criteria();
    Landing landing{pattern, direction};
    if (m_page.isEmpty() || !m_cursor.hasCurrentRecord() || direction == Direction::First || direction == Direction::Last)
        return findThroughBook(criteria, direction, landing, std::nullopt, by, notice);

    const FindText::Matcher matcher(pattern);
    // The find looks in the bodies alone, as it does through the book; the numeral lines are the program's.
    const QStringView shown = m_bodyText;
    // From the shown hit's last character on, so that the blank between two whole words serves both; a
    // one-character text goes on behind it, or it would be found again for ever.
    const int step = std::max<int>(int(pattern.size()) - 1, 1);
    const PageHighlight *hit = m_page.findHit();
    const bool fromShownHit = hit && from.start == hit->start;
    const int fromAt = PageSections::toBodies(m_pageSections, from.start);

    if (direction == Direction::Previous) {
        if (const TextSpan before = matcher.last(shown, qsizetype(fromAt) - step); before.isFound()) {
            showHit(before);
            return {};
        }
        if (const PageSection *section = PageSections::holding(m_bodySections, fromAt)) {
            landing.beforeSection = section->id;
            landing.beforeOffset = fromAt - section->offset;
        }
        return findThroughBook(criteria, direction, landing, std::nullopt, by, notice);
    }

    // A bare caret at the page's start, with no hit shown there, goes on from the page's first section.
    if (!fromShownHit && fromAt <= 0 && from.length <= 0)
        return findThroughBook(criteria, direction, landing, std::nullopt, by, notice);
    if (const TextSpan next = matcher.first(shown, qsizetype(fromAt) + step); next.isFound()) {
        showHit(next);
        return {};
    }
    // Nothing more on the page: the book goes on after the last section it showed whole, and a section the
    // display cut goes on behind what was shown of it.
    std::size_t whole = 0;
    while (whole < m_bodySections.size()) {
        const int end = whole + 1 < m_bodySections.size() ? m_bodySections[whole + 1].offset : m_bodiesLength;
        if (end > shown.size())
            break;
        ++whole;
    }
    if (whole < m_bodySections.size() && whole > 0) {
        landing.searchedSection = m_bodySections[whole].id;
        landing.searched = std::max(0, int(shown.size()) - m_bodySections[whole].offset - int(pattern.size()) + 1);
    }
    const qsizetype lastWhole = m_cursor.position() + qsizetype(std::max<std::size_t>(whole, 1)) - 1;
    return findThroughBook(criteria, direction, landing, lastWhole, by, notice);
}

MoveResult ReadingSession::goTo(qint64 id, Moved how, const MoveNotice &notice)
{
    return moveToSection(id, std::nullopt, how, notice);
}

MoveResult ReadingSession::goToMatch(qint64 id, const FindText &text, const MoveNotice &notice, TextSpan inSection)
{
    Landing landing{text.pattern(), Direction::First};
    if (inSection.isFound())
        landing.at = inSection;
    return moveToSection(id, landing, Moved::ByReader, notice);
}

MoveResult ReadingSession::moveToSection(qint64 id, std::optional<Landing> landing, Moved how, const MoveNotice &notice)
{
    beginMove();
    const std::vector<qint64> &shown = m_cursor.ids();
    if (!std::binary_search(shown.begin(), shown.end(), id)) {
        if (notice.sectionMissingFails)
            return failed(m_cursor.setBookmark(Bookmark{id}), notice);
        if (notice.sectionMissingSaid) {
            emit nothingFound(noMoreText);
            compose();
        }
        return {MoveResult::Outcome::NotFound, {}};
    }
    const std::optional<ReadingPlace> before = placeShown();
    const bool wasWholeBook = isWholeBook();
    m_landing = std::move(landing);
    const StoreResult moved = m_cursor.setBookmark(Bookmark{id});
    m_landing.reset();
    if (!moved)
        return failed(moved, notice);
    recordJump(before, wasWholeBook, how);
    return {};
}

TextSpan ReadingSession::landingHit(const Landing &landing) const
{
    const QStringView shown = m_bodyText;
    if (landing.at)
        return landing.at->end() <= shown.size() ? *landing.at : TextSpan{};
    const FindText::Matcher matcher(landing.pattern);
    if (landing.direction != Direction::Previous) {
        const bool searchedBefore = !m_bodySections.empty() && m_bodySections.front().id == landing.searchedSection;
        return matcher.first(shown, searchedBefore ? landing.searched : 0);
    }
    // Backwards the hit is the last match before the place the find left, where this page shows it.
    qsizetype lastStart = shown.size();
    for (const PageSection &section : m_bodySections) {
        if (section.id == landing.beforeSection) {
            lastStart = qsizetype(section.offset) + landing.beforeOffset - std::max<int>(int(landing.pattern.size()) - 1, 1);
            break;
        }
    }
    return matcher.last(shown, lastStart);
}

void ReadingSession::showHit(const TextSpan &inBodies)
{
    const TextSpan hit = onPage(inBodies);
    m_page.addHighlight({PageHighlight::Kind::FindHit, hit.start, hit.length});
    emit highlightsChanged(m_page);
}

TextSpan ReadingSession::onPage(const TextSpan &inBodies) const
{
    const int start = PageSections::fromBodies(m_pageSections, inBodies.start);
    const int end = PageSections::fromBodies(m_pageSections, inBodies.end(), true);
    return {start, std::max(end - start, 0)};
}

void ReadingSession::markSpoken(const TextSpan &span)
{
    m_page.removeHighlights(PageHighlight::Kind::Spoken);
    if (span.isFound() && span.length > 0)
        m_page.addHighlight({PageHighlight::Kind::Spoken, span.start, span.length});
    emit highlightsChanged(m_page);
}

MoveResult ReadingSession::seekPage(int page)
{
    // A page on which no section begins leads to the first of the next ten pages on which one does; the
    // misses on the way are no news to the reader.
    const std::optional<ReadingPlace> before = placeShown();
    const bool wasWholeBook = isWholeBook();
    m_seekingPage = true;
    MoveResult tried{MoveResult::Outcome::NotFound, {}};
    for (int k = 0; k <= 10 && tried.notFound(); ++k)
        tried = find(Criteria::equal(BookField::Page, page + k), Direction::First, Moved::ByProgram);
    m_seekingPage = false;
    if (tried.moved())
        recordJump(before, wasWholeBook, Moved::ByReader);
    return tried;
}

MoveResult ReadingSession::narrow(const Query &query, const MoveNotice &notice)
{
    beginMove();
    const std::optional<ReadingPlace> shownBefore = placeShown();
    const bool wasWholeBook = isWholeBook();
    m_queryActive = true;
    const RecordSource before = m_cursor.recordSource();
    m_cursor.setRecordSource(RecordSource::fromQuery(query));
    if (StoreResult refreshed = m_cursor.refresh(); !refreshed) {
        // The store keeps the set it had; the record source says so again.
        m_cursor.setRecordSource(before);
        return failed(refreshed, notice);
    }
    // Back, once the query is over, returns to the page the reader left for it.
    if (wasWholeBook && shownBefore)
        m_bookHistory.record(*shownBefore);
    sectionsShownChanged(wasWholeBook);
    return {};
}

void ReadingSession::unNarrow()
{
    m_queryActive = false;
    showWholeBook();
}

void ReadingSession::showWholeBook()
{
    const bool wasWholeBook = isWholeBook();
    m_cursor.setRecordSource(RecordSource::wholeTable());
    m_cursor.refresh();
    sectionsShownChanged(wasWholeBook);
}

void ReadingSession::sectionsShownChanged(bool wasWholeBook)
{
    // A query's places belong to it alone: a new query, or the whole book again, starts without them.
    if (!(wasWholeBook && isWholeBook()))
        m_queryHistory.clear();
    emit historyChanged();
}

ReadingHistory &ReadingSession::history()
{
    return isWholeBook() ? m_bookHistory : m_queryHistory;
}

const ReadingHistory &ReadingSession::history() const
{
    return isWholeBook() ? m_bookHistory : m_queryHistory;
}

ReadingPlace ReadingSession::currentPlace() const
{
    return {m_page.sectionId, m_display.ParagraphsPerPage};
}

std::optional<ReadingPlace> ReadingSession::placeShown() const
{
    if (m_page.isEmpty() || !m_cursor.hasCurrentRecord())
        return std::nullopt;
    return currentPlace();
}

void ReadingSession::recordJump(const std::optional<ReadingPlace> &before, bool wasWholeBook, Moved by)
{
    if (by == Moved::ByProgram || !before || wasWholeBook != isWholeBook() || m_page.isEmpty()
        || m_page.sectionId == before->sectionId)
        return;
    history().record(*before);
    emit historyChanged();
}

bool ReadingSession::canGoBack() const
{
    return !m_page.isEmpty() && history().canGoBack(currentPlace());
}

bool ReadingSession::canGoForward() const
{
    return !m_page.isEmpty() && history().canGoForward(currentPlace());
}

MoveResult ReadingSession::goBack(const MoveNotice &notice)
{
    if (!canGoBack())
        return {};
    return returnTo(history().back(currentPlace()), notice);
}

MoveResult ReadingSession::goForward(const MoveNotice &notice)
{
    if (!canGoForward())
        return {};
    return returnTo(history().forward(currentPlace()), notice);
}

MoveResult ReadingSession::returnTo(std::optional<ReadingPlace> place, const MoveNotice &notice)
{
    if (!place)
        return {};
    beginMove();
    // The pending note is written by the move, as by any other; when it cannot be, or the book cannot be
    // read, nothing moved and the place stays to be tried again. A place whose section has left the
    // book is passed over.
    const StoreResult moved = m_cursor.setBookmark(Bookmark{place->sectionId});
    const bool toTryAgain = !moved && (m_noteFailedInMove || std::binary_search(m_cursor.ids().begin(), m_cursor.ids().end(), place->sectionId));
    if (toTryAgain)
        history().undo();
    if (moved && place->sectionsPerPage != m_display.ParagraphsPerPage)
        emit sectionsPerPageWanted(place->sectionsPerPage);
    emit historyChanged();
    return moved ? MoveResult{} : failed(moved, notice);
}

std::vector<PageSection> ReadingSession::pageSections() const
{
    if (!m_cursor.hasCurrentRecord())
        return {};
    std::vector<BookSection> rows;
    m_cursor.sectionsFrom(m_cursor.position(), m_display.ParagraphsPerPage, rows);
    return PageSections::of(rows, m_display.ParagraphsPerPage, m_numeralsShown);
}

std::optional<qint64> ReadingSession::nextPageSection() const
{
    if (!m_cursor.hasCurrentRecord())
        return std::nullopt;
    const qsizetype next = m_cursor.position() + m_display.ParagraphsPerPage;
    std::vector<BookSection> rows;
    if (next >= m_cursor.recordCount() || !m_cursor.sectionsFrom(next, 1, rows) || rows.empty())
        return std::nullopt;
    return rows.front().id;
}

StoreResult ReadingSession::readHeaders(int limit, HeaderList &headers) const
{
    headers = {};
    // A query's headers start at its first section, the book's at the page shown.
    const qsizetype from = m_queryActive ? 0 : m_cursor.position();
    if (from < 0 || from >= m_cursor.recordCount())
        return {};
    if (StoreResult read = m_cursor.sectionsFrom(from, limit, headers.sections); !read)
        return read; // with the sections read before the failure
    headers.cut = from + limit < m_cursor.recordCount();
    return {};
}

void ReadingSession::setNote(const QVariant &note)
{
    if (!m_cursor.hasCurrentRecord())
        return;
    m_cursor.editNote(note);
    m_page.note = note;
    // Typing on restarts the wait, so a burst of keys is one write.
    m_noteTimer.start();
}

StoreResult ReadingSession::saveNote()
{
    m_noteTimer.stop();
    return m_cursor.update();
}

StoreResult ReadingSession::restoreNote(qint64 sectionId, const QVariant &shown, const QVariant &text)
{
    m_noteTimer.stop();
    const StoreResult restored = m_cursor.restoreNote(sectionId, shown, text);
    if (restored && sectionId == m_page.sectionId)
        compose();
    return restored;
}

StoreResult ReadingSession::saveNoteInBackground()
{
    m_savingInBackground = true;
    const StoreResult saved = saveNote();
    m_savingInBackground = false;
    if (!saved && hasUnsavedNote())
        m_noteRetry.start();
    return saved;
}

void ReadingSession::onNoteWriteFailed(const QString &message)
{
    m_noteFailedInMove = true;
    if (m_savingInBackground)
        emit noteUnsaved(message);
    else
        emit noteWriteFailed(message);
}

void ReadingSession::onNoteJoined(qint64 id)
{
    QString section = QStringLiteral("with ID %1").arg(id);
    if (id == m_page.sectionId) {
        const QString numeral = m_page.roman.isValid() ? m_page.roman.toString().trimmed() : QString();
        if (!numeral.isEmpty())
            section = numeral;
        // The pane shows the note as the book now holds it, both texts in it.
        compose();
    }
    emit noteJoined(section);
}

void ReadingSession::setFindText(const FindText &text)
{
    if (text == m_findText)
        return;
    m_findText = text;
    emit findTextChanged(m_findText);
}

void ReadingSession::recompose()
{
    compose();
}

void ReadingSession::showNumerals(bool shown)
{
    if (shown == m_numeralsShown)
        return;
    m_numeralsShown = shown;
    compose();
}

void ReadingSession::onRepositioned()
{
    if (m_cursor.noMatch()) {
        // Nothing found: the page where it was marks what any move marks.
        m_landing.reset();
        if (m_seekingPage)
            return;
        emit nothingFound(noMoreText);
    }
    if (m_cursor.bof() && m_cursor.eof()) {
        // An empty book has no whole table to fall back to; refreshing it again would never end.
        if (m_cursor.recordSource().isWholeTable()) {
            m_page = Page{};
            m_pageSections.clear();
            m_bodySections.clear();
            m_bodyText.clear();
            m_pageTextLength = 0;
            m_bodiesLength = 0;
            emit pageChanged(m_page);
            return;
        }
        emit nothingFound(noParagraphs);
        showWholeBook();
        return;
    }
    compose();
}

void ReadingSession::compose()
{
    // Between the ends of the set (a cursor put past its last section) there is no page to compose.
    if (!m_cursor.hasCurrentRecord())
        return;
    const int perPage = m_display.ParagraphsPerPage;
    std::vector<BookSection> rows;
    // One section more than the page shows: the page the next screen page begins on ends the caption.
    // When the sections after the first cannot be read (the file changed under the program), those read
    // before the failure are shown; the first always is, read with the move that made it current.
    m_cursor.sectionsFrom(m_cursor.position(), perPage + 1, rows);
    m_page = PageComposer::compose(rows, perPage, m_queryActive, m_captionName, m_numeralsShown);
    m_pageSections = PageSections::of(rows, perPage, m_numeralsShown);
    m_bodySections = PageSections::of(rows, perPage);
    m_pageTextLength = 0;
    QString bodies;
    for (std::size_t i = 0; i < std::min(rows.size(), std::size_t(std::max(perPage, 1))); ++i) {
        bodies += PageComposer::sectionText(rows[i].body);
        m_pageTextLength += int(PageComposer::numeralLine(rows[i].roman, m_numeralsShown).size());
    }
    m_bodiesLength = int(bodies.size());
    m_pageTextLength += m_bodiesLength;
    // What the display cut leaves of the page, read without its numeral lines.
    bodies.truncate(PageSections::toBodies(m_pageSections, PageComposer::shownLength(m_page)));
    m_bodyText = std::move(bodies);
    // The reader's highlights lie under the find's hit; a book whose highlights cannot be read shows none.
    m_pageHighlights.clear();
    if (!m_pageSections.empty())
        BookHighlights::readInSections(m_cursor.connection(), m_pageSections.front().id, m_pageSections.back().id,
                                       m_pageHighlights);
    HighlightMarks::addTo(m_page, m_pageSections, m_pageHighlights);
    if (const TextSpan found = m_landing ? landingHit(*m_landing) : m_findText.markedIn(m_bodyText); found.isFound()) {
        const TextSpan hit = onPage(found);
        m_page.addHighlight({PageHighlight::Kind::FindHit, hit.start, hit.length});
    }
    emit pageChanged(m_page);
}

StoreResult ReadingSession::makeHighlight(int start, int end, int colour, const QVariant &note, HighlightRecord &made)
{
    const std::vector<HighlightSpan> spans = HighlightMarks::spansOf(m_pageSections, m_pageTextLength, start, end);
    if (StoreResult written = BookHighlights::make(m_cursor.connection(), spans, colour, note,
                                                   QDateTime::currentDateTimeUtc(), made);
        !written)
        return written;
    markHighlightsAgain();
    return {};
}

bool ReadingSession::canHighlight(int start, int end) const
{
    return !HighlightMarks::spansOf(m_pageSections, m_pageTextLength, start, end).empty();
}

QString ReadingSession::quoteOf(int start, int end) const
{
    QStringList pieces;
    for (const HighlightSpan &span : HighlightMarks::spansOf(m_pageSections, m_pageTextLength, start, end)) {
        for (const PageSection &section : m_pageSections) {
            if (section.id == span.sectionId)
                pieces.append(m_page.text.mid(section.bodyOffset() + span.start, span.end - span.start));
        }
    }
    return pieces.join(u'\n');
}

StoreResult ReadingSession::changeHighlight(qint64 id, int colour, const QVariant &note, VersionCause cause)
{
    if (StoreResult written = BookHighlights::change(m_cursor.connection(), id, colour, note,
                                                     QDateTime::currentDateTimeUtc(), cause);
        !written)
        return written;
    markHighlightsAgain();
    return {};
}

StoreResult ReadingSession::removeHighlight(qint64 id)
{
    if (StoreResult written = BookHighlights::remove(m_cursor.connection(), id); !written)
        return written;
    markHighlightsAgain();
    return {};
}

const HighlightRecord *ReadingSession::highlightAt(int offset) const
{
    return HighlightMarks::at(m_page, m_pageHighlights, offset);
}

void ReadingSession::markHighlightsAgain()
{
    m_pageHighlights.clear();
    if (!m_pageSections.empty())
        BookHighlights::readInSections(m_cursor.connection(), m_pageSections.front().id, m_pageSections.back().id,
                                       m_pageHighlights);
    m_page.removeHighlights(PageHighlight::Kind::Reader);
    HighlightMarks::addTo(m_page, m_pageSections, m_pageHighlights);
    emit highlightsChanged(m_page);
    emit highlightsEdited();
}
