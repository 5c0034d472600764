#pragma once

#include "booksection.h"
#include "bookstamp.h"
#include "notekey.h"
#include "base/storeresult.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;

// What a file holds, told from its first bytes without opening it as a database.
enum class BookFileFormat {
    Missing,    // nothing at that path
    Folder,
    Special,    // a pipe, a device or a socket: never opened, since reading one may wait for ever
    Unreadable, // there, but it cannot be read
    Empty,      // no bytes at all
    SQLite,
    Jet,        // Microsoft Access, "Standard Jet DB"
    Ace,        // Microsoft Access, "Standard ACE DB"
    Other,
};

// What a note write put in the record: the note, or the joined form of it and another writer's.
struct NoteWrite
{
    QVariant written;
    bool joined = false;
};

// One open SQLite connection to a book file, with the Jet LIKE function and case-blind text
// collation registered on it. Opening checks that the file really is a book and writes nothing to it.
// Every book is taken as a file that may come from anyone (setUp): one whose schema holds triggers or
// views that reach the store's own objects (BookObjects) is opened for reading only.
class BookConnection
{
public:
    BookConnection() = default;
    ~BookConnection();
    BookConnection(const BookConnection &) = delete;
    BookConnection &operator=(const BookConnection &) = delete;
    BookConnection(BookConnection &&) noexcept;
    BookConnection &operator=(BookConnection &&) noexcept;

    // Opens an existing book for reading and writing notes. On failure the result names the path and
    // says what is wrong (no such file, not a database, a Jet file, no tblMain, a missing field, a
    // damaged file), the connection stays closed and nothing has been written to the file. The whole
    // file is read to check it only when this user's program has not found it sound before as it now
    // stands (CheckedBooks); otherwise the header and the schema are looked at. Nothing is written to
    // the book: a missing or out-of-step search index is left to TextIndexBuilder.
    //
    // With WholeCheck::Later a book that needs the whole check opens after the header and the schema
    // only, its check pending: the reader shows the first page while BookCheck reads the book through,
    // and nothing is written to the book until the check has found it sound.
    enum class WholeCheck { Now, Later };
    StoreResult open(const QString &path, WholeCheck whole = WholeCheck::Now);
    void close();

    bool isOpen() const { return m_db != nullptr; }
    // False for a book opened for reading only, and for a file the engine could open only to read.
    bool isWritable() const;
    // Why the book is open for reading only, as the message the reader is shown at opening; empty
    // when the book's own schema lets it be written.
    QString readOnlyMessage() const;
    // The same as the cause of a write refused, for "... could not be saved: CAUSE."
    QString readOnlyCause() const;
    // The search index is used only in a book whose schema holds nothing but the store's own objects.
    bool trustsIndex() const { return m_foreign.isEmpty(); }
    // Whether the last open read the whole book to check it.
    bool checkedWhole() const { return m_checkedWhole; }
    // Whether the whole check the last open left for later has yet to find the book sound.
    bool wholeCheckPending() const { return m_checkPending; }
    // Runs the pending whole check on this connection now; the book found sound is remembered.
    StoreResult checkWholeNow();
    // After BookCheck found the book sound on a connection of its own.
    void wholeCheckPassed() { m_checkPending = false; }
    // The whole check (the file's pages, and IDs and pages that are whole numbers), in a read transaction
    // of its own on any connection to the book at `path`; `stamp` is the file's as it was checked.
    static StoreResult checkWhole(sqlite3 *db, const QString &path, BookStamp &stamp);
    // Fails, naming the file, when another program has deleted or replaced the file since it was
    // opened: what the connection would read then is no longer the book at that path.
    StoreResult checkInPlace() const;
    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    // Gives back the pages the engine keeps as cache and no statement holds; they are read again when needed.
    void releaseCache() const;

    // Creates a new, empty book file (used by the book builder and by test fixtures); fails when
    // the file already exists.
    static StoreResult createEmpty(const QString &path);

    // Writes whole sections in one transaction. Only the book builder and test fixtures call this;
    // the reader itself only ever writes notes, through the record cursor.
    StoreResult insertSections(const std::vector<BookSection> &sections);
    // Writes one note (an invalid QVariant is Null) durably, keeping the search index in step, or in
    // step with a build under way, over the note `base` it was written against. When another writer has
    // changed the stored note since, both are kept (joinedNote) and the outcome says so. The write is
    // kept in the note history (NoteHistory) in the same transaction, as `cause`, or as joined. The
    // failure says why, for the caller's message.
    StoreResult writeNote(qint64 id, const QVariant &note, const QVariant &base, const QDate &today,
                          NoteWrite &outcome, VersionCause cause = VersionCause::Typed);

    // Looks at the file's header only, so that a Jet file can be offered for import untouched.
    static BookFileFormat fileFormat(const QString &path);

    // Sets up every connection the store opens on a book, as for a file from anyone: defensive mode,
    // no trust in the schema (it can call none of our functions), cell sizes checked, no memory
    // mapping, bounds on a text's length and a pattern's, then the LIKE function and the collation.
    static StoreResult setUp(sqlite3 *db);

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_checkedWhole = false;
    QStringList m_foreign; // what BookObjects::inspect found: the book is open for reading only
    bool m_checkPending = false;
};

// The SQL function and collation names the store registers; SQL text built by the store uses these.
namespace BookSql {
inline constexpr const char *likeFunction = "jet_like";  // jet_like(pattern, text) -> 1, 0 or NULL
inline constexpr const char *textCollation = "JETTEXT"; // case-blind for every letter
}
