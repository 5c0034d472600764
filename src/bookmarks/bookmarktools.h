#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>
#include <array>

class AddBookmarkDialog;
class EditBookmarksDialog;
class QAction;

// The "&BookMark" menu of the main window: its items, the jumps to the bookmarked sections, and the add
// and edit dialogs, which it owns. Attaching it builds the menu from the table already loaded.
class BookmarkTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BookmarkTools)

public:
    explicit BookmarkTools(const RoomContext &room, QObject *parent = nullptr);
    ~BookmarkTools() override;

    // Rebuilds the captions and visibility of items 3 to 11 from slots 0 to 8 of the table.
    void CreateMenu();
    // The handler of the whole item array: 0 add, 1 edit, 3 to 11 the bookmarks of slots 0 to 8.
    void mnuBookMarkClicked(int index);

    // The open dialogs, or null.
    AddBookmarkDialog *addDialog() const;
    EditBookmarksDialog *editDialog() const;

private:
    void showAddDialog();
    void showEditDialog();
    void bookmarkStored(int slot);
    void keepTable();
    void jumpTo(int slot);

    RoomContext m_room;
    std::array<QAction *, 12> m_items{};
    QPointer<AddBookmarkDialog> m_addDialog;
    QPointer<EditBookmarksDialog> m_editDialog;
};
