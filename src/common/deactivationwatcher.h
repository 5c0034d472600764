#pragma once

#include <QObject>

class QWidget;
class QWindow;

// Watches a window that unloads itself when another window of the program is activated. It reports
// `otherWindowActivated()` once the activation has settled, and only after the window was active itself;
// the window's own dialogs (whatever it is the transient parent of), drop-down popups and tool tips do not
// count, nor does anything while it is paused (around a dialog it opens that has no parent of its own).
class DeactivationWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeactivationWatcher)

public:
    explicit DeactivationWatcher(QWidget &window);

    void setPaused(bool paused) { m_paused = paused; }

signals:
    void otherWindowActivated();

private:
    void focusWindowChanged(QWindow *focus);
    bool isOwnWindow(const QWindow *window) const;

    QWidget &m_window;
    bool m_paused = false;
    bool m_wasActive = false;
};
