/*
 * Answers each call by reading or driving the main window's own widgets at that moment. The class
 * adds no state beyond the window reference, so text, selections and check marks are as current as
 * the widgets.
 */
#include "reader/mainwindowshell.h"

#include "common/session.h"
#include "common/textbox.h"
#include "reader/mainmenus.h"
#include "reader/mainwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

MainWindowShell::MainWindowShell(MainWindow &window) : ReaderShell(&window), m_window(window)
{
    // Passed on once the window has dealt with its pending note and before the settings are saved.
    connect(&m_window, &MainWindow::unloading, this, &ReaderShell::closing);
}

QWidget *MainWindowShell::dialogParent()
{
    return &m_window;
}

QAction *MainWindowShell::menuAction(MenuAction item, int slot)
{
    return m_window.menus().action(item, slot);
}

FindRequest MainWindowShell::findRequest() const
{
    // Option 0 alone decides the flag; option 1 is not read.
    return {m_window.findBox()->text(), m_window.findOption(0)->isChecked()};
}

TextSelection MainWindowShell::pageSelection() const
{
    return {m_window.pagePane()->selStart(), m_window.pagePane()->selLength()};
}

void MainWindowShell::focusPage()
{
    m_window.pagePane()->setFocus();
}

void MainWindowShell::selectInPage(const TextSelection &selection)
{
    TextBox *page = m_window.pagePane();
    page->setFocus();
    page->setSelection(selection.start, selection.length);
    // Comes after the selection, because it scrolls to wherever the cursor now stands.
    page->ensureCursorVisible();
}

bool MainWindowShell::noteHasFocus() const
{
    return m_window.notePane()->hasFocus();
}

QString MainWindowShell::noteText() const
{
    return m_window.notePane()->text();
}

void MainWindowShell::selectInNote(const TextSelection &selection)
{
    TextBox *note = m_window.notePane();
    note->setFocus();
    note->setSelection(selection.start, selection.length);
}

void MainWindowShell::showNotePane()
{
    // The toggle flips the pane, so without this test a call while it is open would hide it.
    if (!m_window.isNoteWindowChecked())
        m_window.toggleNoteWindow();
}

void MainWindowShell::enableToolButton(ToolButton button)
{
    switch (button) {
    case ToolButton::Find:
        // The bound matches the window's array of four; findButton(4) would throw from at().
        for (int i = 0; i < 4; ++i)
            m_window.findButton(i)->setEnabled(true);
        break;
    case ToolButton::Query:
        m_window.queryButton(0)->setEnabled(true);
        break;
    case ToolButton::UnQuery:
        m_window.queryButton(1)->setEnabled(true);
        break;
    case ToolButton::Headers:
        m_window.headersButton()->setEnabled(true);
        break;
    }
}
