#include "reader/mainmenus.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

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
    served(addItem(help, "mnuHelp", 0, QStringLiteral("Other Zerani Software you can get!")), MenuAction::OtherTitles);
    addSeparator(help, "mnuHelp", 1);
    served(addItem(help, "mnuHelp", 2, QStringLiteral("&About...")), MenuAction::About);
}

QAction *MainMenus::addItem(QMenu *menu, const char *group, int index, const QString &caption,
                            const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        m_shortcutItems.append(action);
    }
    return action;
}

void MainMenus::addSeparator(QMenu *menu, const char *group, int index)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index));
}

QAction *MainMenus::served(QAction *action, MenuAction item)
{
    action->setEnabled(false); // until the room that serves it is attached
    m_served[static_cast<std::size_t>(item)] = action;
    return action;
}

void MainMenus::buildFileAndEdit(QMenu *file, QMenu *edit)
{
    served(addItem(file, "mnuFile", 0, QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P)),
           MenuAction::Print);
    served(addItem(file, "mnuFile", 5, QStringLiteral("Print Pre&view...")), MenuAction::PrintPreview);
    addSeparator(file, "mnuFile", 1);
    served(addItem(file, "mnuFile", 2, QStringLiteral("&Export to Text File"), QKeySequence(Qt::CTRL | Qt::Key_T)),
           MenuAction::ExportText);
    addSeparator(file, "mnuFile", 3);
    m_exit = addItem(file, "mnuFile", 4, QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X));

    served(addItem(edit, "mnuEdit", 0, QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)), MenuAction::Copy);
    served(addItem(edit, "mnuEdit", 1, QStringLiteral("Copy with &Reference"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)),
           MenuAction::CopyWithReference);
    addSeparator(edit, "mnuEdit", 2);
    served(addItem(edit, "mnuEdit", 3, QStringLiteral("Find &All..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)),
           MenuAction::FindAll);
}

void MainMenus::buildView(QMenu *view)
{
    served(addItem(view, "mnuView", 0, QStringLiteral("&This text in new window..."),
                   QKeySequence(Qt::CTRL | Qt::Key_N)),
           MenuAction::NewWindow);
    served(addItem(view, "mnuView", 1, QStringLiteral("&Headers Index..."), QKeySequence(Qt::CTRL | Qt::Key_H)),
           MenuAction::HeadersIndex);
    m_noteWindow = addItem(view, "mnuView", 2, QStringLiteral("&Note Window"));
    m_noteWindow->setCheckable(true);
    m_noteWindow->setChecked(true);
    addSeparator(view, "mnuView", 3);
    QMenu *para = view->addMenu(QStringLiteral("&Sections per page"));
    para->setObjectName(QStringLiteral("mnuView_4"));
    for (int n = 1; n <= 10; ++n) {
        const QKeySequence key(Qt::SHIFT | static_cast<Qt::Key>(n == 10 ? Qt::Key_F11 : Qt::Key_F1 + n - 1));
        m_paraItems[static_cast<std::size_t>(n)] = addItem(para, "mnuPara", n, QString::number(n), key);
        m_paraItems[static_cast<std::size_t>(n)]->setCheckable(true);
    }
    QMenu *font = view->addMenu(QStringLiteral("&Font Size"));
    font->setObjectName(QStringLiteral("mnuView_5"));
    const QString fontCaptions[fontSizeCount] = {QStringLiteral("&Small"), QStringLiteral("&Medium"),
                                                 QStringLiteral("&Large"), QStringLiteral("&Extra Large"),
                                                 QStringLiteral("&Really too large")};
    for (int i = 0; i < fontSizeCount; ++i) {
        m_fontItems[static_cast<std::size_t>(i)] = addItem(font, "mnuFont", i, fontCaptions[i]);
        m_fontItems[static_cast<std::size_t>(i)]->setCheckable(true);
    }
    buildPlaces(view);
}

// Back and Forward through the pages the reader jumped from, and where the next start opens.
void MainMenus::buildPlaces(QMenu *view)
{
    addSeparator(view, "mnuView", 6);
    served(addItem(view, "mnuView", 7, QStringLiteral("&Back"), QKeySequence(Qt::ALT | Qt::Key_Left)),
           MenuAction::Back);
    served(addItem(view, "mnuView", 8, QStringLiteral("&Forward"), QKeySequence(Qt::ALT | Qt::Key_Right)),
           MenuAction::Forward);
    addSeparator(view, "mnuView", 9);
    QAction *reopen = served(addItem(view, "mnuView", 10, QStringLiteral("&Reopen at Last Page")),
                             MenuAction::ReopenAtLastPage);
    reopen->setCheckable(true);
    reopen->setChecked(true);
}

void MainMenus::buildTools(QMenu *tools)
{
    served(addItem(tools, "mnuTools", 1, QStringLiteral("&Options..."), QKeySequence(Qt::CTRL | Qt::Key_O)),
           MenuAction::Options);
    addSeparator(tools, "mnuTools", 2);
    served(addItem(tools, "mnuTools", 3, QStringLiteral("&Find Your Note..."), QKeySequence(Qt::CTRL | Qt::Key_Y)),
           MenuAction::FindNote);
    served(addItem(tools, "mnuTools", 7, QStringLiteral("All &Notes...")), MenuAction::AllNotes);
    m_gotoPage = addItem(tools, "mnuTools", 4, QStringLiteral("&Goto Page..."), QKeySequence(Qt::Key_F5));
    addSeparator(tools, "mnuTools", 5);
    served(addItem(tools, "mnuTools", 6, QStringLiteral("&Feast Preparation Wizard...")), MenuAction::FeastWizard);
}

void MainMenus::buildBookmarks(QMenu *bookmarks)
{
    served(addItem(bookmarks, "mnuBookMark", 0, QStringLiteral("&Add Bookmark"), QKeySequence(Qt::CTRL | Qt::Key_A)),
           MenuAction::AddBookmark);
    served(addItem(bookmarks, "mnuBookMark", 1, QStringLiteral("&Edit/Remove BookMarks")), MenuAction::EditBookmarks);
    bookmarks->addSeparator()->setObjectName(QStringLiteral("mnuBookMark_2"));
    for (int k = 0; k < static_cast<int>(m_bookmarkItems.size()); ++k) {
        QAction *item = addItem(bookmarks, "mnuBookMark", 3 + k, QString());
        item->setVisible(false);
        m_bookmarkItems[static_cast<std::size_t>(k)] = item;
    }
}

QAction *MainMenus::action(MenuAction item, int slot) const
{
    if (item == MenuAction::Bookmark)
        return slot >= 0 && slot < static_cast<int>(m_bookmarkItems.size()) ? m_bookmarkItems[static_cast<std::size_t>(slot)]
                                                                           : nullptr;
    return m_served[static_cast<std::size_t>(item)];
}

void MainMenus::checkSectionsPerPage(int n)
{
    for (int i = 1; i <= 10; ++i)
        m_paraItems[static_cast<std::size_t>(i)]->setChecked(i == n);
}

void MainMenus::checkFontSize(int index)
{
    for (int i = 0; i < fontSizeCount; ++i)
        m_fontItems[static_cast<std::size_t>(i)]->setChecked(i == index);
}

bool MainMenus::isMenuShortcut(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    for (const QAction *action : m_shortcutItems) {
        if (action->isEnabled() && action->shortcut() == pressed)
            return true;
    }
    return false;
}
