#include "bookoutline.h"

#include "bookconnection.h"
#include "checkedbooks.h"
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

bool isRoman(const QString &numeral)
{
    static const QString letters = QStringLiteral("IVXLCDM");
    return std::all_of(numeral.begin(), numeral.end(), [](QChar c) { return letters.contains(c); });
}

// Every ID and numeral in book order, from the covering index where the book has it.
StoreResult readAll(sqlite3 *db, std::vector<qint64> &ids, std::vector<QString> &numerals)
{
    ids.clear();
    numerals.clear();
    SqlStatement sections(db, QStringLiteral("SELECT ID, roman FROM tblMain ORDER BY ID"));
    int step;
    while ((step = sections.step()) == SQLITE_ROW) {
        ids.push_back(sections.columnInt64(0));
        numerals.push_back(sections.columnValue(1).toString().trimmed());
    }
    if (step != SQLITE_DONE) {
        ids.clear();
        numerals.clear();
        return failed(sections);
    }
    return {};
}

BookOutline::Facts factsOf(const std::vector<qint64> &ids, const std::vector<QString> &numerals)
{
    BookOutline::Facts facts;
    facts.sections = int(ids.size());
    for (const qint64 id : ids) {
        if (!facts.idRuns.empty() && facts.idRuns.back().first + facts.idRuns.back().count == id)
            ++facts.idRuns.back().count;
        else
            facts.idRuns.push_back({id, 1});
    }
    if (facts.idRuns.size() > BookOutline::maximumRuns)
        facts.idRuns.clear();
    const QString *longest = nullptr;
    for (const QString &numeral : numerals) {
        facts.allRoman = facts.allRoman && isRoman(numeral);
        facts.anyWithoutNumeral = facts.anyWithoutNumeral || numeral.isEmpty();
        if (!longest || numeral.size() > longest->size())
            longest = &numeral;
    }
    if (longest)
        facts.longestNumeral = *longest;
    return facts;
}

} // namespace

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

StoreResult BookOutline::read(const BookConnection &book, BookOutline &outline)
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
    // Each aggregate alone in its own subquery, so that the engine answers both from the page index.
    SqlStatement pages(db, QStringLiteral("SELECT (SELECT MIN(page) FROM tblMain), (SELECT MAX(page) FROM tblMain)"));
    if (pages.step() != SQLITE_ROW)
        return finish(failed(pages));
    if (const QVariant first = pages.columnValue(0); first.isValid())
        read.firstPage = first.toLongLong();
    if (const QVariant last = pages.columnValue(1); last.isValid())
        read.lastPage = last.toLongLong();
    pages.reset();

    read.m_canonicalPath = QFileInfo(book.path()).canonicalFilePath();
    read.m_stamp = BookStamp::of(db, book.path());
    if (std::optional<Facts> known = CheckedBooks::outlineFacts(read.m_canonicalPath, read.m_stamp)) {
        read.m_facts = std::move(*known);
    } else {
        if (StoreResult all = readAll(db, read.m_ids, read.m_numerals); !all)
            return finish(all);
        read.m_numeralsRead = true;
        read.m_facts = factsOf(read.m_ids, read.m_numerals);
        CheckedBooks::rememberOutline(read.m_canonicalPath, read.m_stamp, read.m_facts);
    }
    outline = std::move(read);
    return finish({});
}

qint64 BookOutline::sectionId(int row) const
{
    if (row < 0 || row >= m_facts.sections)
        return -1;
    if (m_numeralsRead || !m_facts.idsKept()) {
        if (!readNumerals() || std::size_t(row) >= m_ids.size())
            return -1;
        return m_ids[std::size_t(row)];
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
    if (m_numeralsRead || !m_facts.idsKept()) {
        if (!readNumerals())
            return -1;
        const std::size_t rows = std::min(m_ids.size(), std::size_t(m_facts.sections));
        const auto end = m_ids.begin() + std::ptrdiff_t(rows);
        const auto at = std::lower_bound(m_ids.begin(), end, id);
        return at != end && *at == id ? int(at - m_ids.begin()) : -1;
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
    if (m_numeralsRead || !m_facts.idsKept()) {
        if (!readNumerals())
            return {};
        return {m_ids.begin(), m_ids.begin() + std::ptrdiff_t(std::min(m_ids.size(), std::size_t(m_facts.sections)))};
    }
    std::vector<qint64> ids;
    ids.reserve(std::size_t(m_facts.sections));
    for (const IdRun &run : m_facts.idRuns) {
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
        if (m_single.size() < singleReads && m_facts.idsKept() && m_book && m_book->isOpen()
            && m_book->checkInPlace()) {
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
    return std::size_t(row) < m_numerals.size() ? m_numerals[std::size_t(row)] : QString();
}

StoreResult BookOutline::readNumerals() const
{
    if (m_numeralsRead)
        return {};
    if (!m_book || !m_book->isOpen())
        return StoreResult::failure(QStringLiteral("No book is open."));
    if (StoreResult inPlace = m_book->checkInPlace(); !inPlace)
        return inPlace;
    if (StoreResult all = readAll(m_book->handle(), m_ids, m_numerals); !all)
        return all;
    m_numeralsRead = true;
    m_single.clear();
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
}
