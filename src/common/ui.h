#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;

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
// "Lumivane: Study Tool": the About box's line, and what a copied passage's reference names.
inline QString line()
{
    return QLatin1String(full) + QStringLiteral(": Study Tool");
}
}

// What a save dialog is opened with.
struct SaveFileRequest
{
    QString title;
    QString filter;   // e.g. "Text File (*.txt)"
    QString folder;   // where it opens
    QString fileName; // the name offered
};

// A font as the font dialog gives it and takes it.
struct FontChoice
{
    QString name;
    double pointSize = 12;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontChoice &, const FontChoice &) = default;
};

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

    // The save dialog: the chosen path, or empty on Cancel. It never asks about overwriting; callers do.
    virtual QString askSaveFileName(const SaveFileRequest &request) = 0;
    // The open dialog, for a file that is there: the chosen path, or empty on Cancel.
    virtual QString askOpenFileName(const SaveFileRequest &request) = 0;
    // The printer dialog on `printer`: false on Cancel. The copies chosen stay in printer.copyCount().
    virtual bool askPrinter(QPrinter &printer) = 0;
    // The font and colour dialogs: nothing on Cancel.
    virtual std::optional<FontChoice> askFont(const FontChoice &initial) = 0;
    virtual std::optional<QColor> askColor(const QColor &initial) = 0;
    // The print preview of what `paint` draws on `printer` (it is called again to print from the preview).
    // True when the reader printed from it. Services that show no dialogs cancel it.
    virtual bool showPrintPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint);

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
