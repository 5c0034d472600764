#include "search/findintext.h"

#include "common/readershell.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "search/querybuilder.h"
#include "store/likepattern.h"

namespace FindText {

QString stripBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace FindText

FindInText::FindInText(const RoomContext &room, QObject *parent) : QObject(parent), m_room(room)
{
    connect(&m_room.shell, &ReaderShell::findPressed, this, &FindInText::press);
}

void FindInText::press(FindButton button)
{
    ReaderShell &shell = m_room.shell;
    const FindRequest request = shell.findRequest();
    QString findText = FindText::stripBlanks(request.text);
    if (request.wholeWord)
        findText = QLatin1Char(' ') + findText + QLatin1Char(' ');
    shell.setFindText(findText);
    if (FindText::stripBlanks(findText).isEmpty()) {
        m_room.ui.inform(QStringLiteral("Please enter some text to first look for."));
        return;
    }
    if (!patternAccepted(findText))
        return;

    ReadingSession &reading = m_room.reading;
    const qint64 saved = reading.page().sectionId;
    shell.focusPage();

    using Direction = ReadingSession::Direction;
    const Criteria criteria = QueryBuilder::containing(BookField::Body, findText);
    MoveResult found;
    switch (button) {
    case FindButton::Next:
        if (SearchCurrentTxtBox(findText))
            return;
        found = reading.find(criteria, Direction::Next);
        break;
    case FindButton::Previous: found = reading.find(criteria, Direction::Previous); break;
    case FindButton::First: found = reading.find(criteria, Direction::First); break;
    case FindButton::Last: found = reading.find(criteria, Direction::Last); break;
    }
    if (found.failed()) {
        // A note that could not be written keeps the page where it is; the main window has said so.
        if (!reading.hasUnsavedNote())
            m_room.ui.warn(QStringLiteral("Lumivane could not look for \"%1\":\r\n\r\n%2").arg(findText, found.message));
        return;
    }
    if (found.notFound()) {
        if (saved >= 0)
            reading.goToSection(saved);
        m_room.ui.showMessage({QStringLiteral("There were no more paragraphs found containing your search text."),
                               MessageIcon::Information, MessageButtons::Ok, QString()});
        return;
    }
    selectInPage(findText);
}

// The store refuses a malformed pattern; saying so before anything moves leaves the page as it was.
bool FindInText::patternAccepted(const QString &findText)
{
    QString error;
    if (LikePattern::compile(QueryBuilder::containing(BookField::Body, findText).operand.toString(), &error))
        return true;
    m_room.ui.warn(QStringLiteral("Lumivane cannot look for \"%1\":\r\n\r\n%2\r\n\r\nA '[' begins a set of letters, "
                                      "as in [ae]; to look for the character itself, write [[].")
                           .arg(findText, error));
    return false;
}

void FindInText::selectInPage(const QString &findText)
{
    const qsizetype offset = m_room.reading.page().text.indexOf(findText, 0, Qt::CaseInsensitive);
    // An occurrence at the page's very first character is selected like any other.
    if (offset < 0)
        return;
    m_room.shell.selectInPage({static_cast<int>(offset), static_cast<int>(findText.size())});
}

bool FindInText::SearchCurrentTxtBox(const QString &locate)
{
    const TextSelection selection = m_room.shell.pageSelection();
    // A bare caret at the start goes to the cursor; a selection there is continued behind.
    if (selection.start == 0 && selection.length == 0)
        return false;
    // From the current occurrence's last character, so that a blank between two whole words serves
    // both; a one-character text starts behind it, or Next would find the same character for ever.
    const qsizetype from = selection.start + qMax<qsizetype>(locate.size() - 1, 1);
    const qsizetype offset = m_room.reading.page().text.indexOf(locate, from, Qt::CaseInsensitive);
    if (offset < 0)
        return false;
    m_room.shell.selectInPage({static_cast<int>(offset), static_cast<int>(locate.size())});
    return true;
}
