#pragma once

#include <QStyledItemDelegate>

// Draws the text column of the Find All list with the match in bold; the other columns as usual.
class FindAllDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindAllDelegate)

public:
    explicit FindAllDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
