#include "reader/sectionlistmodel.h"

#include "reading/readingsession.h"

SectionListModel::SectionListModel(const ReadingSession &reading, QObject *parent)
    : QAbstractListModel(parent), m_reading(reading)
{
}

int SectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant SectionListModel::data(const QModelIndex &index, int role) const
{
    const std::vector<BookOutline::Section> &sections = m_reading.outline().sections;
    if (!index.isValid() || index.row() >= m_rows || std::size_t(index.row()) >= sections.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
        const QString &numeral = sections[std::size_t(index.row())].numeral;
        return numeral.isEmpty() ? unnamed() : numeral;
    }
    default:
        return {};
    }
}

qint64 SectionListModel::sectionId(int row) const
{
    const std::vector<BookOutline::Section> &sections = m_reading.outline().sections;
    if (row < 0 || row >= m_rows || std::size_t(row) >= sections.size())
        return -1;
    return sections[std::size_t(row)].id;
}

QString SectionListModel::unnamed()
{
    return tr("(no numeral)");
}

void SectionListModel::reload()
{
    beginResetModel();
    m_rows = int(m_reading.outline().sections.size());
    endResetModel();
}
