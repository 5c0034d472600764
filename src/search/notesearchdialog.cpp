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
        m_buttons[static_cast<size_t>(i)] = button;
    }
    m_buttons[FindFirst]->setDefault(true);

    m_prompt = new QLabel(QStringLiteral("Find what:"), this);
    m_prompt->setObjectName(QStringLiteral("lblNoteSearch"));
    m_prompt->setGeometry(px(120, 645, 900, 285));
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("txtNoteSearch"));
    m_searchBox->setAccessibleName(tr("Find what"));
    m_searchBox->setGeometry(px(1080, 630, 1890, 315));
    m_prompt->setBuddy(m_searchBox);

    setTabOrder(m_searchBox, m_buttons[FindFirst]);
    setTabOrder(m_buttons[FindFirst], m_buttons[FindNext]);
    setTabOrder(m_buttons[FindNext], m_buttons[FindPrevious]);
    setTabOrder(m_buttons[FindPrevious], m_buttons[Close]);
    // The search starts with typing: the box has the focus when the window opens, not the default button.
    m_searchBox->setFocus();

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
    const QString text = m_searchBox->text();
    if (text.isEmpty()) {
        m_room.ui.inform(QStringLiteral("Please enter text to search for."));
        m_searchBox->setFocus();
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
    m_searchBox->setFocus();
    return false;
}

void NoteSearchDialog::selectInNote(const QString &text)
{
    // The store ignores letter case but the selection does not: a note holding the text only in
    // another case gets the selection from its start.
    const qsizetype offset = m_room.shell.noteText().indexOf(text, 0, Qt::CaseSensitive);
    m_room.shell.selectInNote({offset < 0 ? 0 : static_cast<int>(offset), static_cast<int>(text.size())});
}
