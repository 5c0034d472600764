#include "notes/notestools.h"

#include "common/readershell.h"
#include "notes/noteswindow.h"
#include "reading/readingsession.h"

#include <QAction>
#include <QLineEdit>

NotesTools::NotesTools(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    QAction *item = m_room.shell.serve(MenuAction::AllNotes);
    connect(item, &QAction::triggered, this, &NotesTools::showAllNotes);
    connect(&m_room.reading, &ReadingSession::noteSaved, this, [this](qint64 sectionId) {
        if (m_window)
            m_window->noteSaved(sectionId);
    });
}

NotesTools::~NotesTools()
{
    delete m_window.data();
}

NotesWindow *NotesTools::window() const
{
    return m_window;
}

void NotesTools::showAllNotes()
{
    if (!m_window)
        m_window = new NotesWindow(m_room, m_room.shell.dialogParent());
    m_window->reload();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Typing at once replaces the filter left from the last time.
    m_window->filterBox()->setFocus();
    m_window->filterBox()->selectAll();
}
