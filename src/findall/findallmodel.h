#pragma once

#include "findall/findallhit.h"

#include <QAbstractTableModel>
#include <QList>

// The lines of the Find All list: section, page and the text around the match, in book order.
class FindAllModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindAllModel)

public:
    enum Column { SectionColumn, PageColumn, TextColumn, ColumnCount };
    // The text column's parts for drawing the match in bold: before, match, after.
    static constexpr int contextPartsRole = Qt::UserRole + 1;

    explicit FindAllModel(QObject *parent = nullptr);

    void append(const QList<FindAllHit> &hits);
    void clear();
    const FindAllHit &hit(int row) const { return m_hits.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<FindAllHit> m_hits;
};
