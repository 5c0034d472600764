#pragma once

#include <QAbstractListModel>

class QWidget;

class ReadingSession;

// The rows of the section list: the book's own numerals in book order, asked of the reading session's
// outline as the list shows them (a few read one by one, then all at once when the list is opened or
// a numeral is looked for by its text). A model rather than one item a section, so that a book of
// 31,102 sections fills the list at once.
class SectionListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionListModel)

public:
    explicit SectionListModel(const ReadingSession &reading, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The ID of the section listed in `row`; -1 when there is none.
    qint64 sectionId(int row) const;
    // The row that lists the section with this ID; -1 when the outline holds none.
    int rowOf(qint64 id) const;
    // How a section without a numeral is listed.
    static QString unnamed();
    // The width of the widest row in `font` as `widget` shows it, summed from the widths of its
    // characters, so that a book of 31,102 numerals is measured in a few milliseconds; the widest
    // numeral is kept with the book's facts, so that the next opening measures it alone.
    int widestRow(const QWidget &widget) const;

    // The reading session has read the outline of the book it opened.
    void reload();

private:
    const ReadingSession &m_reading;
    int m_rows = 0; // what the views were told, until the next reload
};
