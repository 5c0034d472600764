/*
 * Serves six menu items that take the current page elsewhere: to the printer, a preview, a text
 * file, the clipboard or a second window. Printing and preview both start from printedPage(), so
 * they are given the same text and footers. The two copy commands cut the page text by the shell's
 * selection offsets, and copyWithReference also maps the cut to its sections to name the source.
 * Page and sections are read from the reading session at each call; what is kept between calls is
 * the last export name and the temporary window.
 */
#include "output/outputtools.h"

#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "output/clipboardtext.h"
#include "output/pageexport.h"
#include "output/printing.h"
#include "output/printpreview.h"
#include "output/referencecopy.h"
#include "output/tempwindow.h"
#include "output/textfile.h"
#include "reading/pagecomposer.h"
#include "reading/readingsession.h"
#include "store/booklocator.h"

#include <QAction>
#include <QDir>

OutputTools::OutputTools(const RoomContext &room, Printing &printing, QObject *parent)
    : QObject(parent), m_room(room), m_printing(printing)
{
    connect(m_room.shell.serve(MenuAction::Print), &QAction::triggered, this, &OutputTools::printPage);
    connect(m_room.shell.serve(MenuAction::ExportText), &QAction::triggered, this, &OutputTools::ExportText);
    connect(m_room.shell.serve(MenuAction::Copy), &QAction::triggered, this, &OutputTools::copySelection);
    connect(m_room.shell.serve(MenuAction::NewWindow), &QAction::triggered, this, &OutputTools::showTempWindow);
    connect(m_room.shell.serve(MenuAction::PrintPreview), &QAction::triggered, this, &OutputTools::previewPage);
    connect(m_room.shell.serve(MenuAction::CopyWithReference), &QAction::triggered, this,
            &OutputTools::copyWithReference);
}

OutputTools::~OutputTools() = default;

TempWindow *OutputTools::tempWindow() const
{
    return m_tempWindow;
}

Printing::FootedPage OutputTools::printedPage() const
{
    // The footer names the page of the first section on screen, which is the cursor's current record.
    const Page &page = m_room.reading.page();
    const QString book = QLatin1String(AppTitle::full);
    Printing::FootedPage printed{page.text, book + QStringLiteral(" p.") + page.firstPage.toString(), {}};
    // A page over several sheets: each sheet's footer names the book pages of the sections it shows.
    printed.sheetFooter = [book, text = page.text, sections = m_room.reading.pageSections()](int from, int to) {
        // coveredBy takes a start and a length: a sheet from 200 to 350 asks for 150 characters
        // from 200.
        const std::vector<PageSection> covered = ReferenceCopy::coveredBy(sections, text, from, to - from);
        if (covered.empty())
            return book;
        const qint64 first = covered.front().page;
        const qint64 last = covered.back().page;
        // Sections on pages 12 to 14 give " pp.12-14"; when first and last are both on 12 it is "
        // p.12".
        return book + (first == last ? QStringLiteral(" p.%1").arg(first)
                                     : QStringLiteral(" pp.%1-%2").arg(first).arg(last));
    };
    return printed;
}

QString OutputTools::printedPageText() const
{
    const Printing::FootedPage page = printedPage();
    // The same join the printing code tries first, when it tests whether page and footer fit on
    // one sheet.
    return page.text + QStringLiteral("\r\n\r\n") + page.footer;
}

void OutputTools::printPage()
{
    if (!m_printing.choosePrinter(m_room.ui))
        return;
    // Made once the printer dialog is done, so it covers the printing alone.
    BusyPointer busy(m_room.ui);
    m_printing.PrintPage(printedPage());
}

void OutputTools::ExportText()
{
    UiServices &ui = m_room.ui;
    SaveFileRequest request;
    request.title = QStringLiteral("Save current page as text");
    request.filter = QStringLiteral("Text File (*.txt)");
    request.folder = QDir::homePath();
    request.fileName = m_exportName;
    const QString path = ui.askSaveFileName(request);
    if (path.isEmpty())
        return;
    // Kept before the overwrite question, so a name refused there is still offered next time.
    m_exportName = path;
    if (FileExists(path) && !ui.ask(QStringLiteral("File Exists. Overwrite it?")))
        return;

    const Page &page = m_room.reading.page();
    const QString text = PageExport::fileText(page.caption, page.text,
                                              m_room.shell.noteText());
    if (const StoreResult written = TextFile::write(path, text); !written)
        ui.warn(written.message());
}

void OutputTools::copySelection()
{
    const TextSelection selection = m_room.shell.pageSelection();
    // copy() refuses fewer than two characters, so a single highlighted letter brings this message
    // just as no selection does.
    if (!ClipboardText::copy(m_room.reading.page().text.mid(selection.start, selection.length)))
        m_room.ui.inform(QStringLiteral("Please highlight some text first"));
}

void OutputTools::showTempWindow()
{
    // Deleted at once rather than later, so there is never a second window, not even for a moment.
    delete m_tempWindow.data();
    m_tempWindow = new TempWindow(m_room.ui, m_room.shell.dialogParent());
    m_tempWindow->ScreenSetup(m_room.session.display.values(), m_room.reading.page().text);
    m_tempWindow->markHighlights(m_room.reading.page());
    m_tempWindow->show();
}

void OutputTools::previewPage()
{
    PrintPreview::show(m_printing, m_room.ui, printedPage());
}

void OutputTools::copyWithReference()
{
    const Page &page = m_room.reading.page();
    if (page.isEmpty()) {
        m_room.ui.inform(QStringLiteral("There is no page to copy."));
        return;
    }
    const TextSelection selection = m_room.shell.pageSelection();
    // Without a selection the whole page goes, as the pane shows it but for a display cut's warning.
    const QString passage = selection.length > 0 ? page.text.mid(selection.start, selection.length)
                                                 : page.text.left(PageComposer::displayLimit);
    // Must be where the passage begins in page.text, or the reference would name the wrong
    // sections: 300 for a selection starting there, 0 for the whole page.
    const int from = selection.length > 0 ? selection.start : 0;
    // The passage's own size is passed, not selection.length, since mid() and left() stop at the
    // end of the text.
    const std::vector<PageSection> covered =
        ReferenceCopy::coveredBy(m_room.reading.pageSections(), page.text, from, int(passage.size()));
    // With no section to name there is no reference to write, so the command ends before anything
    // is copied.
    if (covered.empty()) {
        m_room.ui.inform(QStringLiteral("There is no page to copy."));
        return;
    }
    ReferenceCopy::copy(ReferenceCopy::of(passage, ReferenceCopy::referenceLine(m_room.reading.bookTitle(), covered)));
}
