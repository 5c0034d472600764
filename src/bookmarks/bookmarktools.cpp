#include "bookmarks/bookmarktools.h"

#include "app/session.h"
#include "app/ui.h"
#include "bookmarks/addbookmarkdialog.h"
#include "bookmarks/bookmarkslot.h"
#include "bookmarks/editbookmarksdialog.h"
#include "reader/mainwindow.h"

#include <QAction>

namespace {

constexpr int firstBookmarkItem = 3;

// A description is the reader's text, not a menu's: an ampersand in it is shown, not made an access key.
QString shownAsTyped(QString caption)
{
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

BookmarkTools::BookmarkTools(MainWindow &window, QObject *parent) : QObject(parent), m_window(window)
{
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        if (i == 2)
            continue; // the separator is never chosen
        QAction *item = m_window.menuItem(QStringLiteral("mnuBookMark_%1").arg(i));
        m_items[static_cast<std::size_t>(i)] = item;
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, i] { mnuBookMarkClicked(i); });
    }
    CreateMenu();
}

BookmarkTools::~BookmarkTools()
{
    delete m_addDialog;
    delete m_editDialog;
}

AddBookmarkDialog *BookmarkTools::addDialog() const
{
    return m_addDialog;
}

EditBookmarksDialog *BookmarkTools::editDialog() const
{
    return m_editDialog;
}

void BookmarkTools::CreateMenu()
{
    const BookmarkTable &table = m_window.session().bookmarks;
    for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k) {
        QAction *item = m_items[static_cast<std::size_t>(firstBookmarkItem + k)];
        item->setText(QString());
        item->setVisible(false);
    }
    for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k) {
        const BookmarkSlot slot = BookmarkSlots::slotAt(table, k);
        if (slot.isFree())
            continue;
        QAction *item = m_items[static_cast<std::size_t>(firstBookmarkItem + k)];
        item->setText(shownAsTyped(BookmarkSlots::menuCaption(slot)));
        item->setVisible(true);
    }
}

void BookmarkTools::mnuBookMarkClicked(int index)
{
    if (index == 0)
        showAddDialog();
    else if (index == 1)
        showEditDialog();
    else if (index >= firstBookmarkItem && index < firstBookmarkItem + BookmarkSlots::bookmarkCount)
        jumpTo(index - firstBookmarkItem);
}

void BookmarkTools::showAddDialog()
{
    if (m_addDialog) {
        bringForward(m_addDialog);
        return;
    }
    if (!m_window.datMain().hasCurrentRecord()) {
        m_window.ui().inform(AddBookmarkDialog::noSectionMessage());
        return;
    }
    m_addDialog = new AddBookmarkDialog(m_window, &m_window);
    connect(m_addDialog, &AddBookmarkDialog::bookmarkStored, this, &BookmarkTools::bookmarkStored);
    m_addDialog->show();
}

void BookmarkTools::showEditDialog()
{
    if (m_editDialog) {
        bringForward(m_editDialog);
        return;
    }
    m_editDialog = new EditBookmarksDialog(m_window.session().bookmarks, m_window.ui(), &m_window);
    connect(m_editDialog, &EditBookmarksDialog::tableWritten, this, &BookmarkTools::CreateMenu);
    m_editDialog->show();
}

void BookmarkTools::bookmarkStored(int slot)
{
    CreateMenu();
    if (m_editDialog)
        m_editDialog->bookmarkAdded(slot);
}

void BookmarkTools::jumpTo(int slot)
{
    const QString id = m_window.session().bookmarks.BookmarkID[static_cast<std::size_t>(slot)];
    const std::optional<QVariant> operand = BookmarkSlots::jumpOperand(id);
    if (!operand)
        return; // an ID edited from outside into something that is no number names no section
    // The cursor's notification redraws the page, or gives the no-match notice outside the current set.
    m_window.datMain().findFirst(Criteria::equal(BookField::Id, *operand));
}
