/*
 * Measures numerals in the view's font to size a tree column, and has a delegate draw that column
 * with middle elision.
 */
#include "common/numeralcolumn.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QTreeView>

#include <algorithm>

namespace NumeralColumn {

QString cut(const QString &numeral, const QFontMetrics &metrics, int width)
{
    return metrics.elidedText(numeral, Qt::ElideMiddle, width);
}

int widthFor(const QAbstractItemView &view, const QStringList &numerals)
{
    const QFontMetrics metrics(view.font());
    int widest = 0;
    for (const QString &numeral : numerals)
        widest = std::max(widest, metrics.horizontalAdvance(numeral));
    // The cell's own margins on both sides, and a blank between the numeral and the next column.
    return widest + 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1)
           + metrics.averageCharWidth();
}

void fit(QTreeView &view, int column, const QString &longest)
{
    // The view does not take ownership of a delegate set on it, so making it a child of the view
    // is what frees it.
    view.setItemDelegateForColumn(column, new Delegate(&view));
    if (longest.isEmpty())
        return;
    const int third = view.window()->width() / 3;
    // In a window 900 pixels wide a numeral that wants 350 gets 300, while a column already 320
    // wide stays at 320, since the width only ever grows here.
    const int wanted = std::min(widthFor(view, {longest}), third);
    if (wanted > view.columnWidth(column))
        view.setColumnWidth(column, wanted);
}

void Delegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
}

} // namespace NumeralColumn
