/*
 * Opens the options dialog from a Tools menu item and, when the dialog reports accepted settings,
 * stores them in the session and has the window apply them.
 */
#include "settings/optionstools.h"

#include "app/session.h"
#include "reader/mainwindow.h"
#include "settings/optionsdialog.h"

#include <QAction>

OptionsTools::OptionsTools(MainWindow &window, QObject *parent) : QObject(parent), m_window(window)
{
    QAction *item = window.menuItem(QStringLiteral("mnuTools_1"));
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, &OptionsTools::showOptions);
}

OptionsTools::~OptionsTools() = default;

OptionsDialog *OptionsTools::dialog() const
{
    return m_dialog;
}

void OptionsTools::showOptions()
{
    // Replaces any earlier dialog, so the new one starts from the session's present settings;
    // deleting null does nothing.
    delete m_dialog.data();
    m_dialog = new OptionsDialog(m_window.session().display, m_window.ui(), &m_window);
    connect(m_dialog, &OptionsDialog::settingsAccepted, this, &OptionsTools::accept);
    m_dialog->show();
}

void OptionsTools::accept(const DisplaySettings &settings)
{
    m_window.session().display = settings;
    m_window.ApplyDisplaySettings();
    m_window.checkSectionsPerPageItem(settings.ParagraphsPerPage);
}
