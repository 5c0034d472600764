#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QueryDialog;

// Narrowing the book to a query's result and coming back with UnQuery. The reading session shows only
// the result from then on, and every move stays inside it.
class QueryMode : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueryMode)

public:
    explicit QueryMode(const RoomContext &room, QObject *parent = nullptr);
    ~QueryMode() override;

    // The main window's Query button: the dialog, not modal; an open one is brought to the front.
    void showDialog();
    QueryDialog *dialog() const;
    // The main window's UnQuery button: the whole book again, from its first page.
    void UnQuery();

    // The dialog's OK: runs the query in its boxes.
    void DisplaySQLResults();
    // The count of sections found, unless `choice` is "Clear" or the whole book is shown.
    void ShowNumberFound(const QString &choice);

    // What the dialog does when another window of the program is activated: it is unloaded, loaded
    // again and shown, except while OK is closing it.
    void reloadDialog();

signals:
    // OK with the header box checked: the headers index is to list the result.
    void headersWanted();

private:
    void loadDialog();
    void cancelDialog();

    RoomContext m_room;
    QPointer<QueryDialog> m_dialog;
    bool m_running = false;
};
