#pragma once

#include "findall/findallhit.h"

#include <QAbstractTableModel>
#include <QList>

#include <vector>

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

    // The runs are kept as they come, shared with the search that made them.
    void append(const FindAllRuns &runs);
    void clear();
    const FindAllHit &hit(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<QList<FindAllHit>> m_runs;
    std::vector<int> m_runEnds; // the row after each run's last

};
