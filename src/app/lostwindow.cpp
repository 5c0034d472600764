#include "app/lostwindow.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xproto.h>

LostWindow::LostWindow(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

LostWindow::~LostWindow()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool LostWindow::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_told || !m_window || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client rather than by the server.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    // Qt's own destroying (the widget going, or its native window made anew) has cleared or changed the id
    // by the time the event comes in; only a window destroyed from outside still bears it.
    if (destroyed->window != m_window->internalWinId())
        return false;
    m_told = true;
    QMetaObject::invokeMethod(this, &LostWindow::lost, Qt::QueuedConnection);
    return false;
}
