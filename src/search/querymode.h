#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class MainWindow;
class QueryDialog;

// Narrowing the book to a query's result and coming back with UnQuery. The query is put in force as
// the main cursor's record source; from then on every move stays inside the result.
class QueryMode : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueryMode)

public:
    explicit QueryMode(MainWindow &window, QObject *parent = nullptr);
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

    MainWindow &m_window;
    QPointer<QueryDialog> m_dialog;
    bool m_running = false;
};
