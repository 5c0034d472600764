#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QFontMetrics;
class QTreeView;

// How a list shows a column of section numerals: a numeral too long for its column is cut in the
// middle ("Revelation … 22:21"), so the verse that tells two rows apart stays in sight, and its tooltip
// holds it whole. The column is as wide as the widest numeral, up to a third of the list.
namespace NumeralColumn {

// `numeral` as a column `width` pixels wide shows it: whole, or cut in the middle, never at the end.
QString cut(const QString &numeral, const QFontMetrics &metrics, int width);

// The width that shows the widest of `numerals` whole in `view`'s font, with the cell's margins.
int widthFor(const QAbstractItemView &view, const QStringList &numerals);

// `column` of `view` shows numerals cut in the middle, and is wide enough for `longest` (up to a third of
// the window); an empty `longest`, or one the column's present width holds, leaves that width.
void fit(QTreeView &view, int column, const QString &longest);

// Draws the column's cells cut in the middle; the model's own tooltip, or the whole text, on pointing.
class Delegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace NumeralColumn
