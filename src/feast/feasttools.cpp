/*
 * The menu action leads to one wizard at a time. A closed wizard deletes itself, which empties the
 * QPointer, so the next trigger builds a new one at step 1; one still open keeps its step and
 * entries.
 */
#include "feast/feasttools.h"

#include "feast/feastwizard.h"
#include "common/readershell.h"

#include <QAction>

FeastTools::FeastTools(const RoomContext &room, Printing &printing, QObject *parent)
    : QObject(parent),
      m_room(room),
      m_output(room.ui, printing)
{
    QAction *item = m_room.shell.serve(MenuAction::FeastWizard);
    connect(item, &QAction::triggered, this, &FeastTools::showWizard);
}

// The wizard works through this object's output; it must not outlive it.
FeastTools::~FeastTools()
{
    delete m_wizard;
}

FeastWizard *FeastTools::wizard() const
{
    return m_wizard;
}

void FeastTools::showWizard()
{
    if (!m_wizard)
        m_wizard = new FeastWizard(m_room, m_output, m_room.shell.dialogParent());
    m_wizard->show();
    m_wizard->raise();
    m_wizard->activateWindow();
}
