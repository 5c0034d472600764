#include "reader/splitterbar.h"

#include <QMouseEvent>

SplitterBar::SplitterBar(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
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
