#include "bookmarks/bookmarktools.h"

#include "bookmarks/addbookmarkdialog.h"
#include "bookmarks/bookmarkslot.h"
#include "bookmarks/editbookmarksdialog.h"
#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "settings/loadsavesettings.h"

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

BookmarkTools::BookmarkTools(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        if (i == 2)
            continue; // the separator is never chosen
        QAction *item = i == 0   ? m_room.shell.serve(MenuAction::AddBookmark)
                        : i == 1 ? m_room.shell.serve(MenuAction::EditBookmarks)
                                 : m_room.shell.serve(MenuAction::Bookmark, i - firstBookmarkItem);
        m_items[static_cast<std::size_t>(i)] = item;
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
    const BookmarkTable &table = m_room.session.bookmarks;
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
    if (m_room.reading.page().isEmpty()) {
        m_room.ui.inform(AddBookmarkDialog::noSectionMessage());
        return;
    }
    m_addDialog = new AddBookmarkDialog(m_room, m_room.shell.dialogParent());
    connect(m_addDialog, &AddBookmarkDialog::bookmarkStored, this, &BookmarkTools::bookmarkStored);
    m_addDialog->show();
}

void BookmarkTools::showEditDialog()
{
    if (m_editDialog) {
        bringForward(m_editDialog);
        return;
    }
    m_editDialog = new EditBookmarksDialog(m_room.session.bookmarks, m_room.ui, m_room.shell.dialogParent());
    connect(m_editDialog, &EditBookmarksDialog::tableWritten, this, [this] {
        CreateMenu();
        keepTable();
    });
    m_editDialog->show();
}

void BookmarkTools::bookmarkStored(int slot)
{
    CreateMenu();
    keepTable();
    if (m_editDialog)
        m_editDialog->bookmarkAdded(slot);
}

// A bookmark goes to the settings file when it is made, not only when the program closes.
void BookmarkTools::keepTable()
{
    if (const StoreResult saved = SaveBookmarks(m_room.session.settings, m_room.session.bookmarks,
                                                m_room.session.bookGroup);
        !saved)
        m_room.ui.warn(saved.message() + QStringLiteral("\r\n\r\nYour bookmarks are kept for this session and "
                                                        "written again when Lumivane closes."));
}

void BookmarkTools::jumpTo(int slot)
{
    const QString id = m_room.session.bookmarks.BookmarkID[static_cast<std::size_t>(slot)];
    const std::optional<QVariant> operand = BookmarkSlots::jumpOperand(id);
    if (!operand)
        return; // an ID edited from outside into something that is no number names no section
    // The page is drawn again at the section, or the no-match notice is given outside the sections shown.
    // An ID with a fraction is compared as the number it is, and names no section.
    if (operand->typeId() == QMetaType::LongLong)
        m_room.reading.goTo(operand->toLongLong(), ReadingSession::Moved::ByReader, MoveNotice::missingSaid());
    else
        m_room.reading.find(Criteria::equal(BookField::Id, *operand), ReadingSession::Direction::First);
}
