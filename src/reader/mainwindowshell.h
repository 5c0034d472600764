#pragma once

#include "common/readershell.h"

class MainWindow;

// The main window's face for the rooms. A menu item or tool button of the window is enabled once a room
// serves it.
class MainWindowShell : public ReaderShell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindowShell)

public:
    explicit MainWindowShell(MainWindow &window);

    QWidget *dialogParent() override;
    QAction *menuAction(MenuAction item, int slot = 0) override;
    FindRequest findRequest() const override;
    TextSelection pageSelection() const override;
    void focusPage() override;
    void selectInPage(const TextSelection &selection) override;
    bool noteHasFocus() const override;
    QString noteText() const override;
    void selectInNote(const TextSelection &selection) override;
    void showNotePane() override;

protected:
    void enableToolButton(ToolButton button) override;

private:
    MainWindow &m_window;
};
