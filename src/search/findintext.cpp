/*
 * Turns a press in the find frame into a search that is given the reader's selection in the page.
 * A press reads the request from the shell, shows the text back in the form searched for, and
 * stops with a message if that is empty or malformed. Otherwise the reading session gets the text,
 * a direction and the selection, and a search without a hit is reported to the reader.
 */
#include "search/findintext.h"

#include "common/readershell.h"
#include "common/ui.h"
#include "reading/readingsession.h"

FindInText::FindInText(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    m_room.shell.serve(ToolButton::Find);
    connect(&m_room.shell, &ReaderShell::findPressed, this, &FindInText::press);
}

void FindInText::press(FindButton button)
{
    ReaderShell &shell = m_room.shell;
    ReadingSession &reading = m_room.reading;
    const FindRequest request = shell.findRequest();
    const FindText findText = FindText(request.text, request.wholeWord).searched();
    // The box shows what is looked for, blanks stripped, also when it is refused.
    reading.setFindText(findText);
    if (findText.isEmpty()) {
        m_room.ui.inform(QStringLiteral("Please enter some text to first look for."));
        return;
    }
    // The store refuses a malformed pattern; saying so before anything moves leaves the page as it was.
    if (const QString error = findText.patternError(); !error.isEmpty()) {
        // Both values go in by one arg call: with chained calls, a "%2" typed by the reader would
        // be replaced by the error.
        m_room.ui.warn(QStringLiteral("Lumivane cannot look for \"%1\":\r\n\r\n%2\r\n\r\nA '[' begins a set of letters, "
                                      "as in [ae]; to look for the character itself, write [[].")
                           .arg(findText.typed(), error));
        return;
    }

    shell.focusPage();
    using Direction = ReadingSession::Direction;
    Direction direction = Direction::Next;
    switch (button) {
    case FindButton::Next: direction = Direction::Next; break;
    case FindButton::Previous: direction = Direction::Previous; break;
    case FindButton::First: direction = Direction::First; break;
    case FindButton::Last: direction = Direction::Last; break;
    }
    const TextSelection place = shell.pageSelection();
    // The notice carries the words for a search that fails, so only one that found nothing is
    // worded below.
    const MoveResult found =
        reading.find(findText, direction, TextSpan{place.start, place.length},
                     MoveNotice::saying(QStringLiteral("Lumivane could not look for \"%1\":\r\n\r\n").arg(findText.typed())));
    if (found.notFound())
        m_room.ui.showMessage({QStringLiteral("There were no more paragraphs found containing your search text."),
                               MessageIcon::Information, MessageButtons::Ok, QString()});
}
