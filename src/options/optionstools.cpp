/*
 * Ties the Options menu item to a dialog opened on the session's display values, and stores what
 * Ok hands back.
 */
#include "options/optionstools.h"

#include "common/session.h"
#include "common/readershell.h"
#include "options/optionsdialog.h"

#include <QAction>

OptionsTools::OptionsTools(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    QAction *item = m_room.shell.serve(MenuAction::Options);
    connect(item, &QAction::triggered, this, &OptionsTools::showOptions);
}

OptionsTools::~OptionsTools() = default;

OptionsDialog *OptionsTools::dialog() const
{
    return m_dialog;
}

void OptionsTools::showOptions()
{
    // The QPointer turns null when a closed dialog deletes itself, so this deletes either a dialog
    // still open or nothing.
    delete m_dialog.data();
    m_dialog = new OptionsDialog(m_room.session.display.values(), m_room.ui, m_room.shell.dialogParent());
    connect(m_dialog, &OptionsDialog::settingsAccepted, this, &OptionsTools::accept);
    m_dialog->show();
}

void OptionsTools::accept(const DisplaySettings &settings)
{
    m_room.session.display.set(settings);
}
