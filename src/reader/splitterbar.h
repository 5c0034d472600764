#pragma once

#include <QPushButton>

// The bar above the note pane that the reader drags to set the pane's height.
class SplitterBar : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplitterBar)

public:
    explicit SplitterBar(const QString &caption, QWidget *parent = nullptr);

signals:
    // The pointer moved over the bar; y is its position within the bar, in pixels (negative above it).
    void pointerMoved(int y, Qt::MouseButtons buttons);
    void buttonReleased(Qt::MouseButton button);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
