#pragma once

#include "common/roomcontext.h"

#include "output/printing.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Printing;
class TempWindow;

// Takes the page out of the reader: File, Print and Export to Text File; Edit, Copy; View, This text in
// new window. It enables those items on the main window, serves them, and owns the temporary window.
class OutputTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputTools)

public:
    // Prints on `printing`, the program's one printer, which must outlive it.
    OutputTools(const RoomContext &room, Printing &printing, QObject *parent = nullptr);
    ~OutputTools() override;

    // File, Print: the printer dialog, then the page with its footer line naming the first section's page.
    void printPage();
    // File, Export to Text File.
    void ExportText();
    // Edit, Copy: the page pane's selection.
    void copySelection();
    // View, This text in new window: any open temporary window gives way to a fresh one.
    void showTempWindow();
    // File, Print Preview: what printPage prints, shown first.
    void previewPage();
    // Edit, Copy with Reference: the page pane's selection (the whole page without one) and where it is from.
    void copyWithReference();

    // What printPage sends to the printer: the page and its footer, and the footer of each sheet when the
    // page runs over several. printedPageText() is the page as one text, its footer at the end.
    Printing::FootedPage printedPage() const;
    QString printedPageText() const;
    TempWindow *tempWindow() const;

private:
    RoomContext m_room;
    Printing &m_printing;
    QPointer<TempWindow> m_tempWindow;
    QString m_exportName; // the save dialog offers the last name chosen again
};
