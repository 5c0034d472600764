/*
 * Opens the Find All window from its menu action, making it on first use and filling it from the
 * current find request each time.
 */
#include "findall/findalltools.h"

#include "common/centerform.h"
#include "common/readershell.h"
#include "findall/findallwindow.h"

#include <QAction>
#include <QLineEdit>

FindAllTools::FindAllTools(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    QAction *findAll = m_room.shell.serve(MenuAction::FindAll);
    connect(findAll, &QAction::triggered, this, &FindAllTools::showFindAll);
}

FindAllTools::~FindAllTools()
{
    // The window's parent may have deleted it already; the QPointer is then null and the delete
    // does nothing.
    delete m_window;
}

FindAllWindow *FindAllTools::window() const
{
    return m_window;
}

void FindAllTools::showFindAll()
{
    const bool first = !m_window;
    if (first)
        m_window = new FindAllWindow(m_room, m_room.shell.dialogParent());
    m_window->prefill(m_room.shell.findRequest());
    if (first)
        CenterForm(*m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->findBox()->setFocus();
}
