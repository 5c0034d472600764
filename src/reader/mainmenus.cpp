/*
 * Builds the main window's menu bar once, in the constructor, and hands its actions out to the
 * code that makes them work. The build methods create the menus and give the items design names; a
 * last pass then looks up the items in the served table by those names, disables them and files
 * them by MenuAction for action(). Items outside that table, such as Exit or the font sizes, are
 * kept in members of their own and start enabled. Items with a shortcut are also gathered in a
 * list, which isMenuShortcut() searches when a text box is about to claim a key.
 */
#include "reader/mainmenus.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

#include <array>

namespace {

// The item that serves each MenuAction, by design name, in the order of the enum; the bookmark items are
// apart. A MenuAction added without its row here does not compile.
struct ServedItem
{
    // Must equal the row's own position in the table; the checks below enforce it.
    MenuAction item;
    // Must match the object name given while the menus are built, for the item is found by it at
    // run time. Null means that no single action serves this MenuAction.
    const char *name;
};
// The size is deduced from the rows, so a forgotten row makes the array shorter and the size check
// below can notice it.
constexpr std::array servedItems{
    ServedItem{MenuAction::Print, "mnuFile_0"},          ServedItem{MenuAction::ExportText, "mnuFile_2"},
    ServedItem{MenuAction::Copy, "mnuEdit_0"},           ServedItem{MenuAction::NewWindow, "mnuView_0"},
    ServedItem{MenuAction::HeadersIndex, "mnuView_1"},   ServedItem{MenuAction::Options, "mnuTools_1"},
    ServedItem{MenuAction::FindNote, "mnuTools_3"},      ServedItem{MenuAction::FeastWizard, "mnuTools_6"},
    ServedItem{MenuAction::AddBookmark, "mnuBookMark_0"}, ServedItem{MenuAction::EditBookmarks, "mnuBookMark_1"},
    ServedItem{MenuAction::Bookmark, nullptr},           ServedItem{MenuAction::OtherTitles, "mnuHelp_0"},
    ServedItem{MenuAction::About, "mnuHelp_2"},          ServedItem{MenuAction::AllNotes, "mnuTools_7"},
    ServedItem{MenuAction::PrintPreview, "mnuFile_5"},   ServedItem{MenuAction::CopyWithReference, "mnuEdit_1"},
    ServedItem{MenuAction::FindAll, "mnuEdit_3"},        ServedItem{MenuAction::Back, "mnuView_7"},
    ServedItem{MenuAction::Forward, "mnuView_8"},        ServedItem{MenuAction::ReopenAtLastPage, "mnuView_10"},
    ServedItem{MenuAction::ReadAloud, "mnuView_12"},     ServedItem{MenuAction::PauseReading, "mnuView_13"},
    ServedItem{MenuAction::ReadAloudVoice, "mnuTools_9"},
    ServedItem{MenuAction::NoteHistory, "mnuTools_10"},
    ServedItem{MenuAction::OpenBook, "mnuFile_6"},       ServedItem{MenuAction::RecentBooks, "mnuFile_7"},
    ServedItem{MenuAction::NewBookFromFile, "mnuFile_8"},
    ServedItem{MenuAction::Highlight, "mnuEdit_5"},      ServedItem{MenuAction::HighlightColour, "mnuEdit_6"},
    ServedItem{MenuAction::PassageNote, "mnuEdit_7"},    ServedItem{MenuAction::ChangeColour, "mnuPage_1"},
    ServedItem{MenuAction::RemoveHighlight, "mnuPage_2"},
    ServedItem{MenuAction::NumeralsInText, "mnuView_14"},
};

// Compares each row's MenuAction with its index. If the first two rows changed places, row 0 would
// hold ExportText, not MenuAction(0), and the build would stop.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < servedItems.size(); ++i) {
        if (servedItems[i].item != MenuAction(i))
            return false;
    }
    return true;
}

// Needed beside the order check: with only the last row missing, the remaining rows would still be
// in order.
static_assert(servedItems.size() == std::size_t(MenuAction::Count), "every MenuAction needs its row in servedItems");
static_assert(inEnumOrder(), "servedItems lists the MenuActions in the order of the enum");

} // namespace

// The order of the addMenu calls is the order of the menus on the bar. The bar and its menus
// belong to the window through Qt's parent chain, so the pointers kept here are not owned and must
// not be used after the window is gone.
MainMenus::MainMenus(QMainWindow &window)
{
    QMenuBar *bar = window.menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    buildFileAndEdit(file, edit);

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    buildView(view);

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    buildTools(tools);

    QMenu *bookmarks = bar->addMenu(QStringLiteral("&BookMark"));
    bookmarks->setObjectName(QStringLiteral("mnuBookMark"));
    buildBookmarks(bookmarks);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "mnuHelp", 0, QStringLiteral("Other Zerani Software you can get!"));
    addSeparator(help, "mnuHelp", 1);
    addItem(help, "mnuHelp", 2, QStringLiteral("&About..."));
    // Has to come after all the menus are built, since it finds the items by their object names.
    holdServedItems(window);
}

// Appends an item at the end of the menu and names it group_index: "mnuFile" and 5 give
// "mnuFile_5". The index is only part of the name; the place in the menu comes from the order of
// the calls. The menu owns the action.
QAction *MainMenus::addItem(QMenu *menu, const char *group, int index, const QString &caption,
                            const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        // Only items listed here are known to isMenuShortcut(); a shortcut set on an action
        // elsewhere would not be passed through by the text boxes.
        m_shortcutItems.append(action);
    }
    return action;
}

// Separators take their numbers from the same sequence as the items, so a new item must not reuse
// a separator's index.
void MainMenus::addSeparator(QMenu *menu, const char *group, int index)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index));
}


// Every served item starts disabled, until the room that serves it is attached.
void MainMenus::holdServedItems(const QMainWindow &window)
{
    for (const ServedItem &served : servedItems) {
        // The Bookmark row has no name: its entry in m_served stays null, and action() answers
        // from m_bookmarkItems instead.
        if (!served.name)
            continue;
        // The search goes through all descendants of the window, so it also reaches items in
        // submenus and in the page's menu.
        QAction *action = window.findChild<QAction *>(QLatin1String(served.name));
        Q_ASSERT(action);
        action->setEnabled(false);
        m_served[static_cast<std::size_t>(served.item)] = action;
    }
}

// The indexes are out of step with the places on purpose of the names: Print Preview is number 5
// but stands second, Exit is number 4 but stands last. Renumbering them by position would break
// the lookup by name.
void MainMenus::buildFileAndEdit(QMenu *file, QMenu *edit)
{
    addItem(file, "mnuFile", 0, QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    addItem(file, "mnuFile", 5, QStringLiteral("Print Pre&view..."));
    addSeparator(file, "mnuFile", 1);
    addItem(file, "mnuFile", 2, QStringLiteral("&Export to Text File"), QKeySequence(Qt::CTRL | Qt::Key_T));
    addSeparator(file, "mnuFile", 3);
    addItem(file, "mnuFile", 6, QStringLiteral("&Open Book..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    QMenu *recent = file->addMenu(QStringLiteral("Recent &Books"));
    recent->setObjectName(QStringLiteral("mnuRecentBooks"));
    // The submenu's own action carries the served name, so RecentBooks yields that action, and
    // disabling it closes the whole submenu. The menu itself has a separate name.
    recent->menuAction()->setObjectName(QStringLiteral("mnuFile_7"));
    addItem(file, "mnuFile", 8, QStringLiteral("&New Book from File..."));
    addSeparator(file, "mnuFile", 9);
    m_exit = addItem(file, "mnuFile", 4, QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X));

    addItem(edit, "mnuEdit", 0, QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, "mnuEdit", 1, QStringLiteral("Copy with &Reference"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addSeparator(edit, "mnuEdit", 2);
    addItem(edit, "mnuEdit", 3, QStringLiteral("Find &All..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    buildHighlights(edit);
}

// Marking the page's selection, in the Edit menu and, with the items for a highlight itself, in the page's
// own menu.
void MainMenus::buildHighlights(QMenu *edit)
{
    addSeparator(edit, "mnuEdit", 4);
    QAction *highlight = addItem(edit, "mnuEdit", 5, QStringLiteral("&Highlight"), QKeySequence(Qt::CTRL | Qt::Key_M));
    QMenu *colours = edit->addMenu(QStringLiteral("Highlight Colo&ur"));
    colours->setObjectName(QStringLiteral("mnuHighlightColour"));
    colours->menuAction()->setObjectName(QStringLiteral("mnuEdit_6"));
    QAction *passageNote = addItem(edit, "mnuEdit", 7, QStringLiteral("Note on This &Passage..."),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));

    // Being a child of the Edit menu puts it in the window's object tree, where holdServedItems()
    // finds mnuPage_1 and mnuPage_2.
    m_pageMenu = new QMenu(edit);
    m_pageMenu->setObjectName(QStringLiteral("mnuPage"));
    // The same action object sits in both menus, so enabling it or changing its caption shows in
    // both; the colour submenu is shared likewise.
    m_pageMenu->addAction(highlight);
    m_pageMenu->addMenu(colours);
    m_pageMenu->addAction(passageNote);
    addSeparator(m_pageMenu, "mnuPage", 0);
    QMenu *change = m_pageMenu->addMenu(QStringLiteral("Change Colour"));
    change->setObjectName(QStringLiteral("mnuChangeColour"));
    change->menuAction()->setObjectName(QStringLiteral("mnuPage_1"));
    addItem(m_pageMenu, "mnuPage", 2, QStringLiteral("&Remove Highlight"));
}

void MainMenus::buildView(QMenu *view)
{
    addItem(view, "mnuView", 0, QStringLiteral("&This text in new window..."),
                   QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(view, "mnuView", 1, QStringLiteral("&Headers Index..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    // Not in the served table: the window connects this item itself and sets its check mark from
    // the display settings.
    m_noteWindow = addItem(view, "mnuView", 2, QStringLiteral("&Note Window"));
    m_noteWindow->setCheckable(true);
    m_noteWindow->setChecked(true);
    addSeparator(view, "mnuView", 3);
    QMenu *para = view->addMenu(QStringLiteral("&Sections per page"));
    para->setObjectName(QStringLiteral("mnuView_4"));
    for (int n = 1; n <= 10; ++n) {
        // Sections 1 to 9 take Shift+F1 to Shift+F9, so n = 3 gives Qt::Key_F1 + 2, which is F3.
        // Ten takes Shift+F11, leaving out Shift+F10, a customary key for opening a context menu.
        const QKeySequence key(Qt::SHIFT | static_cast<Qt::Key>(n == 10 ? Qt::Key_F11 : Qt::Key_F1 + n - 1));
        // Indexed by n itself, so entry 0 of the eleven stays null.
        m_paraItems[static_cast<std::size_t>(n)] = addItem(para, "mnuPara", n, QString::number(n), key);
        m_paraItems[static_cast<std::size_t>(n)]->setCheckable(true);
    }
    QMenu *font = view->addMenu(QStringLiteral("&Font Size"));
    font->setObjectName(QStringLiteral("mnuView_5"));
    // The order is tied to the sizes in MainWindow::chooseFontSize(), which uses the same index:
    // "Small" is 10 points, "Really too large" is 30.
    const QString fontCaptions[fontSizeCount] = {QStringLiteral("&Small"), QStringLiteral("&Medium"),
                                                 QStringLiteral("&Large"), QStringLiteral("&Extra Large"),
                                                 QStringLiteral("&Really too large")};
    for (int i = 0; i < fontSizeCount; ++i) {
        m_fontItems[static_cast<std::size_t>(i)] = addItem(font, "mnuFont", i, fontCaptions[i]);
        m_fontItems[static_cast<std::size_t>(i)]->setCheckable(true);
    }
    addItem(view, "mnuView", 14, QStringLiteral("Section &Numerals in Text"))->setCheckable(true);
    buildPlaces(view);
    buildReadAloud(view);
}

// Back and Forward through the pages the reader jumped from, and where the next start opens.
void MainMenus::buildPlaces(QMenu *view)
{
    addSeparator(view, "mnuView", 6);
    addItem(view, "mnuView", 7, QStringLiteral("&Back"), QKeySequence(Qt::ALT | Qt::Key_Left));
    addItem(view, "mnuView", 8, QStringLiteral("&Forward"), QKeySequence(Qt::ALT | Qt::Key_Right));
    addSeparator(view, "mnuView", 9);
    QAction *reopen = addItem(view, "mnuView", 10, QStringLiteral("&Reopen at Last Page"));
    reopen->setCheckable(true);
    // Starts checked, though the item itself is disabled with the other served items.
    reopen->setChecked(true);
}

// Reading the book aloud from the page shown; Esc stops it too.
void MainMenus::buildReadAloud(QMenu *view)
{
    addSeparator(view, "mnuView", 11);
    addItem(view, "mnuView", 12, QStringLiteral("Read &Aloud"), QKeySequence(Qt::CTRL | Qt::Key_R))->setCheckable(true);
    addItem(view, "mnuView", 13, QStringLiteral("&Pause Reading"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R))
        ->setCheckable(true);
}

void MainMenus::buildTools(QMenu *tools)
{
    addItem(tools, "mnuTools", 1, QStringLiteral("&Options..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    addSeparator(tools, "mnuTools", 2);
    addItem(tools, "mnuTools", 3, QStringLiteral("&Find Your Note..."), QKeySequence(Qt::CTRL | Qt::Key_Y));
    addItem(tools, "mnuTools", 7, QStringLiteral("All &Notes..."));
    addItem(tools, "mnuTools", 10, QStringLiteral("Note &History..."));
    // Kept in a member because it has no row in the served table; it stays enabled and the window
    // connects it.
    m_gotoPage = addItem(tools, "mnuTools", 4, QStringLiteral("&Goto Page..."), QKeySequence(Qt::Key_F5));
    addSeparator(tools, "mnuTools", 5);
    addItem(tools, "mnuTools", 6, QStringLiteral("&Feast Preparation Wizard..."));
    addSeparator(tools, "mnuTools", 8);
    addItem(tools, "mnuTools", 9, QStringLiteral("Read Aloud &Voice..."));
}

void MainMenus::buildBookmarks(QMenu *bookmarks)
{
    addItem(bookmarks, "mnuBookMark", 0, QStringLiteral("&Add Bookmark"), QKeySequence(Qt::CTRL | Qt::Key_A));
    addItem(bookmarks, "mnuBookMark", 1, QStringLiteral("&Edit/Remove BookMarks"));
    bookmarks->addSeparator()->setObjectName(QStringLiteral("mnuBookMark_2"));
    // Makes the nine bookmark slots in advance: slot 0 is named mnuBookMark_3, after the two items
    // and the separator, and slot 8 is mnuBookMark_11.
    for (int k = 0; k < static_cast<int>(m_bookmarkItems.size()); ++k) {
        QAction *item = addItem(bookmarks, "mnuBookMark", 3 + k, QString());
        // A slot has no caption yet, so it would show as a blank line if it were visible.
        item->setVisible(false);
        m_bookmarkItems[static_cast<std::size_t>(k)] = item;
    }
}

// The slot counts for Bookmark only and is ignored otherwise. A slot outside 0 to 8 gives null, so
// callers that count through the slots must be ready for it. Any other item must lie below
// MenuAction::Count, as it indexes the array directly.
QAction *MainMenus::action(MenuAction item, int slot) const
{
    if (item == MenuAction::Bookmark)
        return slot >= 0 && slot < static_cast<int>(m_bookmarkItems.size()) ? m_bookmarkItems[static_cast<std::size_t>(slot)]
                                                                           : nullptr;
    return m_served[static_cast<std::size_t>(item)];
}

// Sets all ten items, so exactly one is checked for n from 1 to 10 and none for another n. Setting
// a check mark emits toggled but not triggered, so the window's handlers, which listen to
// triggered, do not run again.
void MainMenus::checkSectionsPerPage(int n)
{
    for (int i = 1; i <= 10; ++i)
        m_paraItems[static_cast<std::size_t>(i)]->setChecked(i == n);
}

// Works like checkSectionsPerPage(), but counts from 0; an index outside the five leaves no size
// checked.
void MainMenus::checkFontSize(int index)
{
    for (int i = 0; i < fontSizeCount; ++i)
        m_fontItems[static_cast<std::size_t>(i)]->setChecked(i == index);
}

bool MainMenus::isMenuShortcut(const QKeyEvent *event) const
{
    // Carries the modifiers with the key, so Ctrl+Shift+C matches Copy with Reference and not
    // Copy.
    const QKeySequence pressed(event->keyCombination());
    for (const QAction *action : m_shortcutItems) {
        // A disabled item does not count, so the text box keeps the key: with Copy disabled,
        // Ctrl+C is left to the box's own copying.
        if (action->isEnabled() && action->shortcut() == pressed)
            return true;
    }
    return false;
}

// Returns the actions in menu order, with the separator and the two submenu actions among them.
// They still belong to their own menus, so the temporary menu MainWindow::showPageMenu() adds them
// to can be deleted without taking them along.
QList<QAction *> MainMenus::pageMenuItems() const
{
    return m_pageMenu->actions();
}
