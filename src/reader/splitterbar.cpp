#include "reader/splitterbar.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool isMoveKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
}

} // namespace

SplitterBar::SplitterBar(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setMouseTracking(true);
    // Reached with Tab so that a reader without a mouse can size the note pane too.
    setFocusPolicy(Qt::TabFocus);
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(qRound(event->position().y()), event->buttons());
    event->accept();
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    setDown(false);
    emit buttonReleased(event->button());
    event->accept();
}

// Up and Down move the bar by its own height, as a drag with the left button held; letting go of the
// key is the release that lays the panes out.
void SplitterBar::keyPressEvent(QKeyEvent *event)
{
    if (!isMoveKey(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    emit pointerMoved(event->key() == Qt::Key_Up ? -height() : height(), Qt::LeftButton);
    event->accept();
}

void SplitterBar::keyReleaseEvent(QKeyEvent *event)
{
    if (!isMoveKey(event)) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    if (!event->isAutoRepeat())
        emit buttonReleased(Qt::LeftButton);
    event->accept();
}
