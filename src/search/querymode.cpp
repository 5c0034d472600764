/*
 * Connects the main window's query buttons, the query dialog and the reading session. showDialog()
 * keeps one dialog at a time; its OK reaches DisplaySQLResults(), which builds the query, narrows
 * the session, moves to the first page and unloads the dialog, while UnQuery() widens the session
 * again. m_running is set from the narrowing to the end of that work, and meanwhile Cancel, a
 * second OK and a lost front are ignored.
 */
#include "search/querymode.h"

#include "common/frontkeeper.h"
#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "search/querybuilder.h"
#include "search/querydialog.h"

#include <QLineEdit>
#include <QWidget>

QueryMode::QueryMode(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    m_room.shell.serve(ToolButton::Query);
    m_room.shell.serve(ToolButton::UnQuery);
    connect(&m_room.shell, &ReaderShell::queryPressed, this, &QueryMode::showDialog);
    connect(&m_room.shell, &ReaderShell::unqueryPressed, this, &QueryMode::UnQuery);
}

QueryMode::~QueryMode()
{
    // The dialog's parent may have destroyed it already; the QPointer is then null and the delete
    // does nothing.
    delete m_dialog;
}

QueryDialog *QueryMode::dialog() const
{
    return m_dialog;
}

void QueryMode::showDialog()
{
    if (!m_dialog)
        loadDialog();
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void QueryMode::loadDialog()
{
    m_dialog = new QueryDialog(m_room.session, m_room.shell.dialogParent());
    connect(m_dialog, &QueryDialog::okPressed, this, &QueryMode::DisplaySQLResults);
    connect(m_dialog, &QueryDialog::cancelPressed, this, &QueryMode::cancelDialog);
    auto *keeper = new FrontKeeper(*m_dialog);
    connect(keeper, &FrontKeeper::frontLost, this, &QueryMode::reloadDialog);
}

void QueryMode::reloadDialog()
{
    if (m_running || !m_dialog || m_dialog->isUnloading())
        return;
    // unload() stores the typed terms in the session, and the new dialog reads them from there.
    // The connectors and the header box are not carried over.
    m_dialog->unload();
    m_dialog = nullptr; // it goes once the event loop is back
    showDialog();
}

void QueryMode::cancelDialog()
{
    if (!m_dialog || m_running)
        return;
    m_dialog->unload();
    // Cleared before the main window is activated below, so a frontLost() caused by that finds no
    // dialog to reload.
    m_dialog = nullptr;
    QWidget *window = m_room.shell.dialogParent();
    window->show();
    window->activateWindow();
    window->setFocus();
}

void QueryMode::UnQuery()
{
    m_room.reading.unNarrow();
}

void QueryMode::DisplaySQLResults()
{
    if (!m_dialog || m_running)
        return;
    QueryDialog &dialog = *m_dialog;
    const QueryBuilder::Terms terms = dialog.terms();
    const std::optional<Query> query = QueryBuilder::MakeSQLString(terms, dialog.connectors());
    if (!query) {
        m_room.ui.showMessage({QStringLiteral("Please enter some text to look for in at least the first text box."),
                               MessageIcon::Information, MessageButtons::Ok, QString()});
        // The dialog stays loaded here, ready for the missing text.
        dialog.termBox(0)->setFocus();
        return;
    }

    ReadingSession &reading = m_room.reading;
    m_running = true;
    BusyPointer busy(m_room.ui);
    if (!reading.narrow(*query, MoveNotice::saying(QStringLiteral("Error in Displaying Query: \n\n"),
                                                   MoveNotice::Tone::Plain))) {
        // After a failed narrowing the dialog keeps its boxes, and clearing the flag lets OK and
        // Cancel work again.
        m_running = false;
        return;
    }
    // The result's pages mark the query's first text, and the find box shows it.
    reading.setFindText(FindText(terms[0], reading.findText().wholeWord()));
    if (dialog.viewAsHeaders()) {
        ShowNumberFound(QStringLiteral("Clear"));
        emit headersWanted();
    } else {
        reading.step(ReadingSession::Direction::Last, ReadingSession::Moved::ByProgram);
        ShowNumberFound(QString());
    }
    if (reading.isWholeBook()) {
        QWidget *window = m_room.shell.dialogParent();
        window->show();
        window->repaint();
        reading.recompose();
    }
    // Setting up the result's first page is no jump of the reader's: Back has nothing to return to yet.
    reading.step(ReadingSession::Direction::First, ReadingSession::Moved::ByProgram);
    // The pointer is tested again because the dialog may have gone during the steps above.
    // m_running is cleared last, so losing the front while closing starts no reload.
    if (m_dialog)
        m_dialog->unload();
    m_dialog = nullptr;
    m_running = false;
}

void QueryMode::ShowNumberFound(const QString &choice)
{
    const ReadingSession &reading = m_room.reading;
    if (reading.isWholeBook() || choice == QLatin1String("Clear"))
        return;
    m_room.ui.inform(QStringLiteral("Query Results:\r\n\r\nThere were %1 paragraph/sections found.\r\n\r\n"
                                    "To see a nice list of their headers choose the VIEW menu then the "
                                    "HEADERS INDEX option.")
                         .arg(reading.sectionCount()));
}
