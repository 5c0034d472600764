#include "bookoutline.h"

#include "bookconnection.h"
#include "checkedbooks.h"
#include "freedmemory.h"
#include "sqlstatement.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace {

StoreResult failed(const QString &reason)
{
    return StoreResult::failure(QStringLiteral("The book's pages and sections could not be read: %1.").arg(reason));
}

StoreResult failed(const SqlStatement &statement)
{
    return failed(statement.errorMessage());
}

bool isRoman(QStringView numeral)
{
    // A switch, not a look in a text of the letters: a book of Roman numerals has every letter looked at.
    return std::all_of(numeral.begin(), numeral.end(), [](QChar c) {
        switch (c.unicode()) {
        case u'I': case u'V': case u'X': case u'L': case u'C': case u'D': case u'M': return true;
        default: return false;
        }
    });
}

// What QString::trimmed takes off an ASCII text's ends.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether the numerals read to learn these facts are still wanted once they are learned: for the IDs when
// the runs do not hold them, and for the section list, which measures its widest numeral over them once
// in a font (a book of Roman numerals alone keeps a narrow list and measures none). Otherwise they are
// given back, as a known book holds none at open.
bool numeralsWantedWith(const BookOutline::Facts &facts)
{
    return !facts.idsKept() || (!facts.allRoman && facts.widestFor.isEmpty());
}

// What the sections read so far say of the book, learned one section at a time.
class FactsLearner
{
public:
    void add(qint64 id, QStringView numeral)
    {
        ++m_facts.sections;
        std::vector<BookOutline::IdRun> &runs = m_facts.idRuns;
        if (!m_tooManyRuns) {
            if (!runs.empty() && runs.back().first + runs.back().count == id) {
                ++runs.back().count;
            } else if (runs.size() < BookOutline::maximumRuns) {
                runs.push_back({id, 1});
            } else {
                m_tooManyRuns = true;
                runs.clear();
            }
        }
        m_facts.allRoman = m_facts.allRoman && isRoman(numeral);
        m_facts.anyWithoutNumeral = m_facts.anyWithoutNumeral || numeral.isEmpty();
        if (numeral.size() > m_longest) {
            m_longest = numeral.size();
            m_facts.longestNumeral = numeral.toString();
        }
    }
    // Known as soon as a section says so: a numeral that is not Roman, or an ID beyond the runs kept.
    bool numeralsWanted() const { return numeralsWantedWith(m_facts); }
    const BookOutline::Facts &facts() const { return m_facts; }

private:
    BookOutline::Facts m_facts;
    qsizetype m_longest = 0; // the first numeral of most characters is the longest
    bool m_tooManyRuns = false;
};

// What the numerals read say of the book; their IDs are let go when the runs say them.
BookOutline::Facts factsOf(auto &numerals)
{
    FactsLearner learner;
    for (int row = 0; row < numerals.count(); ++row)
        learner.add(numerals.ids[std::size_t(row)], numerals.at(row));
    BookOutline::Facts facts = learner.facts();
    if (facts.idsKept())
        numerals.ids = {};
    return facts;
}

std::vector<BookOutline::IdRun> runsOf(const std::vector<qint64> &ids)
{
    FactsLearner learner;
    for (const qint64 id : ids)
        learner.add(id, {});
    return learner.facts().idRuns;
}

// The numeral of the row `sections` stands on, trimmed, put after what `to` holds.
void appendNumeral(const SqlStatement &sections, QString &to)
{
    // Plain ASCII, as most numerals are, goes in as it is; anything else as the engine's UTF-16 has it.
    const bool text = sections.columnIsText(1);
    const QByteArrayView bytes = text ? sections.columnUtf8(1) : QByteArrayView();
    if (text && std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        qsizetype from = 0;
        qsizetype until = bytes.size();
        while (from < until && isAsciiSpace(bytes[from]))
            ++from;
        while (until > from && isAsciiSpace(bytes[until - 1]))
            --until;
        to.append(QLatin1StringView(bytes.data() + from, until - from));
    } else {
        to.append(sections.columnValue(1).toString().trimmed());
    }
}

bool hasPageIndex(sqlite3 *db)
{
    SqlStatement statement(db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = 'tblMainPage'"));
    return statement.step() == SQLITE_ROW;
}

} // namespace

QStringView BookOutline::Numerals::at(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const quint32 start = row == 0 ? 0 : ends[std::size_t(row) - 1];
    return QStringView(text).mid(start, ends[std::size_t(row)] - start);
}

StoreResult BookOutline::readAll(sqlite3 *db, Numerals &numerals)
{
    numerals = {};
    Numerals read;
    SqlStatement sections(db, QStringLiteral("SELECT ID, roman FROM tblMain ORDER BY ID"));
    int step;
    while ((step = sections.step()) == SQLITE_ROW) {
        read.ids.push_back(sections.columnInt64(0));
        appendNumeral(sections, read.text);
        read.ends.push_back(quint32(read.text.size()));
    }
    if (step != SQLITE_DONE)
        return failed(sections);
    read.text.squeeze();
    numerals = std::move(read);
    return {};
}

StoreResult BookOutline::learnFacts(sqlite3 *db, Numerals &numerals, Facts &facts)
{
    numerals = {};
    FactsLearner learner;
    {
        SqlStatement sections(db, QStringLiteral("SELECT ID, roman FROM tblMain ORDER BY ID"));
        QString numeral;
        int step = SQLITE_DONE;
        while (!learner.numeralsWanted() && (step = sections.step()) == SQLITE_ROW) {
            numeral.clear();
            appendNumeral(sections, numeral);
            learner.add(sections.columnInt64(0), numeral);
        }
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return failed(sections);
        if (!learner.numeralsWanted()) {
            facts = learner.facts();
            return {};
        }
    }
    // Read through again from the first section, every numeral kept, in the same read of the book.
    if (StoreResult all = readAll(db, numerals); !all)
        return all;
    facts = factsOf(numerals);
    return {};
}

bool BookOutline::Facts::isConsistent() const
{
    if (sections < 0 || idRuns.size() > maximumRuns)
        return false;
    qint64 total = 0;
    for (std::size_t i = 0; i < idRuns.size(); ++i) {
        if (idRuns[i].count <= 0 || (i > 0 && idRuns[i].first <= idRuns[i - 1].first + idRuns[i - 1].count))
            return false;
        total += idRuns[i].count;
    }
    return idRuns.empty() || total == sections;
}

StoreResult BookOutline::read(const BookConnection &book, BookOutline &outline, ReadAhead *ahead)
{
    outline = {};
    sqlite3 *db = book.handle();
    if (!db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    BookOutline read;
    read.m_book = &book;
    // One read of the book: the stamp taken is that of the sections read.
    if (StoreResult begun = execSql(db, "SAVEPOINT outline"); !begun)
        return failed(begun.message());
    const auto finish = [db](const StoreResult &result) {
        execSql(db, "RELEASE outline");
        return result;
    };
    // With the page index, each aggregate alone in its own subquery, so that the engine answers both from
    // it. A book without it yet (an older program's, before its first index build) is read through once
    // for both, keeping few of its pages: they would only stay resident at the first page.
    const bool pageIndexed = hasPageIndex(db);
    if (!pageIndexed)
        execSql(db, "PRAGMA cache_size = -256");
    SqlStatement pages(db, pageIndexed
                               ? QStringLiteral("SELECT (SELECT MIN(page) FROM tblMain), (SELECT MAX(page) FROM tblMain)")
                               : QStringLiteral("SELECT MIN(page), MAX(page) FROM tblMain"));
    const bool pagesRead = pages.step() == SQLITE_ROW;
    if (!pageIndexed)
        execSql(db, "PRAGMA cache_size = -2000"); // the engine's default, as the connection was set up
    if (!pagesRead)
        return finish(failed(pages));
    if (const QVariant first = pages.columnValue(0); first.isValid())
        read.firstPage = first.toLongLong();
    if (const QVariant last = pages.columnValue(1); last.isValid())
        read.lastPage = last.toLongLong();
    pages.reset();

    read.m_canonicalPath = QFileInfo(book.path()).canonicalFilePath();
    read.m_stamp = BookStamp::of(db, book.path());
    std::optional<Facts> known = CheckedBooks::outlineFacts(read.m_canonicalPath, read.m_stamp);
    if (ahead && !ahead->m_taken && ahead->wait() && ahead->m_stamp == read.m_stamp) {
        ahead->m_taken = true;
        if (!known) {
            known = ahead->m_facts;
            CheckedBooks::rememberOutline(read.m_canonicalPath, read.m_stamp, *known);
        }
        // The numerals come along only where the read ahead kept them, for the one walk that wants them.
        if (ahead->m_numerals.count() == known->sections) {
            read.m_numerals = std::move(ahead->m_numerals);
            read.m_numeralsRead = true;
        }
    }
    if (known) {
        read.m_facts = std::move(*known);
    } else {
        if (StoreResult learned = learnFacts(db, read.m_numerals, read.m_facts); !learned)
            return finish(learned);
        read.m_numeralsRead = read.m_numerals.count() == read.m_facts.sections;
        CheckedBooks::rememberOutline(read.m_canonicalPath, read.m_stamp, read.m_facts);
    }
    read.m_idsFromRuns = read.m_facts.idsKept();
    if (read.m_numeralsRead) {
        if (numeralsWantedWith(read.m_facts))
            read.m_heldForWidest = read.m_idsFromRuns;
        else
            read.giveBackNumerals();
    }
    outline = std::move(read);
    return finish({});
}

void BookOutline::giveBackNumerals() const
{
    m_numerals = {};
    m_numeralsRead = false;
    m_heldForWidest = false;
    m_single.clear();
}

qint64 BookOutline::sectionId(int row) const
{
    if (row < 0 || row >= m_facts.sections)
        return -1;
    if (!m_idsFromRuns) {
        if (!readNumerals() || std::size_t(row) >= m_numerals.ids.size())
            return -1;
        return m_numerals.ids[std::size_t(row)];
    }
    for (const IdRun &run : m_facts.idRuns) {
        if (row < run.count)
            return run.first + row;
        row -= run.count;
    }
    return -1;
}

int BookOutline::rowOf(qint64 id) const
{
    if (!m_idsFromRuns) {
        if (!readNumerals())
            return -1;
        const std::vector<qint64> &ids = m_numerals.ids;
        const auto end = ids.begin() + std::ptrdiff_t(std::min(ids.size(), std::size_t(m_facts.sections)));
        const auto at = std::lower_bound(ids.begin(), end, id);
        return at != end && *at == id ? int(at - ids.begin()) : -1;
    }
    int row = 0;
    for (const IdRun &run : m_facts.idRuns) {
        if (id < run.first)
            return -1;
        if (id < run.first + run.count)
            return row + int(id - run.first);
        row += run.count;
    }
    return -1;
}

std::vector<qint64> BookOutline::sectionIds() const
{
    if (!m_idsFromRuns) {
        if (!readNumerals())
            return {};
        const std::vector<qint64> &ids = m_numerals.ids;
        return {ids.begin(), ids.begin() + std::ptrdiff_t(std::min(ids.size(), std::size_t(m_facts.sections)))};
    }
    return m_facts.ids();
}

std::vector<qint64> BookOutline::Facts::ids() const
{
    std::vector<qint64> ids;
    ids.reserve(std::size_t(std::max(sections, 0)));
    for (const IdRun &run : idRuns) {
        for (int i = 0; i < run.count; ++i)
            ids.push_back(run.first + i);
    }
    return ids;
}

QString BookOutline::numeral(int row) const
{
    if (row < 0 || row >= m_facts.sections)
        return {};
    if (!m_numeralsRead) {
        if (const auto known = m_single.find(row); known != m_single.end())
            return known->second;
        if (m_single.size() < singleReads && m_idsFromRuns && m_book && m_book->isOpen() && m_book->checkInPlace()) {
            SqlStatement one(m_book->handle(), QStringLiteral("SELECT roman FROM tblMain WHERE ID = ?"));
            one.bind(1, sectionId(row));
            const int step = one.step();
            if (step != SQLITE_ROW && step != SQLITE_DONE)
                return {};
            const QString numeral = step == SQLITE_ROW ? one.columnValue(0).toString().trimmed() : QString();
            m_single.emplace(row, numeral);
            return numeral;
        }
        if (!readNumerals())
            return {};
    }
    return m_numerals.at(row).toString();
}

QStringView BookOutline::numeralRead(int row) const
{
    return m_numeralsRead && row < m_facts.sections ? m_numerals.at(row) : QStringView();
}

StoreResult BookOutline::readNumerals() const
{
    if (m_numeralsRead)
        return {};
    if (!m_book || !m_book->isOpen())
        return StoreResult::failure(QStringLiteral("No book is open."));
    if (StoreResult inPlace = m_book->checkInPlace(); !inPlace)
        return inPlace;
    if (StoreResult all = readAll(m_book->handle(), m_numerals); !all)
        return all;
    m_numeralsRead = true;
    m_single.clear();
    // The rows go by the IDs read with the numerals, unless the runs kept say them (as they do unless
    // another program has changed the book since it was opened).
    if (m_idsFromRuns && runsOf(m_numerals.ids) == m_facts.idRuns)
        m_numerals.ids = {};
    else
        m_idsFromRuns = false;
    return {};
}

std::optional<QString> BookOutline::widestNumeral(const QString &key) const
{
    if (key.isEmpty() || m_facts.widestFor != key)
        return std::nullopt;
    return m_facts.widestNumeral;
}

void BookOutline::rememberWidestNumeral(const QString &key, const QString &numeral) const
{
    m_facts.widestFor = key;
    m_facts.widestNumeral = numeral;
    CheckedBooks::rememberOutline(m_canonicalPath, m_stamp, m_facts);
    if (m_heldForWidest) {
        giveBackNumerals();
        // They were read on the read ahead's thread: its arena would keep them resident at the first page.
        giveBackFreedMemory();
    }
}

std::unique_ptr<BookOutline::ReadAhead> BookOutline::ReadAhead::begin(const BookConnection &book)
{
    if (!book.isOpen() || !book.wholeCheckPending())
        return {};
    // The span of the IDs, from the ID's own index, bounds the number of sections.
    SqlStatement span(book.handle(), QStringLiteral("SELECT (SELECT MAX(ID) FROM tblMain) - (SELECT MIN(ID) FROM tblMain)"));
    if (span.step() != SQLITE_ROW || span.columnInt64(0) + 1 < fewestSections)
        return {};
    return std::make_unique<ReadAhead>(book.path());
}

BookOutline::ReadAhead::ReadAhead(const QString &bookPath)
    : m_path(bookPath), m_canonicalPath(QFileInfo(bookPath).canonicalFilePath())
{
    m_thread = std::thread([this] { run(); });
}

BookOutline::ReadAhead::~ReadAhead()
{
    m_cancelled = true;
    m_connection.interrupt();
    if (m_thread.joinable())
        m_thread.join();
}

bool BookOutline::ReadAhead::wait()
{
    std::unique_lock lock(m_doneMutex);
    m_doneChanged.wait(lock, [this] { return m_done; });
    return m_read;
}

void BookOutline::ReadAhead::run()
{
    // Said before the connection is closed, which the reader need not wait for.
    const auto done = [this] {
        {
            const std::lock_guard lock(m_doneMutex);
            m_done = true;
        }
        m_doneChanged.notify_all();
    };
    sqlite3 *db = nullptr;
    // Only this thread uses the connection (sqlite3_interrupt may come from any): it needs no lock of its own
    // around every call, a fifth of the read's time.
    if (openConnection(m_path, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX) == SQLITE_OK) {
        m_connection.set(db);
        // Set up as every connection to a book is; the pages are read once, so few are kept.
        if (BookConnection::setUp(db) && !m_cancelled.load() && execSql(db, "PRAGMA cache_size = -256")
            && execSql(db, "BEGIN")) {
            // The schema read first takes the read lock the numerals are then read under, so that the
            // stamp is of the book they come from.
            bool locked = false;
            {
                SqlStatement schema(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
                locked = schema.step() == SQLITE_ROW;
            }
            if (locked)
                m_stamp = BookStamp::of(db, m_path);
            m_read = m_stamp.isValid() && learnFacts(db, m_numerals, m_facts) && !m_cancelled.load();
            execSql(db, "COMMIT");
            if (m_read) {
                // Kept at once, so that the cursor's list of IDs takes them as it takes a known book's.
                CheckedBooks::rememberOutline(m_canonicalPath, m_stamp, m_facts);
                if (!numeralsWantedWith(m_facts))
                    m_numerals = {};
            }
        }
        done();
        m_connection.set(nullptr);
    } else {
        done();
    }
    sqlite3_close(db);
    // What the connection read through is of no more use: this thread's arena would keep it resident at the
    // first page, as it would numerals given back here.
    giveBackFreedMemory();
}
