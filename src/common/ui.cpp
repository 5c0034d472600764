/*
 * Builds the three convenience boxes on showMessage, so an implementation of that one call serves
 * them all, and cancels the print preview unless a subclass overrides it.
 */
#include "common/ui.h"

UiServices::~UiServices() = default;

bool UiServices::showPrintPreview(QPrinter &, const std::function<void(QPrinter &)> &)
{
    return false;
}

void UiServices::inform(const QString &text, const QString &title)
{
    showMessage({text, MessageIcon::Information, MessageButtons::Ok, title});
}

void UiServices::warn(const QString &text, const QString &title)
{
    showMessage({text, MessageIcon::Exclamation, MessageButtons::Ok, title});
}

// An answer other than Yes counts as a refusal.
bool UiServices::ask(const QString &text, const QString &title)
{
    return showMessage({text, MessageIcon::Question, MessageButtons::YesNo, title}) == MessageAnswer::Yes;
}
