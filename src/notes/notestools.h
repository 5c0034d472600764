#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>

class NotesWindow;

// Tools, All Notes: enables the item on the main window, opens the one All Notes window, and keeps its
// list in step with every note the main window saves.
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

private:
    RoomContext m_room;
    QPointer<NotesWindow> m_window;
};
