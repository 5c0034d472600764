#include "reader/sectionlistmodel.h"

#include "reading/readingsession.h"

#include <QFontMetrics>
#include <QWidget>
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
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
        const QString numeral = m_reading.outline().numeral(index.row());
        return numeral.isEmpty() ? unnamed() : numeral;
    }
    default:
        return {};
    }
}

qint64 SectionListModel::sectionId(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    return m_reading.outline().sectionId(row);
}

int SectionListModel::rowOf(qint64 id) const
{
    const int row = m_reading.outline().rowOf(id);
    return row < m_rows ? row : -1;
}

int SectionListModel::widestRow(const QWidget &widget) const
{
    const BookOutline &outline = m_reading.outline();
    const QFontMetrics metrics = widget.fontMetrics();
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
    // The font and the screen's resolution decide every character's width.
    const QString font = widget.font().key() + QStringLiteral("@%1x%2").arg(widget.logicalDpiX()).arg(widget.logicalDpiY());
    std::optional<QString> widest = outline.widestNumeral(font);
    if (!widest && outline.readNumerals()) {
        int widestWidth = -1;
        for (int row = 0; row < outline.sectionCount(); ++row) {
            const QString numeral = outline.numeral(row);
            if (const int width = widthOf(numeral); width > widestWidth) {
                widestWidth = width;
                widest = numeral;
            }
        }
        if (widest)
            outline.rememberWidestNumeral(font, *widest);
    }
    const int numerals = widest ? widthOf(*widest) : 0;
    return outline.anyWithoutNumeral() ? std::max(numerals, metrics.horizontalAdvance(unnamed())) : numerals;
}

QString SectionListModel::unnamed()
{
    return tr("(no numeral)");
}

void SectionListModel::reload()
{
    beginResetModel();
    m_rows = m_reading.outline().sectionCount();
    endResetModel();
}
