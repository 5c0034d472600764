/*
 * Sends the writings to the printer or to a text file, asking the reader on the way. Both routes
 * skip element 0 of the list, as the writings start at 1. A save passes through the dialog, the
 * overwrite question and the write, and each way out has its own SaveOutcome.
 */
#include "feast/feastoutput.h"

#include "common/ui.h"
#include "feast/feasttexts.h"
#include "output/printing.h"
#include "output/textfile.h"
#include "store/booklocator.h"

#include <QDir>

FeastOutput::FeastOutput(UiServices &ui, Printing &printing) : m_ui(ui), m_printing(printing) {}

bool FeastOutput::print(const QStringList &feastWritings)
{
    if (!m_printing.choosePrinter(m_ui))
        return false;
    // One job for all the writings: printed to a file, each job would replace the one before.
    return m_printing.PrintTexts(feastWritings.mid(1));
}

FeastOutput::SaveOutcome FeastOutput::savetofile(const QStringList &feastWritings)
{
    // The dialog's "c:\" is the reader's home here.
    const SaveFileRequest request{QStringLiteral("Save Feast Writings"), QStringLiteral("Text File (*.txt)"),
                                  QDir::homePath(), m_fileName};
    const QString path = m_ui.askSaveFileName(request);
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    // Kept before the overwrite question and the write, so a declined or failed save still offers
    // this path next time.
    m_fileName = path;
    if (FileExists(path) && !m_ui.ask(QStringLiteral("File Exists. Overwrite it?")))
        return SaveOutcome::Declined;
    if (const StoreResult written = TextFile::write(path, FeastTexts::fileText(feastWritings)); !written) {
        m_ui.warn(written.message() + QStringLiteral("\r\n\r\nYour choice of writings is kept: save them to another "
                                                     "place, or print them."));
        return SaveOutcome::Failed;
    }
    // Reached only after a successful write, so the message never names a file that failed.
    m_ui.inform(FeastTexts::doneMessage(path));
    return SaveOutcome::Written;
}
