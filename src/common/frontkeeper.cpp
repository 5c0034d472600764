/*
 * Marks the watched window with a dynamic property and filters its activation events; a loss of
 * activation queues checkFront, which emits the signal only if another, unmarked window of the
 * program is then active and no modal one is up.
 */
#include "common/frontkeeper.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
const char *const keeperProperty = "lumivaneKeepsItselfInFront";
}

FrontKeeper::FrontKeeper(QWidget &window) : QObject(&window), m_window(window)
{
    m_window.setProperty(keeperProperty, true);
    m_window.installEventFilter(this);
}

bool FrontKeeper::keepsItselfInFront(const QWidget *window)
{
    return window && window->property(keeperProperty).toBool();
}

bool FrontKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::ActivationChange && !m_window.isActiveWindow()) {
        // The window that takes over is known only once the activation has settled.
        QTimer::singleShot(0, this, &FrontKeeper::checkFront);
    }
    return QObject::eventFilter(watched, event);
}

void FrontKeeper::checkFront()
{
    QWidget *active = QApplication::activeWindow();
    // activeWindow() is null when another application has taken over, so the front does not count
    // as lost then.
    if (!m_window.isVisible() || !active || active == &m_window || QApplication::activeModalWidget())
        return;
    if (keepsItselfInFront(active))
        return;
    emit frontLost();
}
