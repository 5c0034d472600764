#include "search/searchtools.h"

#include "reader/mainwindow.h"
#include "search/findintext.h"
#include "search/headerswindow.h"
#include "search/notesearchdialog.h"
#include "search/querymode.h"

#include <QAction>
#include <QPushButton>

SearchTools::SearchTools(MainWindow &window, QObject *parent)
    : QObject(parent), m_window(window), m_find(new FindInText(window, this)), m_query(new QueryMode(window, this))
{
    connect(m_query, &QueryMode::headersWanted, this, &SearchTools::showHeaders);

    m_window.headersButton()->setEnabled(true);
    connect(m_window.headersButton(), &QPushButton::clicked, this, &SearchTools::showHeaders);
    if (QAction *headers = m_window.menuItem(QStringLiteral("mnuView_1"))) {
        headers->setEnabled(true);
        connect(headers, &QAction::triggered, this, &SearchTools::showHeaders);
    }
    if (QAction *notes = m_window.menuItem(QStringLiteral("mnuTools_3"))) {
        notes->setEnabled(true);
        connect(notes, &QAction::triggered, this, &SearchTools::showNoteSearch);
    }
}

SearchTools::~SearchTools()
{
    delete m_headers;
    delete m_noteSearch;
}

HeadersWindow *SearchTools::headersWindow() const
{
    return m_headers;
}

NoteSearchDialog *SearchTools::noteSearchDialog() const
{
    return m_noteSearch;
}

void SearchTools::showHeaders()
{
    // Every opening walks the cursor afresh.
    delete m_headers;
    m_headers = new HeadersWindow(m_window, &m_window);
    m_headers->show();
    m_headers->raise();
    m_headers->activateWindow();
}

void SearchTools::showNoteSearch()
{
    if (!m_window.isNoteWindowChecked())
        m_window.toggleNoteWindow();
    if (!m_noteSearch)
        m_noteSearch = new NoteSearchDialog(m_window, &m_window);
    m_noteSearch->show();
    m_noteSearch->raise();
    m_noteSearch->activateWindow();
}
