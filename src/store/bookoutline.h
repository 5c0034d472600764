#pragma once

#include "base/storeresult.h"
#include "bookstamp.h"
#include "sqlstatement.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class BookConnection;
struct sqlite3;

// A book from end to end, for the controls that move through the whole of it: the first and last page
// its sections begin on, how many sections it has and their IDs in book order, and what its numerals
// are like (all Roman, the longest). What a book's numerals are like is read once and then kept with
// the record of the book found sound (CheckedBooks), so that a known book opens without reading its
// sections; the numerals themselves are read when they are asked for: one section's alone at first,
// every one of them once many are asked for (a list opened, a numeral looked for by its text).
class BookOutline
{
    // Every numeral once read, one after another in one text (a string each would take three times the
    // memory), and where each ends; the IDs too when the facts do not hold them.
    struct Numerals
    {
        QString text;
        std::vector<quint32> ends;
        std::vector<qint64> ids;
        int count() const { return int(ends.size()); }
        QStringView at(int row) const;
    };

public:
    // A run of consecutive IDs, in book order.
    struct IdRun
    {
        qint64 first = 0;
        int count = 0;
        friend bool operator==(const IdRun &, const IdRun &) = default;
    };

    // What is known of a book's sections as a whole, as it stands at one stamp.
    struct Facts
    {
        int sections = 0;
        // Every ID, as runs; empty with sections kept elsewhere when the book has more than
        // maximumRuns of them (the IDs are then read with the numerals).
        std::vector<IdRun> idRuns;
        bool allRoman = true;
        bool anyWithoutNumeral = false;
        QString longestNumeral;
        // The widest numeral the section list measured, in the font that `widestFor` names; empty until
        // it has been measured in one.
        QString widestFor;
        QString widestNumeral;

        bool idsKept() const { return sections == 0 || !idRuns.empty(); }
        // Every ID the runs hold, in book order.
        std::vector<qint64> ids() const;
        // Runs that are ascending, apart, and hold `sections` IDs in all.
        bool isConsistent() const;
        friend bool operator==(const Facts &, const Facts &) = default;
    };
    // A book with IDs in more runs than this reads its IDs with its numerals.
    static constexpr std::size_t maximumRuns = 512;

    std::optional<qint64> firstPage; // none for a book without sections
    std::optional<qint64> lastPage;

    class ReadAhead;
    // The first and last page from the page index, and the facts kept for the book as it now stands;
    // a book new here, or changed since, has its IDs and numerals read through to learn them (and
    // kept for the next time), or takes them from `ahead` when it read the book as it still stands.
    // On a failure the outline is left empty and the result says why.
    static StoreResult read(const BookConnection &book, BookOutline &outline, ReadAhead *ahead = nullptr);

    int sectionCount() const { return m_facts.sections; }
    // The ID of the section in book order `row`; -1 when there is none (or its IDs cannot be read).
    qint64 sectionId(int row) const;
    // The row of the section with this ID; -1 when the book has none.
    int rowOf(qint64 id) const;
    // Every ID in book order.
    std::vector<qint64> sectionIds() const;

    // True when every numeral is written in Roman capitals alone, or is missing, as the sample book's are.
    bool allRoman() const { return m_facts.allRoman; }
    // The numeral of most characters, the first of them; what a column of numerals is made wide for.
    const QString &longestNumeral() const { return m_facts.longestNumeral; }

    // The numeral of the section in `row`, trimmed; empty for one that is Null or blanks only, and for a
    // row that cannot be read now (asked again, it is read again).
    QString numeral(int row) const;
    // Whether every numeral is held: since many were asked for, or read to learn the facts of a book new
    // here and kept for the one walk that still needs them, the section list measuring its widest numeral
    // (a book whose numerals are not all Roman); given back once it is measured.
    bool numeralsRead() const { return m_numeralsRead; }
    // Reads every ID and numeral in book order at once, if not read already.
    StoreResult readNumerals() const;
    // The numeral of the section in `row` as every numeral was read, without a copy, for a walk through
    // all of them; empty when they have not been read. It lasts as long as the outline.
    QStringView numeralRead(int row) const;

    // True when some section has no numeral (Null, or blanks only).
    bool anyWithoutNumeral() const { return m_facts.anyWithoutNumeral; }
    // The widest numeral the section list measured in the font `key` names, kept with the facts; none
    // when it was measured in another font, or never.
    std::optional<QString> widestNumeral(const QString &key) const;
    void rememberWidestNumeral(const QString &key, const QString &numeral) const;

    const Facts &facts() const { return m_facts; }

    // Rows asked for one at a time before every numeral is read at once.
    static constexpr std::size_t singleReads = 32;

private:
    const BookConnection *m_book = nullptr;
    QString m_canonicalPath;
    BookStamp m_stamp;
    mutable Facts m_facts; // its widest numeral is measured above and kept here
    static StoreResult readAll(sqlite3 *db, Numerals &numerals);
    // The facts of the book, learned as its sections are read, with its numerals where they are wanted
    // beyond them; a book of Roman numerals alone, its IDs in few runs, keeps none, as a known book holds none.
    static StoreResult learnFacts(sqlite3 *db, Numerals &numerals, Facts &facts);

    void giveBackNumerals() const;

    mutable bool m_numeralsRead = false;
    mutable bool m_heldForWidest = false; // read with the facts, given back once the widest is measured
    mutable bool m_idsFromRuns = true; // false: the IDs are read with the numerals
    mutable Numerals m_numerals;
    mutable std::map<int, QString> m_single; // rows read one at a time before that
};

// Every ID and numeral of a book new here, read on a thread and a read-only connection of its own from
// the moment the book is opened, so that the window is made meanwhile and the first page does not wait
// for the whole outline. The facts learned are kept for the book as it was read (CheckedBooks), so that
// the cursor's list of IDs and the outline take them as they would a known book's; the numerals
// themselves only when the section list is still to measure its widest one.
class BookOutline::ReadAhead
{
public:
    // A book of fewer sections than this is read at open, in less time than a thread of its own takes.
    static constexpr qint64 fewestSections = 1000;
    // A read ahead of the book open on `book` when it is new here (its check pending) and long enough to be
    // worth one; none otherwise.
    static std::unique_ptr<ReadAhead> begin(const BookConnection &book);

    explicit ReadAhead(const QString &bookPath);
    // Stops the read where it is and waits for its thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Waits for the read (not for its connection to be closed); true when it read the whole book.
    bool wait();
    // The book as it was read (valid once wait() is true).
    const BookStamp &stamp() const { return m_stamp; }
    // True once an outline has taken what was read (its facts, and the numerals if they were kept).
    bool taken() const { return m_taken; }

private:
    friend class BookOutline;
    void run();

    QString m_path;
    QString m_canonicalPath; // the facts' key, found before the thread starts
    std::thread m_thread;
    InterruptibleConnection m_connection; // the thread's, stopped by the destructor
    std::atomic<bool> m_cancelled{false};
    // Written by the thread before it says it is done, read once it has.
    std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    bool m_read = false;
    BookStamp m_stamp;
    Numerals m_numerals;
    Facts m_facts;
    bool m_taken = false;
};
