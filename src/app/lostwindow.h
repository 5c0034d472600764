#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;

// Tells when the window system destroys a window from outside (on X11 a window manager that crashed, a lost
// session, `xdotool windowclose`): Qt keeps the widget, but nobody can see it or reach it any more, so
// the reader must end as it does on SIGTERM rather than hold the book with no window. Nothing happens on a
// platform where a window cannot be taken from its program.
class LostWindow : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LostWindow)

public:
    explicit LostWindow(QWidget *window, QObject *parent = nullptr);
    ~LostWindow() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // Queued after the window system's event, so that what the reader does about it runs as ordinary code.
    void lost();

private:
    QPointer<QWidget> m_window;
    bool m_told = false;
};
