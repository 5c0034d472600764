/*
 * Keeps the hits as the lists they arrive in and shows them as one table, so nothing is copied
 * into a flat list. Beside the lists runs a second vector of running totals: append() extends
 * both, rowCount() reads the last total, and hit() finds a row's list by binary search, on which
 * data() builds its answers. The two vectors must grow and empty together, between the model's
 * begin and end calls.
 */
#include "findall/findallmodel.h"

#include <algorithm>

FindAllModel::FindAllModel(QObject *parent) : QAbstractTableModel(parent) {}

void FindAllModel::append(const FindAllRuns &runs)
{
    const int first = rowCount();
    int last = first;
    // Qt must be told the last new row before the storage changes, so the sizes are added up
    // first. Runs that are all empty add no row, and no insertion is announced.
    for (const QList<FindAllHit> &run : runs)
        last += int(run.size());
    if (last == first)
        return;
    beginInsertRows({}, first, last - 1);
    for (const QList<FindAllHit> &run : runs) {
        if (run.isEmpty())
            continue;
        m_runs.push_back(run);
        // rowCount() still gives the total before this run, because the ends grow last: runs of 3
        // and 2 lines give the ends 3 and 5.
        m_runEnds.push_back(rowCount() + int(run.size()));
    }
    endInsertRows();
}

void FindAllModel::clear()
{
    if (m_runs.empty())
        return;
    beginResetModel();
    // The storage goes too: clear() would keep room for the longest list ever shown.
    m_runs = {};
    m_runEnds = {};
    endResetModel();
}

const FindAllHit &FindAllModel::hit(int row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    // The first end greater than the row belongs to its run. With ends 3 and 5, row 2 is place 2
    // of run 0, and row 3 skips the end 3 and becomes place 3 - 3 = 0 of run 1.
    const auto run = std::upper_bound(m_runEnds.begin(), m_runEnds.end(), row);
    const std::size_t at = std::size_t(run - m_runEnds.begin());
    return m_runs[at].at(row - (at == 0 ? 0 : m_runEnds[at - 1]));
}

int FindAllModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_runEnds.empty() ? 0 : m_runEnds.back();
}

int FindAllModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindAllModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FindAllHit &hit = this->hit(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case SectionColumn: return hit.numeral;
        case PageColumn: return QString::number(hit.page);
        case TextColumn: return hit.context.plain();
        default: return {};
        }
    case Qt::ToolTipRole:
        return index.column() == TextColumn      ? QVariant(hit.context.plain())
               : index.column() == SectionColumn ? QVariant(hit.numeral)
                                                 : QVariant();
    case contextPartsRole:
        return QStringList{hit.context.before(), hit.context.match(), hit.context.after()};
    case Qt::TextAlignmentRole:
        return index.column() == PageColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

// A line never has lines under it: said so, the list lays out thousands of lines without asking
// whether each one is open.
Qt::ItemFlags FindAllModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
}

QVariant FindAllModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SectionColumn: return tr("Section");
    case PageColumn: return tr("Page");
    case TextColumn: return tr("Text");
    default: return {};
    }
}
