#pragma once

#include <QAbstractListModel>

// The rows of the Go to page list: every page number from first to last in plain decimal, made as the
// list shows them, so that a book of any length costs the dialog nothing to open.
class PageListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageListModel)

public:
    PageListModel(int first, int last, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An exact number is found by arithmetic, not by reading every row (the box looks up what was typed).
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

private:
    int m_first;
    int m_rows;
};
