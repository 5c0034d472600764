#pragma once

#include <QObject>

class QWidget;

// Watches a window that keeps itself in front: when another window of the program becomes active it
// reports `frontLost()`, once the activation has settled. A message box that is up does not count, and
// neither does another window that keeps itself in front, since two such windows would take the front
// from each other for ever.
class FrontKeeper : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrontKeeper)

public:
    explicit FrontKeeper(QWidget &window);

    // Whether `window` is one that keeps itself in front.
    static bool keepsItselfInFront(const QWidget *window);

signals:
    void frontLost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkFront();

    QWidget &m_window;
};
