#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>

class NoteHistoryWindow;
class NotesWindow;

// Tools, All Notes and Note History: enables the items on the main window, opens the one All Notes
// window and keeps its list in step with every note the main window saves, and opens the history of the
// note shown.
class NotesTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotesTools)

public:
    explicit NotesTools(const RoomContext &room, QObject *parent = nullptr);
    ~NotesTools() override;

    // Opens the window, or brings it forward, with the notes read afresh and the filter box to type in.
    void showAllNotes();
    NotesWindow *window() const;
    // The history of the note of the page's first section: the note being typed goes in first, then the
    // window opens on its versions. A book that cannot be written shows its history all the same.
    void showNoteHistory();
    NoteHistoryWindow *historyWindow() const;

private:
    RoomContext m_room;
    QPointer<NotesWindow> m_window;
    QPointer<NoteHistoryWindow> m_historyWindow;
};
