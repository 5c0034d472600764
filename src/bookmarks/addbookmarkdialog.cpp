/*
 * Lets the reader describe the section on screen and puts it in the lowest free slot of the
 * session's bookmark table. Both buttons and Esc lead to cmdAddBookMarkClicked(), which either
 * closes the window or calls store(). store() makes its checks, writes the slot, announces it with
 * bookmarkStored and closes; a failed check leaves the window open with the typed text in place.
 */
#include "bookmarks/addbookmarkdialog.h"

#include "common/centerform.h"
#include "common/session.h"
#include "common/twips.h"
#include "common/ui.h"
#include "bookmarks/bookmarkslot.h"
#include "reading/readingsession.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {

const QString describeIt = QStringLiteral("Please enter a description for this section's bookmark.");
const QString tableFull =
    QStringLiteral("There are no more free spaces for your bookmarks. Use the BOOKMARK menu to delete one.");

QString trimmedText(const QVariant &value)
{
    // An invalid value reads as empty text, so a section without a numeral leaves its place in the
    // caption empty.
    return value.isValid() ? value.toString().trimmed() : QString();
}

} // namespace

AddBookmarkDialog::AddBookmarkDialog(const RoomContext &room, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint),
      m_room(room),
      m_famAddBookMark(new QGroupBox(QStringLiteral("Describe your bookmark"), this)),
      m_txtAddBookMark(new QLineEdit(m_famAddBookMark)),
      m_ok(new QPushButton(QStringLiteral("&Ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmAddBookMark"));
    setWindowTitle(QStringLiteral("Add Bookmark"));
    // close() also destroys the dialog, so whoever keeps a pointer to it needs one that turns null
    // by itself, as the QPointer in BookmarkTools does.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const double dpi = logicalDpiY();
    // Sizes are in twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, and the window is 398
    // by 103 pixels.
    setFixedSize(Twips::toPixels(5970, dpi), Twips::toPixels(1545, dpi));

    m_famAddBookMark->setObjectName(QStringLiteral("famAddBookMark"));
    m_famAddBookMark->setGeometry(Twips::toPixels(QRect(105, 105, 5790, 855), dpi));

    m_txtAddBookMark->setObjectName(QStringLiteral("txtAddBookMark"));
    m_txtAddBookMark->setAccessibleName(tr("Bookmark description"));
    // Lifts QLineEdit's default limit of 32767 characters.
    m_txtAddBookMark->setMaxLength(std::numeric_limits<int>::max());
    m_txtAddBookMark->setGeometry(Twips::toPixels(QRect(210, 315, 5370, 330), dpi));

    m_ok->setObjectName(QStringLiteral("cmdAddBookMark_0"));
    m_ok->setGeometry(Twips::toPixels(QRect(3255, 1050, 1275, 435), dpi));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cmdAddBookMark_1"));
    m_cancel->setGeometry(Twips::toPixels(QRect(4620, 1050, 1275, 435), dpi));
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdAddBookMarkClicked(0); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdAddBookMarkClicked(1); });

    CenterForm(*this);
    // The caption names the section on screen at opening. store() asks for the page again instead
    // of relying on it.
    const Page &page = m_room.reading.page();
    setWindowTitle(captionFor(page.roman, page.firstPage));
}

QString AddBookmarkDialog::noSectionMessage()
{
    return QStringLiteral("There is no section on the screen to bookmark.");
}

QString AddBookmarkDialog::captionFor(const QVariant &roman, const QVariant &page)
{
    return QStringLiteral("Add BookMark to Section: ") + trimmedText(roman) + QStringLiteral(", page ")
           + trimmedText(page);
}

void AddBookmarkDialog::cmdAddBookMarkClicked(int index)
{
    if (index == 0)
        store();
    else
        close();
}

void AddBookmarkDialog::store()
{
    UiServices &ui = m_room.ui;
    // Blanks alone would be stored as an empty description, which is a free slot: no bookmark at all.
    if (m_txtAddBookMark->text().trimmed().isEmpty()) {
        ui.inform(describeIt);
        m_txtAddBookMark->setFocus();
        return;
    }
    BookmarkTable &table = m_room.session.bookmarks;
    // The slot is only looked up here. Nothing is written until the page has been checked too, so
    // a refusal leaves the table as it was.
    const int slot = BookmarkSlots::lowestFreeSlot(table);
    if (slot < 0) {
        ui.inform(tableFull, QString());
        return;
    }
    const Page &page = m_room.reading.page();
    if (page.isEmpty()) {
        ui.inform(noSectionMessage());
        return;
    }
    // The ID goes in as a QVariant because fromRecord() turns it into the text form the table
    // keeps.
    BookmarkSlots::setSlot(table, slot,
                           BookmarkSlots::fromRecord(m_txtAddBookMark->text(), page.roman, page.firstPage,
                                                     QVariant::fromValue(page.sectionId)));
    // Emitted after the slot is written, since BookmarkTools rebuilds the menu and saves from the
    // table itself, and before close(), which ends the dialog's life.
    emit bookmarkStored(slot);
    close();
}

void AddBookmarkDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button.
    if (event->key() == Qt::Key_Escape) {
        cmdAddBookMarkClicked(1);
        return;
    }
    QDialog::keyPressEvent(event);
}
