/*
 * Enables a menu item that the derived window looks up; menuAction must not return null, as its
 * result is used at once.
 */
#include "common/readershell.h"

#include <QAction>

ReaderShell::ReaderShell(QObject *parent) : QObject(parent) {}

ReaderShell::~ReaderShell() = default;

QAction *ReaderShell::serve(MenuAction item, int slot)
{
    QAction *action = menuAction(item, slot);
    action->setEnabled(true);
    return action;
}
