#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class UiServices;

// The printer the reader chose in the printer dialog, and the pages sent to it. The program keeps one
// (ReaderRooms) and hands it to every room that prints, so the copies chosen once in the dialog hold for
// the next print job too: the page print and the feast wizard share it.
//
//   if (!printing.choosePrinter(ui))
//       return;                         // Cancel: nothing printed, no message
//   printing.PrintTexts(writings);      // each writing from a new sheet, in one job
//
// Several pages belong in one PrintTexts call: each call is a print job of its own, and a job printed to a
// file replaces what the last job wrote there.
class Printing : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Printing)

public:
    explicit Printing(QObject *parent = nullptr);
    ~Printing() override;

    // The printer dialog. False on Cancel; the printer keeps what was chosen, the copies included.
    bool choosePrinter(UiServices &ui);

    // Prepares the printer for the next job: portrait, and the copies chosen in the printer dialog.
    void SetupPrinter();

    // Prints one text (lines separated by CR LF) as many times as the copies chosen: Arial 11.25 point
    // bold, black on white, wrapped to the print box; the lines that do not fit in the box run on to as many
    // further sheets as they need. False when the printer could not take the job.
    bool PrintText(const QString &text);
    // The same for several texts, each beginning on a sheet of its own, as one print job.
    bool PrintTexts(const QStringList &texts);

    // A screen page and its footer line ("Lumivane p.34"). While the page and its footer fit on one sheet
    // they print as the one text: the page, a blank line, the footer. A longer page fills every sheet up
    // to the room for a blank line and a footer, and every sheet ends with the footer `sheetFooter` gives
    // for the part of the page it holds (offsets into `text`, the end one past the last character).
    struct FootedPage
    {
        QString text;
        QString footer;
        std::function<QString(int from, int to)> sheetFooter;
    };
    bool PrintPage(const FootedPage &page);

    // The lines of `text`, or of a footed page, on each sheet, as it wraps and cuts them.
    QList<QStringList> linesOnSheets(const QString &text);
    QList<QStringList> linesOnSheets(const FootedPage &page);

    QPrinter &printer();

private:
    std::unique_ptr<QPrinter> m_printer;
    int m_copies = 1;
};
