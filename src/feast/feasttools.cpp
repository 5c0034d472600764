#include "feast/feasttools.h"

#include "feast/feastwizard.h"
#include "reader/mainwindow.h"

#include <QAction>

FeastTools::FeastTools(MainWindow &window, QObject *parent)
    : QObject(parent),
      m_window(window),
      m_output(window.ui(), window)
{
    QAction *item = m_window.menuItem(QStringLiteral("mnuTools_6"));
    item->setEnabled(true);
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
        m_wizard = new FeastWizard(m_window, m_output, &m_window);
    m_wizard->show();
    m_wizard->raise();
    m_wizard->activateWindow();
}
