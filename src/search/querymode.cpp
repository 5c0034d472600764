#include "search/querymode.h"

#include "app/session.h"
#include "app/ui.h"
#include "reader/mainwindow.h"
#include "app/frontkeeper.h"
#include "search/querybuilder.h"
#include "search/querydialog.h"

#include <QLineEdit>
#include <QPushButton>

QueryMode::QueryMode(MainWindow &window, QObject *parent) : QObject(parent), m_window(window)
{
    for (int i = 0; i < 2; ++i)
        m_window.queryButton(i)->setEnabled(true);
    connect(m_window.queryButton(0), &QPushButton::clicked, this, &QueryMode::showDialog);
    connect(m_window.queryButton(1), &QPushButton::clicked, this, &QueryMode::UnQuery);
}

QueryMode::~QueryMode()
{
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
    m_dialog = new QueryDialog(m_window.session(), &m_window);
    connect(m_dialog, &QueryDialog::okPressed, this, &QueryMode::DisplaySQLResults);
    connect(m_dialog, &QueryDialog::cancelPressed, this, &QueryMode::cancelDialog);
    auto *keeper = new FrontKeeper(*m_dialog);
    connect(keeper, &FrontKeeper::frontLost, this, &QueryMode::reloadDialog);
}

void QueryMode::reloadDialog()
{
    if (m_running || !m_dialog || m_dialog->isUnloading())
        return;
    m_dialog->unload();
    m_dialog = nullptr; // it goes once the event loop is back
    showDialog();
}

void QueryMode::cancelDialog()
{
    if (!m_dialog || m_running)
        return;
    m_dialog->unload();
    m_dialog = nullptr;
    m_window.show();
    m_window.activateWindow();
    m_window.setFocus();
}

void QueryMode::UnQuery()
{
    m_window.session().QueryActive = false;
    RecordCursor &cursor = m_window.datMain();
    cursor.setRecordSource(RecordSource::wholeTable());
    cursor.refresh();
}

void QueryMode::DisplaySQLResults()
{
    if (!m_dialog || m_running)
        return;
    QueryDialog &dialog = *m_dialog;
    const QueryBuilder::Terms terms = dialog.terms();
    const std::optional<Query> query = QueryBuilder::MakeSQLString(terms, dialog.connectors());
    if (!query) {
        m_window.ui().showMessage({QStringLiteral("Please enter some text to look for in at least the first text box."),
                                   MessageIcon::Information, MessageButtons::Ok, QString()});
        dialog.termBox(0)->setFocus();
        return;
    }

    Session &session = m_window.session();
    RecordCursor &cursor = m_window.datMain();
    session.QueryActive = true;
    m_running = true;
    BusyPointer busy(m_window.ui());

    const RecordSource before = cursor.recordSource();
    cursor.setRecordSource(RecordSource::fromQuery(*query));
    if (const StoreResult refreshed = cursor.refresh(); !refreshed) {
        // The store keeps the set it had; the record source says so again.
        cursor.setRecordSource(before);
        m_running = false;
        // A note that could not be written has been reported by the main window already.
        if (!cursor.hasPendingEdit())
            m_window.ui().showMessage({QStringLiteral("Error in Displaying Query: \n\n") + refreshed.message(),
                                       MessageIcon::None, MessageButtons::Ok, QString()});
        return;
    }
    m_window.findBox()->setText(terms[0]);
    if (dialog.viewAsHeaders()) {
        ShowNumberFound(QStringLiteral("Clear"));
        emit headersWanted();
    } else {
        cursor.moveLast();
        ShowNumberFound(QString());
    }
    if (cursor.recordSource().isWholeTable()) {
        m_window.show();
        m_window.repaint();
        m_window.WriteTextToScreen();
    }
    cursor.moveFirst();
    if (m_dialog)
        m_dialog->unload();
    m_dialog = nullptr;
    m_running = false;
}

void QueryMode::ShowNumberFound(const QString &choice)
{
    const RecordCursor &cursor = m_window.datMain();
    if (cursor.recordSource().isWholeTable() || choice == QLatin1String("Clear"))
        return;
    m_window.ui().inform(QStringLiteral("Query Results:\r\n\r\nThere were %1 paragraph/sections found.\r\n\r\n"
                                        "To see a nice list of their headers choose the VIEW menu then the "
                                        "HEADERS INDEX option.")
                             .arg(cursor.recordCount()));
}
