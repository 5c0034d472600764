#pragma once

#include <QObject>
#include <QPointer>

class FindInText;
class HeadersWindow;
class MainWindow;
class NoteSearchDialog;
class QueryMode;

// The search room's tools on the main window: find in the text, the query and UnQuery, the headers
// index and note search. Attaching it enables the controls and menu items it serves.
class SearchTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchTools)

public:
    explicit SearchTools(MainWindow &window, QObject *parent = nullptr);
    ~SearchTools() override;

    FindInText &find() const { return *m_find; }
    QueryMode &query() const { return *m_query; }

    // "&Headers", View "&Headers Index..." and a query shown as a list: a fresh walk each time.
    void showHeaders();
    HeadersWindow *headersWindow() const;

    // Tools "&Find Your Note...": the note pane is shown first; an open dialog keeps its text.
    void showNoteSearch();
    NoteSearchDialog *noteSearchDialog() const;

private:
    MainWindow &m_window;
    FindInText *m_find = nullptr;
    QueryMode *m_query = nullptr;
    QPointer<HeadersWindow> m_headers;
    QPointer<NoteSearchDialog> m_noteSearch;
};
