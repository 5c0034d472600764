/*
 * Follows the application's focus window: focus in the watched window or a transient descendant
 * arms the watcher, and focus elsewhere then queues a second check that emits the signal.
 */
#include "common/deactivationwatcher.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

DeactivationWatcher::DeactivationWatcher(QWidget &window) : QObject(&window), m_window(window)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &DeactivationWatcher::focusWindowChanged);
}

bool DeactivationWatcher::isOwnWindow(const QWindow *window) const
{
    for (const QWindow *w = window; w; w = w->transientParent()) {
        if (w == m_window.windowHandle())
            return true;
    }
    return false;
}

void DeactivationWatcher::focusWindowChanged(QWindow *focus)
{
    // A null focus window means no window of the program has the focus, as when another
    // application comes forward, so nothing is reported.
    if (!focus || m_paused || !m_window.isVisible())
        return;
    if (isOwnWindow(focus)) {
        m_wasActive = true;
        return;
    }
    if (!m_wasActive || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)
        return;
    QTimer::singleShot(0, this, [this] {
        const QWindow *now = QGuiApplication::focusWindow();
        if (m_window.isVisible() && now && !isOwnWindow(now))
            emit otherWindowActivated();
    });
}
