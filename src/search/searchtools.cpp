/*
 * Creates the search tools and connects the main window's buttons and menu items to them. The find
 * and query objects live as long as this one, while the two windows are made on demand and held by
 * QPointer, which turns null when a window is destroyed.
 */
#include "search/searchtools.h"

#include "common/readershell.h"
#include "search/findintext.h"
#include "search/headerswindow.h"
#include "search/notesearchdialog.h"
#include "search/querymode.h"

#include <QAction>

SearchTools::SearchTools(const RoomContext &room, QObject *parent)
    : QObject(parent), m_room(room), m_find(new FindInText(room, this)), m_query(new QueryMode(room, this))
{
    connect(m_query, &QueryMode::headersWanted, this, &SearchTools::showHeaders);
    m_room.shell.serve(ToolButton::Headers);
    connect(&m_room.shell, &ReaderShell::headersPressed, this, &SearchTools::showHeaders);
    QAction *headers = m_room.shell.serve(MenuAction::HeadersIndex);
    connect(headers, &QAction::triggered, this, &SearchTools::showHeaders);
    QAction *notes = m_room.shell.serve(MenuAction::FindNote);
    connect(notes, &QAction::triggered, this, &SearchTools::showNoteSearch);
}

SearchTools::~SearchTools()
{
    // These windows are given the shell's dialog parent, not this object, so they are deleted
    // here; a pointer already null is harmless.
    delete m_headers;
    delete m_noteSearch;
}

HeadersWindow *SearchTools::headersWindow() const
{
    return m_headers;
}

NoteSearchDialog *SearchTools::noteSearchDialog() const
{
    return m_noteSearch;
}

void SearchTools::showHeaders()
{
    // Every opening walks the cursor afresh.
    delete m_headers;
    m_headers = new HeadersWindow(m_room, m_room.shell.dialogParent());
    m_headers->show();
    m_headers->raise();
    m_headers->activateWindow();
}

void SearchTools::showNoteSearch()
{
    m_room.shell.showNotePane();
    // Only a dialog that no longer exists is made anew.
    if (!m_noteSearch)
        m_noteSearch = new NoteSearchDialog(m_room, m_room.shell.dialogParent());
    m_noteSearch->show();
    m_noteSearch->raise();
    m_noteSearch->activateWindow();
}
