/*
 * Ties the All Notes and Note History menu items to their windows, which are made at first use and
 * kept for the next. Signals from the reading session reach the All Notes window only once it
 * exists: a saved note updates its section, edited highlights have the list read anew. The history
 * window gets a source of callbacks and so reads and restores through the session.
 */
#include "notes/notestools.h"

#include "common/readershell.h"
#include "notes/notehistorywindow.h"
#include "notes/notesmarkdown.h"
#include "notes/noteswindow.h"
#include "reading/readingsession.h"

#include <QAction>
#include <QLineEdit>

NotesTools::NotesTools(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    QAction *item = m_room.shell.serve(MenuAction::AllNotes);
    connect(item, &QAction::triggered, this, &NotesTools::showAllNotes);
    connect(m_room.shell.serve(MenuAction::NoteHistory), &QAction::triggered, this, &NotesTools::showNoteHistory);
    connect(&m_room.reading, &ReadingSession::noteSaved, this, [this](qint64 sectionId) {
        if (m_window)
            m_window->noteSaved(sectionId);
    });
    connect(&m_room.reading, &ReadingSession::highlightsEdited, this, [this] {
        if (m_window)
            m_window->reload();
    });
}

NotesTools::~NotesTools()
{
    // The windows' parent is the shell's, not this object, so they are deleted here. A QPointer is
    // null if its window has gone already, and deleting null does nothing.
    delete m_window.data();
    delete m_historyWindow.data();
}

NoteHistoryWindow *NotesTools::historyWindow() const
{
    return m_historyWindow;
}

void NotesTools::showNoteHistory()
{
    ReadingSession &reading = m_room.reading;
    const Page &page = reading.page();
    if (page.isEmpty())
        return;
    // The newest version is then the note as the pane shows it; when it cannot be saved the main window
    // says so, and the versions kept so far are shown all the same.
    if (reading.hasUnsavedNote())
        reading.saveNoteInBackground();
    // Copied into the restore callback, so a restore goes to the section the history was opened
    // on, whichever page is shown by then.
    const qint64 id = page.sectionId;
    NoteHistorySource source;
    source.key = NoteKey{id, {}};
    source.heading = NotesMarkdown::headingOf({id, page.roman, page.firstPage.toLongLong(), {}});
    source.current = [&reading] { return reading.page().note; };
    source.restore = [&reading, id](const QVariant &current, const QVariant &text) {
        // Typing not yet saved goes into the book first; if that fails, nothing is restored and
        // the caller gets the failure.
        if (reading.hasUnsavedNote()) {
            if (StoreResult saved = reading.saveNoteInBackground(); !saved)
                return saved;
        }
        return reading.restoreNote(id, current, text);
    };
    if (!m_historyWindow)
        m_historyWindow = new NoteHistoryWindow(m_room, m_room.shell.dialogParent());
    m_historyWindow->showHistory(std::move(source));
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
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
