#pragma once

#include "common/readershell.h"

#include <QString>
#include <QWidget>
#include <array>
#include <map>

class QLineEdit;
class QPushButton;
class QRadioButton;
class DisplayModel;
class ReadingSession;
class TextBox;
class UiServices;
struct Page;

// A stand-in for the main window, for the rooms' tests: a top-level window with the controls the rooms
// reach through the shell (the find box and its buttons, the page and note panes, the tool buttons and
// one action for each menu item), drawing the pages the reading session composes as the real window does.
class TestShell : public ReaderShell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestShell)

public:
    // It follows `display` as the window does: a change composes the page again.
    TestShell(ReadingSession &reading, UiServices &ui, const DisplayModel &display);
    ~TestShell() override;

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
    void enableToolButton(ToolButton button) override;

    QWidget *window() const { return m_window; }
    QString windowTitle() const;
    void activateWindow();
    // The rooms' windows open as children of the stand-in window.
    template <typename T>
    QList<T> findChildren() const
    {
        return m_window->findChildren<T>();
    }
    QLineEdit *findBox() const { return m_findBox; }
    QRadioButton *findOption(int index) const { return m_findOptions.at(static_cast<std::size_t>(index)); }
    QPushButton *findButton(int index) const { return m_findButtons.at(static_cast<std::size_t>(index)); }
    QPushButton *queryButton(int index) const { return m_queryButtons.at(static_cast<std::size_t>(index)); }
    QPushButton *headersButton() const { return m_headersButton; }
    TextBox *pagePane() const { return m_pagePane; }
    TextBox *notePane() const { return m_notePane; }

    // What the rooms asked of the window.
    int notePaneShown = 0;

private:
    void draw(const Page &page);
    void drawHighlights(const Page &page);

    ReadingSession &m_reading;
    QWidget *m_window;
    QLineEdit *m_findBox;
    std::array<QRadioButton *, 2> m_findOptions{};
    std::array<QPushButton *, 4> m_findButtons{};
    std::array<QPushButton *, 2> m_queryButtons{};
    QPushButton *m_headersButton;
    TextBox *m_pagePane;
    TextBox *m_notePane;
    std::map<std::pair<int, int>, QAction *> m_actions;
    bool m_noteBound = false;
    bool m_bindingNote = false;
};
