#pragma once

#include "common/roomcontext.h"
#include "notes/noteslist.h"
#include "store/notehistory.h"

#include <QDialog>
#include <QString>

#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Page;

// frmAllNotes: every note of the book in one list, in book order, with a filter above it. Enter or a
// double click on a row shows that section in the main window, and the list stays open beside it;
// Export saves the notes listed as a notes file. The list reads the book apart from the main window's
// cursor, so a query in the main window narrows nothing here; the window says when one is shown.
// Each row says when its note was first written and last changed (blank where the history does not
// tell), the list sorts by any column (the header, or Sort by from the keyboard), and "Show emptied
// notes" adds the sections whose note is empty now with the last text they held, which Restore brings
// back.
class NotesWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotesWindow)

public:
    explicit NotesWindow(const RoomContext &room, QWidget *parent = nullptr);
    ~NotesWindow() override;

    // Reads every note from the book again (as the window opens).
    void reload();
    // The section whose note the book holds now, as the main window saved it.
    void noteSaved(qint64 sectionId);

    // The row's section in the main window, as a bookmark goes there; false when it could not.
    bool jumpTo(qint64 sectionId);
    // The page of a highlight in the main window, with its passage selected.
    void jumpToHighlight(qint64 highlightId);
    // Reads the names of the highlight colours again (the reader may have renamed them meanwhile).
    void followColourNames();
    // File, Export for the notes listed: the filtered ones while a filter is set.
    void exportNotes();
    // The chosen emptied row's last text made its note again; the text it replaces stays a version.
    void restoreEmptied();

    enum Column { SectionColumn, PageColumn, NoteColumn, FirstWrittenColumn, LastChangedColumn, ColourColumn, PassageColumn,
                  ColumnCount };
    // The list in the order of `column`, as a click on its header orders it.
    void sortBy(int column, Qt::SortOrder order);

    const NotesList &list() const { return m_list; }
    QLineEdit *filterBox() const { return m_filterBox; }
    QTreeWidget *notesView() const { return m_notesView; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *queryLabel() const { return m_queryLabel; }
    QComboBox *colourChoice() const { return m_colourChoice; }
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QComboBox *sortBox() const { return m_sortBox; }
    QCheckBox *descendingBox() const { return m_descendingBox; }
    QCheckBox *emptiedBox() const { return m_emptiedBox; }
    QPushButton *restoreButton() const { return m_restoreButton; }
    // The sections of the rows, top to bottom.
    QList<qint64> shownIds() const;
    // The highlight of each row, top to bottom; -1 for a section's note.
    QList<qint64> shownHighlightIds() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fill();
    void showQueryState();
    void jumpToCurrent();
    void jumpToItem(const QTreeWidgetItem *item);
    void tellReadFailure(const QString &message);
    void readDates();
    void readEmptied();
    void showChosenRow();
    void followSortIndicator(int column, Qt::SortOrder order);

    RoomContext m_room;
    NotesList m_list;
    QLineEdit *m_filterBox;
    QLabel *m_filterLabel;
    QLabel *m_countLabel;
    QLabel *m_queryLabel;
    QTreeWidget *m_notesView;
    QLabel *m_colourLabel;
    QComboBox *m_colourChoice;
    QPushButton *m_exportButton;
    QPushButton *m_closeButton;
    QLabel *m_sortLabel;
    QComboBox *m_sortBox;
    QCheckBox *m_descendingBox;
    QCheckBox *m_emptiedBox;
    QPushButton *m_restoreButton;
    std::map<qint64, NoteDates> m_dates;
    struct EmptiedRow
    {
        NoteRecord record; // with the last text it held
        QVariant current;  // the empty note the book held as it was listed
    };
    std::vector<EmptiedRow> m_emptied; // while they are shown
    QString m_exportName; // the save dialog offers the last name chosen again
    bool m_placed = false;
    bool m_readFailureTold = false;
};
