/*
 * Builds a temporary book file from the rows a test names. The constructor creates an empty book,
 * opens it and inserts the rows; a step that fails leaves its message in m_error, which isValid()
 * reads, and the steps after it are skipped.
 */
#include "testbook.h"

#include "store/bookconnection.h"
#include "store/bookschema.h"

namespace {
QString romanNumeral(qint64 value)
{
    // Largest first, with the subtractive pairs included, so plain repeated subtraction is enough:
    // 184 gives C, L, X, X, X, IV, or CLXXXIV. Zero or less gives an empty text.
    static const std::pair<int, const char *> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                         {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                         {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                         {1, "I"}};
    QString numeral;
    for (const auto &[amount, letters] : parts) {
        for (; value >= amount; value -= amount)
            numeral += QLatin1StringView(letters);
    }
    return numeral;
}
}

TestBook::TestBook(const std::vector<TestRow> &rows)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("No temporary folder: %1").arg(m_dir.errorString());
        return;
    }
    m_path = m_dir.filePath(QLatin1StringView(BookSchema::fileName));
    if (StoreResult created = BookConnection::createEmpty(m_path); !created) {
        m_error = created.message();
        return;
    }
    BookConnection connection;
    StoreResult written = connection.open(m_path);
    if (written)
        written = connection.insertSections(rows);
    if (!written)
        m_error = written.message();
}

std::vector<TestRow> TestBook::generatedRows(int count, qint64 firstId)
{
    std::vector<TestRow> rows;
    // Clamped because a negative count would become a huge size_t.
    rows.reserve(std::size_t(std::max(count, 0)));
    // Pages count from firstId, not from 1: with firstId 10, sections 10 to 12 are on page 1 and
    // 13 starts page 2.
    for (qint64 id = firstId; id < firstId + count; ++id)
        rows.push_back({id, romanNumeral(id), (id - firstId) / 3 + 1,
                        QStringLiteral("Section %1 of the book.").arg(id)});
    return rows;
}
