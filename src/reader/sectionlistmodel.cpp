#include "reader/sectionlistmodel.h"

#include "reading/readingsession.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>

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

int SectionListModel::rowOf(qint64 id) const
{
    // The outline is read in ID order.
    const std::vector<BookOutline::Section> &sections = m_reading.outline().sections;
    const std::size_t rows = std::min(sections.size(), std::size_t(m_rows));
    const auto end = sections.begin() + std::ptrdiff_t(rows);
    const auto at = std::lower_bound(sections.begin(), end, id,
                                     [](const BookOutline::Section &section, qint64 wanted) { return section.id < wanted; });
    return at != end && at->id == id ? int(at - sections.begin()) : -1;
}

int SectionListModel::widestRow(const QFontMetrics &metrics) const
{
    QHash<char16_t, int> advances;
    const auto widthOf = [&](const QString &text) {
        int width = 0;
        for (const QChar c : text) {
            auto at = advances.find(c.unicode());
            if (at == advances.end())
                at = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *at;
        }
        return width;
    };
    int widest = 0;
    bool unnamedListed = false;
    for (const BookOutline::Section &section : m_reading.outline().sections) {
        unnamedListed = unnamedListed || section.numeral.isEmpty();
        widest = std::max(widest, widthOf(section.numeral));
    }
    return unnamedListed ? std::max(widest, metrics.horizontalAdvance(unnamed())) : widest;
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
