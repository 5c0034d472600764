/*
 * Paints a text cell as three runs side by side, the middle one in bold. The style first draws the
 * cell with its text blanked, then the runs are laid over it from the left until the box is full.
 * A cell without exactly three parts goes to the base class.
 */
#include "findall/findalldelegate.h"

#include "findall/findallmodel.h"

#include <QApplication>
#include <QPainter>

FindAllDelegate::FindAllDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void FindAllDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the text column is drawn in parts: the others are not asked for them.
    const QStringList parts = index.column() == FindAllModel::TextColumn
                                  ? index.data(FindAllModel::contextPartsRole).toStringList()
                                  : QStringList();
    if (parts.size() != 3) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // Has to follow initStyleOption, which fills in the text; left there, the style would draw it
    // beneath the three parts.
    item.text.clear();
    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The row's background, focus and selection as the style draws them, with the text left to us.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);

    painter->save();
    painter->setClipRect(box);
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = item.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = item.font;
    bold.setBold(true);
    int x = box.left();
    for (int i = 0; i < 3 && x < box.right(); ++i) {
        const QFont &font = i == 1 ? bold : item.font;
        const QFontMetrics metrics(font);
        // Each part gets the width the earlier ones left: in a box from 0 to 200 with 120 taken,
        // the match is elided to 80. Once a part reaches the right edge, the loop ends.
        const QString text = metrics.elidedText(parts.at(i), Qt::ElideRight, box.right() - x);
        painter->setFont(font);
        painter->drawText(QRect(x, box.top(), box.right() - x, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        x += metrics.horizontalAdvance(text);
    }
    painter->restore();
}
