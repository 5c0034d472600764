#pragma once

#include "bookmarks/bookmarkslot.h"

#include <QDialog>
#include <array>
#include <deque>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UiServices;

// frmBookMark: the nine bookmark slots as nine rows to edit or clear. Edits stay in the rows until Ok,
// which packs the kept rows into slots 0, 1, 2 ...; Cancel leaves the table as it is.
//
// The section column is as wide as the longest numeral shown: it takes the gap before the page column
// first, then moves the page column and the description boxes over, up to a limit; a numeral longer than
// that is cut with an ellipsis and given whole as the label's tooltip and accessible name.
//
// A bookmark the add dialog stores while this window is open is shown here at once, in a row that holds
// no bookmark, so that Ok writes it back with the others. When every row holds one, the reader is told,
// and the next row cleared takes it.
class EditBookmarksDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditBookmarksDialog)

public:
    explicit EditBookmarksDialog(BookmarkTable &table, UiServices &ui, QWidget *parent = nullptr);

    // Fills the rows from the table: a row is shown when its slot's ID is positive.
    void SetupScreen();
    void cmdClearClicked(int row);
    // 1 is Ok, 0 is Cancel.
    void cmdBookmarkClicked(int index);
    // The add dialog has just stored a bookmark in `slot` of the table.
    void bookmarkAdded(int slot);

    // What row k holds now, as Ok would read it.
    BookmarkSlot row(int k) const;
    bool isRowShown(int k) const;
    // Bookmarks added while every row was taken, waiting for a row to be cleared.
    int waitingCount() const { return static_cast<int>(m_waiting.size()); }

    static QString noBookmarksMessage();

signals:
    // Ok has written the rows back into the table.
    void tableWritten();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Row
    {
        QString section;         // the numeral as the slot holds it, whatever the label has room to show
        QLabel *sectionLabel = nullptr;
        QLabel *page = nullptr;
        QLineEdit *description = nullptr;
        QPushButton *clear = nullptr;
        QLabel *id = nullptr; // never shown: the ID rides with the row to Ok
    };

    void buildRow(int k, double dpi);
    void fillRow(int k, const BookmarkSlot &slot);
    void hideRow(int k);
    void showSection(int k, const QString &numeral);
    void fitSectionColumn();
    int rowForAddition() const;

    BookmarkTable &m_table;
    UiServices &m_ui;
    QGroupBox *m_famBookMark;
    std::array<QLabel *, 3> m_headings{};
    std::array<Row, BookmarkSlots::bookmarkCount> m_rows;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    std::deque<BookmarkSlot> m_waiting;
};
