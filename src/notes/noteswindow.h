#pragma once

#include "common/roomcontext.h"
#include "notes/noteslist.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
struct Page;

// frmAllNotes: every note of the book in one list, in book order, with a filter above it. Enter or a
// double click on a row shows that section in the main window, and the list stays open beside it;
// Export saves the notes listed as a notes file. The list reads the book apart from the main window's
// cursor, so a query in the main window narrows nothing here; the window says when one is shown.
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

    // The row's section in the main window, as a bookmark goes there.
    void jumpTo(qint64 sectionId);
    // File, Export for the notes listed: the filtered ones while a filter is set.
    void exportNotes();

    const NotesList &list() const { return m_list; }
    QLineEdit *filterBox() const { return m_filterBox; }
    QTreeWidget *notesView() const { return m_notesView; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *queryLabel() const { return m_queryLabel; }
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    // The sections of the rows, top to bottom.
    QList<qint64> shownIds() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fill();
    void showQueryState();
    void jumpToCurrent();
    void tellReadFailure(const QString &message);

    RoomContext m_room;
    NotesList m_list;
    QLineEdit *m_filterBox;
    QLabel *m_filterLabel;
    QLabel *m_countLabel;
    QLabel *m_queryLabel;
    QTreeWidget *m_notesView;
    QPushButton *m_exportButton;
    QPushButton *m_closeButton;
    QString m_exportName; // the save dialog offers the last name chosen again
    bool m_placed = false;
    bool m_readFailureTold = false;
};
