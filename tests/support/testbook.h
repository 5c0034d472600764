#pragma once

#include "store/booksection.h"

#include <QString>
#include <QTemporaryDir>
#include <vector>

// A row as a test names it: {id, roman, page, body, note}; an invalid QVariant stores Null.
using TestRow = BookSection;

// A temporary book file built from the rows a test names, removed with its folder when the object goes.
class TestBook
{
public:
    explicit TestBook(const std::vector<TestRow> &rows = {});
    TestBook(const TestBook &) = delete;
    TestBook &operator=(const TestBook &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }
    const QString &path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // Sections 1..count (from firstId on), each with its numeral, three to a page and a body that
    // names its number ("Section 12 of the book."), notes Null.
    static std::vector<TestRow> generatedRows(int count, qint64 firstId = 1);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
};
