/*
 * Turns page numbers into rows and back by arithmetic on two integers fixed at construction:
 * data() adds the first page to a row and match() subtracts it from a typed number, so the two
 * must stay inverses.
 */
#include "reader/pagelistmodel.h"

#include <algorithm>

PageListModel::PageListModel(int first, int last, QObject *parent)
    : QAbstractListModel(parent), m_first(first), m_rows(std::max(0, last - first + 1))
{
}

int PageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant PageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Widened before adding, so a sum past the int range does not overflow.
    return QString::number(qint64(m_first) + index.row());
}

QModelIndexList PageListModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                     Qt::MatchFlags flags) const
{
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    if ((how != Qt::MatchExactly && how != Qt::MatchFixedString) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractListModel::match(start, role, value, hits, flags);
    // Only the plain decimal the rows are written in matches: "034" or " 34" is no row's text.
    const QString text = value.toString();
    bool ok = false;
    const qint64 page = text.toLongLong(&ok);
    // For pages 3 to 339, "34" gives row 31, while "340" gives 337, one past the last row, and
    // finds nothing.
    const qint64 row = page - m_first;
    if (!ok || text != QString::number(page) || row < 0 || row >= m_rows)
        return {};
    if (!(flags & Qt::MatchWrap) && start.isValid() && row < start.row())
        return {};
    return {index(int(row), 0)};
}
