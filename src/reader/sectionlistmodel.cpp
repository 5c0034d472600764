/*
 * Serves the section list's rows from the session's outline, holding only a row count of its own.
 * reload() takes that count from the outline and resets the views, so it has to run after a book's
 * outline is read; until then the row lookups stay within the old count. widestRow() goes to the
 * outline directly and does not depend on that count.
 */
#include "reader/sectionlistmodel.h"

#include "reading/readingsession.h"

#include <QFontMetrics>
#include <QWidget>
#include <QHash>
#include <algorithm>
#include <array>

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
    // The outline may already be longer than the count the views were told, so a row they do not
    // know is reported as -1. The outline's own -1 passes through unchanged.
    return row < m_rows ? row : -1;
}

int SectionListModel::widestRow(const QWidget &widget) const
{
    const BookOutline &outline = m_reading.outline();
    const QFontMetrics metrics = widget.fontMetrics();
    // Each character measured once: most numerals are plain ASCII, looked up in a table; the rest in a hash.
    std::array<int, 128> asciiAdvances;
    asciiAdvances.fill(-1);
    QHash<char16_t, int> advances;
    const auto widthOf = [&](QStringView text) {
        int width = 0;
        for (const QChar c : text) {
            if (c.unicode() < asciiAdvances.size()) {
                int &advance = asciiAdvances[c.unicode()];
                // -1 marks a character not measured yet. With a fresh table, "119:5" asks the font
                // for four widths and sums five.
                if (advance < 0)
                    advance = metrics.horizontalAdvance(c);
                width += advance;
                continue;
            }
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
        int widestAt = -1;
        for (int row = 0; row < outline.sectionCount(); ++row) {
            // Starting from -1 lets an empty numeral of width 0 be chosen, and the strict
            // comparison keeps the first of equally wide rows.
            if (const int width = widthOf(outline.numeralRead(row)); width > widestWidth) {
                widestWidth = width;
                widestAt = row;
            }
        }
        if (widestAt >= 0) {
            widest = outline.numeralRead(widestAt).toString();
            outline.rememberWidestNumeral(font, *widest);
        }
    }
    // Only the text is remembered, so its width is summed again here; with no numeral to measure
    // it counts as 0.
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
