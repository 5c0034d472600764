#pragma once

#include <QAccessible>
#include <QWidget>

// What a screen reader says for a control: its accessible name, or, when it has none, what it shows.
inline QString spokenName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
