/*
 * Answers each message at once and gives one constant date for every run.
 */
#include "silentui.h"

MessageAnswer SilentUi::showMessage(const Message &message)
{
    ++messages;
    return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

QDate SilentUi::today() const
{
    return QDate(2026, 3, 21);
}
