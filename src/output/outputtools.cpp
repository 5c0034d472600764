#include "output/outputtools.h"

#include "app/session.h"
#include "app/textbox.h"
#include "app/ui.h"
#include "output/clipboardtext.h"
#include "output/pageexport.h"
#include "output/printing.h"
#include "output/tempwindow.h"
#include "output/textfile.h"
#include "reader/mainwindow.h"
#include "store/booklocator.h"

#include <QAction>
#include <QDir>

namespace {

QAction *serve(MainWindow &window, const char *item)
{
    QAction *action = window.menuItem(QLatin1String(item));
    action->setEnabled(true);
    return action;
}

} // namespace

OutputTools::OutputTools(MainWindow &window, QObject *parent) : QObject(parent), m_window(window)
{
    connect(serve(window, "mnuFile_0"), &QAction::triggered, this, &OutputTools::printPage);
    connect(serve(window, "mnuFile_2"), &QAction::triggered, this, &OutputTools::ExportText);
    connect(serve(window, "mnuEdit_0"), &QAction::triggered, this, &OutputTools::copySelection);
    connect(serve(window, "mnuView_0"), &QAction::triggered, this, &OutputTools::showTempWindow);
}

OutputTools::~OutputTools() = default;

TempWindow *OutputTools::tempWindow() const
{
    return m_tempWindow;
}

QString OutputTools::printedPageText() const
{
    // The footer names the page of the first section on screen, which is the cursor's current record.
    return m_window.currentPageText() + QStringLiteral("\r\n\r\n") + QLatin1String(AppTitle::full)
           + QStringLiteral(" p.") + m_window.datMain().field(BookField::Page).toString();
}

void OutputTools::printPage()
{
    Printing &printing = Printing::of(m_window);
    if (!printing.choosePrinter(m_window.ui()))
        return;
    BusyPointer busy(m_window.ui());
    printing.PrintText(printedPageText());
}

void OutputTools::ExportText()
{
    UiServices &ui = m_window.ui();
    SaveFileRequest request;
    request.title = QStringLiteral("Save current page as text");
    request.filter = QStringLiteral("Text File (*.txt)");
    request.folder = QDir::homePath();
    request.fileName = m_exportName;
    const QString path = ui.askSaveFileName(request);
    if (path.isEmpty())
        return;
    m_exportName = path;
    if (FileExists(path) && !ui.ask(QStringLiteral("File Exists. Overwrite it?")))
        return;

    const QString text = PageExport::fileText(m_window.windowTitle(), m_window.currentPageText(),
                                              m_window.notePane()->text());
    if (const StoreResult written = TextFile::write(path, text); !written)
        ui.warn(written.message());
}

void OutputTools::copySelection()
{
    if (!ClipboardText::copySelection(*m_window.pagePane()))
        m_window.ui().inform(QStringLiteral("Please highlight some text first"));
}

void OutputTools::showTempWindow()
{
    // Deleted at once rather than later, so there is never a second window, not even for a moment.
    delete m_tempWindow.data();
    m_tempWindow = new TempWindow(m_window.ui(), &m_window);
    m_tempWindow->ScreenSetup(m_window.session().display, m_window.currentPageText());
    m_tempWindow->show();
}
