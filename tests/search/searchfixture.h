#pragma once

#include "reader/readerfixture.h"
#include "search/searchtools.h"

#include <QLineEdit>

// A main window on a fixture book with the search tools attached, as the program attaches them.
struct Searcher : Reader
{
    explicit Searcher(const std::vector<TestRow> &rows, int paragraphsPerPage = 3)
        : Reader(rows, paragraphsPerPage), tools(*window)
    {
    }

    qint64 currentId() const { return window->datMain().field(BookField::Id).toLongLong(); }
    bool goTo(qint64 id) { return bool(window->datMain().findFirst(Criteria::equal(BookField::Id, id))); }
    QList<qint64> setIds() const
    {
        const std::vector<qint64> &ids = window->datMain().ids();
        return QList<qint64>(ids.begin(), ids.end());
    }

    SearchTools tools;
};

inline TestRow row(qint64 id, int page, const QVariant &body, const QVariant &note = QVariant())
{
    return {id, romanNumeral(static_cast<int>(id)), page, body, note};
}
