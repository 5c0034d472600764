#pragma once

#include <QString>
#include <QStringList>

class Printing;
class UiServices;

// The output step's two ways out for the chosen writings: the printer, one writing a page, and the text
// file meant for a word processor. It outlives the wizard, as the save dialog's last file name does.
class FeastOutput
{
public:
    enum class SaveOutcome { Written, Cancelled, Declined, Failed };

    // Prints on `printing`, which keeps the reader's choice of printer and copies.
    FeastOutput(UiServices &ui, Printing &printing);
    FeastOutput(const FeastOutput &) = delete;
    FeastOutput &operator=(const FeastOutput &) = delete;

    // Asks for the file (and before replacing one), writes every writing with its page-break marker and
    // says where it went. A file that cannot be written is named with the system's reason.
    SaveOutcome savetofile(const QStringList &feastWritings);

    // The printer dialog once, then one page per writing with the copies chosen there. False when the
    // reader cancelled or the printer did not take the job.
    bool print(const QStringList &feastWritings);

    const QString &lastFileName() const { return m_fileName; }

private:
    UiServices &m_ui;
    Printing &m_printing;
    QString m_fileName;
};
