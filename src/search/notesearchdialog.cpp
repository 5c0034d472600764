#include "search/notesearchdialog.h"

#include "common/readershell.h"
#include "common/twips.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "search/querybuilder.h"
#include "store/likepattern.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

NoteSearchDialog::NoteSearchDialog(const RoomContext &room, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_room(room)
{
    setObjectName(QStringLiteral("frmNoteSearch"));
    setWindowTitle(QStringLiteral("Search Notes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const double dpi = logicalDpiY();
    const auto px = [dpi](int x, int y, int w, int h) { return Twips::toPixels(QRect(x, y, w, h), dpi); };
    setFixedSize(Twips::toPixels(4560, dpi), Twips::toPixels(1140, dpi));

    // Left to right along the top: Find First, Find Next, Find Previous; Close under Find Previous.
    const QString captions[4] = {QStringLiteral("Find &First"), QStringLiteral("&Close"), QStringLiteral("Find &Next"),
                                 QStringLiteral("Find &Previous")};
    const QRect places[4] = {px(120, 120, 1380, 375), px(3060, 600, 1380, 375), px(1590, 120, 1380, 375),
                             px(3060, 120, 1380, 375)};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdNoteSearch_%1").arg(i));
        button->setGeometry(places[i]);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { press(i); });
        m_cmdNoteSearch[static_cast<size_t>(i)] = button;
    }
    m_cmdNoteSearch[FindFirst]->setDefault(true);

    m_lblNoteSearch = new QLabel(QStringLiteral("Find what:"), this);
    m_lblNoteSearch->setObjectName(QStringLiteral("lblNoteSearch"));
    m_lblNoteSearch->setGeometry(px(120, 645, 900, 285));
    m_txtNoteSearch = new QLineEdit(this);
    m_txtNoteSearch->setObjectName(QStringLiteral("txtNoteSearch"));
    m_txtNoteSearch->setAccessibleName(tr("Find what"));
    m_txtNoteSearch->setGeometry(px(1080, 630, 1890, 315));
    m_lblNoteSearch->setBuddy(m_txtNoteSearch);

    setTabOrder(m_txtNoteSearch, m_cmdNoteSearch[FindFirst]);
    setTabOrder(m_cmdNoteSearch[FindFirst], m_cmdNoteSearch[FindNext]);
    setTabOrder(m_cmdNoteSearch[FindNext], m_cmdNoteSearch[FindPrevious]);
    setTabOrder(m_cmdNoteSearch[FindPrevious], m_cmdNoteSearch[Close]);
    // The search starts with typing: the box has the focus when the window opens, not the default button.
    m_txtNoteSearch->setFocus();

    placeAtTopRight();
}

// The top right corner of the screen, not its middle: the page stays in view while notes are searched.
void NoteSearchDialog::placeAtTopRight()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.left() + area.width() - frameGeometry().width(), area.top());
}

void NoteSearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window's frame is known only once it is shown; the first showing places it again with it.
    if (!m_placed) {
        m_placed = true;
        placeAtTopRight();
    }
}

void NoteSearchDialog::press(int index)
{
    if (index == Close) {
        close();
        return;
    }
    const QString text = m_txtNoteSearch->text();
    if (text.isEmpty()) {
        m_room.ui.inform(QStringLiteral("Please enter text to search for."));
        m_txtNoteSearch->setFocus();
        return;
    }
    if (!patternAccepted(text))
        return;

    ReadingSession &reading = m_room.reading;
    const qint64 saved = reading.page().sectionId;
    const Criteria criteria = QueryBuilder::containing(BookField::Note, text);
    using Direction = ReadingSession::Direction;
    MoveResult found;
    switch (index) {
    case FindFirst: found = reading.find(criteria, Direction::First); break;
    case FindNext: found = reading.find(criteria, Direction::Next); break;
    case FindPrevious: found = reading.find(criteria, Direction::Previous); break;
    default: return;
    }
    if (found.failed()) {
        close();
        return;
    }
    if (found.notFound()) {
        m_room.ui.inform(QStringLiteral("No more notes contain the text: \n\n") + text);
        if (saved >= 0 && !reading.goTo(saved))
            close();
        return;
    }
    selectInNote(text);
}

// A malformed pattern is the reader's typing, not a failure of the book: it is named and the dialog stays.
bool NoteSearchDialog::patternAccepted(const QString &text)
{
    QString error;
    if (LikePattern::compile(QueryBuilder::containing(BookField::Note, text).operand.toString(), &error))
        return true;
    m_room.ui.warn(QStringLiteral("Lumivane cannot look for \"%1\" in your notes:\r\n\r\n%2\r\n\r\nA '[' begins a "
                                      "set of letters, as in [ae]; to look for the character itself, write [[].")
                           .arg(text, error));
    m_txtNoteSearch->setFocus();
    return false;
}

void NoteSearchDialog::selectInNote(const QString &text)
{
    // The store ignores letter case but the selection does not: a note holding the text only in
    // another case gets the selection from its start.
    const qsizetype offset = m_room.shell.noteText().indexOf(text, 0, Qt::CaseSensitive);
    m_room.shell.selectInNote({offset < 0 ? 0 : static_cast<int>(offset), static_cast<int>(text.size())});
}
