#pragma once

#include "bookconnection.h"
#include "bookfield.h"
#include "bookoutline.h"
#include "booksection.h"
#include "criteria.h"
#include "base/storeresult.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SqlStatement;
class BookCheck;
class TextIndexBuilder;

// A remembered position in a cursor's record set.
struct Bookmark
{
    qint64 id = -1;
    friend bool operator==(const Bookmark &, const Bookmark &) = default;
};

// The record cursor through which every window reads and moves through the book. It holds a record set
// (the whole table, or a query's result) in book order, a current record, BOF and EOF, and emits
// `repositioned()` synchronously inside every operation that moves it, before that operation returns.
//
// The note field is the only one that can be edited. An edit is held as pending and written to its
// record, in a transaction, before the cursor leaves that record; if that write fails the cursor stays
// where it is, emits `noteWriteFailed()` and the operation reports the failure.
//
// A write never overwrites what another writer stored: it goes in only if the stored note is still the
// one the cursor read with the record. When it is not, both are kept in the record (the stored text,
// a line "----- " and the date, then the edit) and `noteJoined()` says so.
class RecordCursor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordCursor)

public:
    explicit RecordCursor(QObject *parent = nullptr);
    ~RecordCursor() override;

    void setDatabaseName(const QString &path);
    // Takes over a connection already opened (and so already checked) on a book, so that the next
    // refresh does not open and check the same file a second time. The database name becomes its path.
    void adoptConnection(BookConnection connection);
    const QString &databaseName() const { return m_databaseName; }

    void setRecordSource(RecordSource source);
    const RecordSource &recordSource() const { return m_source; }

    // (Re)opens the database when needed and rebuilds the set: first record current, one notification
    // (an empty set reads BOF and EOF and still notifies). A file that cannot be opened leaves the
    // cursor closed with an empty set; a query the engine refuses (a malformed pattern) keeps the
    // previous set. A failure notifies nothing.
    StoreResult refresh();
    // The open step of refresh alone: the book named opened (and its background work begun) unless the
    // connection is on it already, the set untouched. A note waiting to be written is written first.
    StoreResult openBook();
    bool isOpen() const { return m_connection.isOpen(); }
    // The open book, for reads that must not move the cursor (BookNotes).
    const BookConnection &connection() const { return m_connection; }

    bool bof() const;
    bool eof() const;
    bool hasCurrentRecord() const { return !bof() && !eof(); }
    int recordCount() const { return static_cast<int>(m_ids.size()); }
    // True when the current record is the last one of the set (the record buttons stop there).
    bool isAtLastRecord() const;
    bool isAtFirstRecord() const;

    // One notification per move. MoveNext from the last record sets EOF; MovePrevious from the first sets BOF.
    // MoveNext at EOF and MovePrevious at BOF fail with "No current record." and notify nothing.
    // MoveFirst and MoveLast on an empty set succeed, reading BOF and EOF.
    StoreResult moveFirst();
    StoreResult moveLast();
    StoreResult moveNext();
    StoreResult movePrevious();

    // The match becomes current and NoMatch reads false; with none, NoMatch reads true and the current
    // record stays. One notification either way; a malformed pattern is reported and moves nothing.
    StoreResult findFirst(const Criteria &criteria);
    StoreResult findLast(const Criteria &criteria);
    StoreResult findNext(const Criteria &criteria);
    StoreResult findPrevious(const Criteria &criteria);
    // findNext as it would go from `position` of the set (-1 for its start), the current record aside.
    StoreResult findNextAfter(const Criteria &criteria, qsizetype position);
    // Outcome of the latest Find; inside a notification, true only for the one raised by a failed Find.
    bool noMatch() const { return m_noMatch; }
    // Outcome of the latest Find as its caller reads it once the Find has returned: the moves of a page
    // composed inside the Find's notification clear NoMatch, but not this.
    bool latestFindFoundNothing() const { return m_latestFindFoundNothing; }

    // The current record's ID (an ID of -1 without a current record).
    Bookmark bookmark() const;
    StoreResult setBookmark(const Bookmark &bookmark); // one notification; fails for an ID not in the set

    // The current record's value of a field named in any letter case; Null stays an invalid QVariant,
    // distinct from an empty text. Without a current record, or for an unknown name, gives Null.
    QVariant field(QStringView name) const;
    QVariant field(BookField field) const;

    // The bound note edit: held until the cursor leaves the record, or written now by update(). An
    // invalid QVariant stands for Null. Ignored without a current record. The destructor writes nothing.
    void editNote(const QVariant &note);
    bool hasPendingEdit() const { return m_pendingNote.has_value(); }
    StoreResult update();
    // Makes `note` the note of section `id` again, once the pending edit is in: written over the note
    // `shown` it was read as (the current record's own for the current record) and kept in the history
    // as restored. The failure is the sentence a window shows; the cursor does not move either way.
    StoreResult restoreNote(qint64 id, const QVariant &shown, const QVariant &note);
    // The date the line between two joined notes carries; today unless a test says otherwise.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // The joined form of a note another writer changed and the reader's edit of it: the stored text, a
    // line "----- " with the date, then the edit. An empty side leaves only the other.
    static QVariant joinedNote(const QVariant &stored, const QVariant &edit, const QDate &date);

    // Every section of the set, for walks that must not move the cursor (the headers index, benchmarks).
    const std::vector<qint64> &ids() const { return m_ids; }
    // Where the current record stands in the set: -1 at BOF, recordCount() at EOF.
    qsizetype position() const { return m_position; }
    // Up to `count` records of the set from `position` on, in book order, read without moving the cursor
    // (composing a page, the headers index). The current record's note reads as its pending edit. A
    // section of the set that is no longer in the book fails, naming it, with the sections before it kept.
    StoreResult sectionsFrom(qsizetype position, int count, std::vector<BookSection> &sections) const;
    // The whole book's page range and its sections' numerals, whatever the set shows; moves nothing.
    StoreResult readOutline(BookOutline &outline) const;
    // For a long book new here (its check pending), begins reading its outline on a thread of its own, for
    // the next readOutline to take; the caller's own work meanwhile then hides it. Nothing for a known book.
    void readOutlineAhead();

    // A writable book whose search index is missing or out of step has it built in the background from
    // the moment the event loop next turns after the cursor opens it (TextIndexBuilder); searches scan
    // until then. True from the open until the index is ready or the build has given up.
    bool isBuildingIndex() const;

    // A book new to this place is read through to be checked on a thread of its own once the event loop
    // next turns after the open, the first page being shown meanwhile (BookCheck). A note write waits for
    // the verdict; a book found unsound is closed, bookRefused() says why, and nothing is written to it.
    bool isCheckingBook() const { return m_bookCheck != nullptr; }
    bool hasBookCheckBegun() const;
    // While held, the work an opening sets going in the background (a new book's check, an index build)
    // waits to begin, so that it does not compete with the first page being painted; released, what
    // waited begins as the event loop next turns. A note write meanwhile runs the check it waits for.
    void holdBackgroundWork();
    void releaseBackgroundWork();
    // Waits for the verdict of a check under way; the failure is the refusal, already emitted.
    StoreResult settleBookCheck();

signals:
    void repositioned();
    // A pending note could not be written; the note is still pending and the cursor did not move.
    void noteWriteFailed(const QString &message);
    // A pending note has been written to record `id`.
    void noteWritten(qint64 id);
    // Another writer had changed the note of record `id`; what was written keeps both texts.
    void noteJoined(qint64 id);
    // The background build of the search index: sections done out of the book's sections, after each
    // chunk; then indexReady() once searches use the index.
    void indexProgress(int done, int total);
    void indexReady();
    // The whole check found the open book unsound: the cursor has closed it. `message` names the book.
    void bookRefused(const QString &message);

private:
    enum class FindDirection { First, Last, Next, Previous };

    struct Row
    {
        QVariant values[5];
    };

    void forgetSet();
    StoreResult moveTo(qsizetype position);
    StoreResult find(const Criteria &criteria, FindDirection direction, qsizetype nextFrom = -1);
    // The whole book's IDs as kept with the record of the book found sound, while it stands as it did
    // when they were learned; none otherwise.
    std::optional<std::vector<qint64>> keptIds() const;
    StoreResult selectIds(const RecordSource &source, std::vector<qint64> &ids) const;
    StoreResult readRow(qint64 id, Row &row) const;
    qsizetype positionOf(qint64 id) const;
    StoreResult writePendingNote();
    StoreResult storeNote(qint64 id, const QVariant &note, const QVariant &base, QVariant &written, bool &joined);
    void notify(bool noMatch);
    void startIndexBuild();
    void startBackgroundWork();
    // `begin` once the event loop next turns, or once the hold is released if it is held.
    void beginInBackground(std::function<void()> begin);
    StoreResult bookChecked(const StoreResult &verdict);

    QString m_databaseName;
    RecordSource m_source;
    RecordSource m_setSource;    // what m_ids was built from, until the next successful refresh
    BookConnection m_connection;
    std::vector<qint64> m_ids;   // the set, in book order
    qsizetype m_position = -1;   // -1 BOF, m_ids.size() EOF
    bool m_noMatch = false;
    bool m_latestFindFoundNothing = false;

    Row m_row;                   // the current record, read once per move
    // Prepared once per connection: a walk reads one row per move.
    mutable std::unique_ptr<SqlStatement> m_readRow;
    mutable std::unique_ptr<SqlStatement> m_readRange;  // sectionsFrom over a stretch of the table
    mutable std::unique_ptr<SqlStatement> m_readListed; // sectionsFrom by listed IDs
    std::optional<QVariant> m_pendingNote;
    QVariant m_pendingBase;      // the note as read with the record the edit is for
    qint64 m_pendingId = -1;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    std::unique_ptr<BookCheck> m_bookCheck;
    mutable std::unique_ptr<BookOutline::ReadAhead> m_outlineAhead; // taken by the next readOutline
    std::unique_ptr<TextIndexBuilder> m_indexBuilder;
    bool m_indexBuildUnderway = false;
    bool m_backgroundHeld = false;
    std::vector<std::function<void()>> m_heldBegins; // what waits for the hold's release
};
