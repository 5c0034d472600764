/*
 * Takes two menu actions from the shell and answers them: one with a fixed text handed to the
 * message service, the other with an About box made on demand. The box deletes itself on closing,
 * so it is held by a guarded pointer.
 */
#include "about/helpmenu.h"

#include "about/aboutbox.h"
#include "common/ui.h"
#include "common/readershell.h"

#include <QAction>

HelpMenu::HelpMenu(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    QAction *others = m_room.shell.serve(MenuAction::OtherTitles);
    connect(others, &QAction::triggered, this, &HelpMenu::showOtherTitles);
    QAction *about = m_room.shell.serve(MenuAction::About);
    connect(about, &QAction::triggered, this, &HelpMenu::showAbout);
}

HelpMenu::~HelpMenu() = default;

// Null before the first showAbout() and again once the box has closed.
AboutBox *HelpMenu::aboutBox() const
{
    return m_about;
}

QString HelpMenu::otherTitlesText()
{
    return QStringLiteral(
        "Lumivane is one title of the Zerani Folioset, a series of study tools for the devotional writings "
        "of the Zerani tradition. Each title holds one book, with the same finding, notes, bookmarks and "
        "feast preparation you know from this one.\r\n\r\n"
        "Other titles in the series:\r\n\r\n"
        "Calendra: The Book of the Nineteen Days\r\n"
        "Veyth Oran: Prayers for Dawn and Dusk\r\n"
        "The Sendrith Letters\r\n"
        "Marrow of the Covenant: Study Tool\r\n"
        "Tessaline: Talks on the Inner Life\r\n\r\n"
        "Ask for them wherever you got Lumivane.");
}

void HelpMenu::showOtherTitles()
{
    m_room.ui.inform(otherTitlesText());
}

void HelpMenu::showAbout()
{
    // A box still open is destroyed first, so this menu has one at most; deleting null does
    // nothing.
    delete m_about.data();
    m_about = new AboutBox(m_room.shell.dialogParent());
    m_about->show();
}
