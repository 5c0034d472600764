#include "findall/findallmodel.h"

FindAllModel::FindAllModel(QObject *parent) : QAbstractTableModel(parent) {}

void FindAllModel::append(const QList<FindAllHit> &hits)
{
    if (hits.isEmpty())
        return;
    const int first = int(m_hits.size());
    beginInsertRows({}, first, first + int(hits.size()) - 1);
    m_hits.append(hits);
    endInsertRows();
}

void FindAllModel::clear()
{
    if (m_hits.isEmpty())
        return;
    beginResetModel();
    // The storage goes too: clear() would keep room for the longest list ever shown.
    m_hits = {};
    endResetModel();
}

int FindAllModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

int FindAllModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindAllModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const FindAllHit &hit = m_hits.at(index.row());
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
        return QStringList{hit.context.before, hit.context.match, hit.context.after};
    case Qt::TextAlignmentRole:
        return index.column() == PageColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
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
