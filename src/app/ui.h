#pragma once

#include <QDate>
#include <QString>

// How a message box looks. A box with no title of its own shows the program's short title.
enum class MessageIcon { None, Information, Exclamation, Question, Critical };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct Message
{
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    QString title; // empty: the short title
    friend bool operator==(const Message &, const Message &) = default;
};

namespace AppTitle {
inline constexpr const char *full = "Lumivane";
inline constexpr const char *shortTitle = "Orvella";
}

// Every prompt, beep, busy pointer and "today" goes through this one interface, so that the windows
// can be driven by a scripted fake in tests and by Qt's own dialogs in the program.
class UiServices
{
public:
    virtual ~UiServices();

    virtual MessageAnswer showMessage(const Message &message) = 0;
    virtual void beep() = 0;
    // The hourglass: nested calls are allowed, the pointer returns to normal at the outermost end.
    virtual void setBusy(bool busy) = 0;
    virtual QDate today() const = 0;

    // Conveniences for the common kinds of box.
    void inform(const QString &text, const QString &title = QString::fromLatin1(AppTitle::full));
    void warn(const QString &text, const QString &title = QString::fromLatin1(AppTitle::full));
    bool ask(const QString &text, const QString &title = QString::fromLatin1(AppTitle::full));
};

// Sets the hourglass for a scope and always puts the pointer back, however the scope is left.
class BusyPointer
{
public:
    explicit BusyPointer(UiServices &ui) : m_ui(ui) { m_ui.setBusy(true); }
    ~BusyPointer() { m_ui.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    UiServices &m_ui;
};
