#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>

class FindInText;
class HeadersWindow;
class NoteSearchDialog;
class QueryMode;

// The search room: find in the text, the query and UnQuery, the headers index and note search. Attaching
// it enables the main window's controls and menu items that it serves.
class SearchTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchTools)

public:
    explicit SearchTools(const RoomContext &room, QObject *parent = nullptr);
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
    RoomContext m_room;
    FindInText *m_find = nullptr;
    QueryMode *m_query = nullptr;
    QPointer<HeadersWindow> m_headers;
    QPointer<NoteSearchDialog> m_noteSearch;
};
