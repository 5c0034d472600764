#pragma once

#include "common/roomcontext.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// frmAddBookMark: bookmarks the first section on screen under a description the reader types. Modeless;
// the reader may move on in the book while it is open, and Ok takes the section on screen then.
class AddBookmarkDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddBookmarkDialog)

public:
    explicit AddBookmarkDialog(const RoomContext &room, QWidget *parent = nullptr);

    QLineEdit *descriptionBox() const { return m_txtAddBookMark; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // 0 is Ok, 1 is Cancel.
    void cmdAddBookMarkClicked(int index);

    // "Add BookMark to Section: XII, page 34" for the first section on screen.
    static QString captionFor(const QVariant &roman, const QVariant &page);
    // Said instead of opening, or instead of storing, while no section is on screen (an empty book).
    static QString noSectionMessage();

signals:
    // Slot `slot` of the table now holds the new bookmark; the dialog closes right after.
    void bookmarkStored(int slot);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void store();

    RoomContext m_room;
    QGroupBox *m_famAddBookMark;
    QLineEdit *m_txtAddBookMark;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
