#pragma once

#include "common/readershell.h"

#include <QKeySequence>
#include <QList>
#include <array>

class QAction;
class QKeyEvent;
class QMainWindow;
class QMenu;

// The main window's menu bar: every item with its caption, access key, shortcut and design name
// ("mnuTools_4"). The items the rooms serve (the table in mainmenus.cpp) start disabled; a room serves its own.
class MainMenus
{
public:
    static constexpr int fontSizeCount = 5;

    explicit MainMenus(QMainWindow &window);
    MainMenus(const MainMenus &) = delete;
    MainMenus &operator=(const MainMenus &) = delete;

    QAction *action(MenuAction item, int slot = 0) const;

    QAction *exitItem() const { return m_exit; }
    QAction *gotoPageItem() const { return m_gotoPage; }
    QAction *noteWindowItem() const { return m_noteWindow; }
    // The items the page's own menu adds to a text box's (the highlight items, served by their room).
    QList<QAction *> pageMenuItems() const;
    QAction *sectionsPerPageItem(int n) const { return m_paraItems.at(static_cast<std::size_t>(n)); }
    QAction *fontSizeItem(int index) const { return m_fontItems.at(static_cast<std::size_t>(index)); }

    // Moves the "Sections per page" check mark to item n.
    void checkSectionsPerPage(int n);
    void checkFontSize(int index);

    // Whether the key is the shortcut of an enabled item (text boxes must then let it through).
    bool isMenuShortcut(const QKeyEvent *event) const;

private:
    QAction *addItem(QMenu *menu, const char *group, int index, const QString &caption,
                     const QKeySequence &shortcut = {});
    void addSeparator(QMenu *menu, const char *group, int index);
    void holdServedItems(const QMainWindow &window);
    void buildFileAndEdit(QMenu *file, QMenu *edit);
    void buildView(QMenu *view);
    void buildTools(QMenu *tools);
    void buildBookmarks(QMenu *bookmarks);
    void buildPlaces(QMenu *view);
    void buildReadAloud(QMenu *view);
    void buildHighlights(QMenu *edit);

    std::array<QAction *, std::size_t(MenuAction::Count)> m_served{}; // by MenuAction; the bookmark items are apart
    std::array<QAction *, 9> m_bookmarkItems{};
    QAction *m_exit = nullptr;
    QAction *m_gotoPage = nullptr;
    QAction *m_noteWindow = nullptr;
    QMenu *m_pageMenu = nullptr; // never shown itself: it holds the page's items in their order
    std::array<QAction *, 11> m_paraItems{}; // 1 to 10
    std::array<QAction *, fontSizeCount> m_fontItems{};
    QList<QAction *> m_shortcutItems;
};
