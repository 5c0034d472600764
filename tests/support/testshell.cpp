/*
 * Stands in for the main window: a small widget tree with the page, the note, the find box and the
 * tool buttons, wired to a ReadingSession. Session signals redraw the panes or become messages
 * through UiServices, while typing goes to the session and clicks go out as ReaderShell signals.
 * Guards on the note and the find text keep a redraw from coming back as if the reader had typed
 * it. The session and the UI services are held by reference, so both must outlive the shell.
 */
#include "support/testshell.h"

#include "common/textbox.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "settings/displaysettings.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The other widgets take m_window as their parent, so the class must declare it before them:
// members are initialised in declaration order, not in the order of this list.
TestShell::TestShell(ReadingSession &reading, UiServices &ui, const DisplayModel &display)
    : m_reading(reading),
      m_window(new QWidget),
      m_findBox(new QLineEdit(m_window)),
      m_headersButton(new QPushButton(QStringLiteral("&Headers"), m_window)),
      m_pagePane(new TextBox(m_window)),
      m_notePane(new TextBox(m_window))
{
    m_window->setWindowTitle(QStringLiteral("Zerani Folioset Product"));
    m_window->resize(800, 600);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_pagePane);
    layout->addWidget(m_notePane);
    layout->addWidget(m_findBox);
    m_pagePane->setReadOnly(true);
    // Comes after setReadOnly(), which resets the interaction flags itself; the other way round,
    // selecting by keyboard would be lost.
    m_pagePane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    for (int i = 0; i < 2; ++i) {
        m_findOptions[static_cast<std::size_t>(i)] = new QRadioButton(i == 0 ? QStringLiteral("Whole Word")
                                                                             : QStringLiteral("Any Part"),
                                                                      m_window);
        layout->addWidget(m_findOptions[static_cast<std::size_t>(i)]);
    }
    // The two radio buttons share a parent and so exclude each other. Whole word is read from
    // index 0 alone, which stays off while this one is checked.
    m_findOptions[1]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(QStringLiteral("Find %1").arg(i), m_window);
        layout->addWidget(button);
        button->setEnabled(false);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, i] { emit findPressed(FindButton(i)); });
        m_findButtons[static_cast<std::size_t>(i)] = button;
    }
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(i == 0 ? QStringLiteral("&Query") : QStringLiteral("&UnQuery"), m_window);
        layout->addWidget(button);
        button->setEnabled(false);
        m_queryButtons[static_cast<std::size_t>(i)] = button;
    }
    connect(m_queryButtons[0], &QPushButton::clicked, this, &ReaderShell::queryPressed);
    connect(m_queryButtons[1], &QPushButton::clicked, this, &ReaderShell::unqueryPressed);
    layout->addWidget(m_headersButton);
    m_headersButton->setEnabled(false);
    connect(m_headersButton, &QPushButton::clicked, this, &ReaderShell::headersPressed);

    connect(&m_reading, &ReadingSession::pageChanged, this, &TestShell::draw);
    connect(m_pagePane, &QPlainTextEdit::selectionChanged, this, &ReaderShell::pageSelectionChanged);
    // Needed beside selectionChanged, which says nothing when the caret moves with no text
    // selected. One move can therefore emit pageSelectionChanged more than once.
    connect(m_pagePane, &QPlainTextEdit::cursorPositionChanged, this, &ReaderShell::pageSelectionChanged);
    // Runs from the display model straight to the session, so this connection doesn't end when the
    // shell is destroyed.
    connect(&display, &DisplayModel::changed, &m_reading, &ReadingSession::recompose);
    connect(&m_reading, &ReadingSession::nothingFound, this, [&ui](const QString &notice) { ui.inform(notice); });
    connect(&m_reading, &ReadingSession::moveFailed, this, [&ui](const QString &text, MoveNotice::Tone tone) {
        switch (tone) {
        case MoveNotice::Tone::Warning: ui.warn(text); break;
        case MoveNotice::Tone::Information: ui.inform(text); break;
        case MoveNotice::Tone::Plain: ui.showMessage({text, MessageIcon::None, MessageButtons::Ok, QString()}); break;
        }
    });
    connect(&m_reading, &ReadingSession::noteWriteFailed, this, [&ui](const QString &message) {
        ui.warn(QStringLiteral("Your note could not be saved, so Lumivane stays on this section:\r\n\r\n") + message);
    });
    const auto typed = [this] { m_reading.setFindText(FindText(m_findBox->text(), m_findOptions[0]->isChecked())); };
    connect(m_findBox, &QLineEdit::textChanged, this, typed);
    // Watching the first button covers both choices, because picking the other one toggles this
    // one off.
    connect(m_findOptions[0], &QRadioButton::toggled, this, typed);
    connect(&m_reading, &ReadingSession::findTextChanged, this, [this](const FindText &text) {
        // Text the reader has just typed is already in the box; setting it again would throw the
        // caret to the end in the middle of typing.
        if (m_findBox->text() != text.typed())
            m_findBox->setText(text.typed());
    });
    connect(&m_reading, &ReadingSession::highlightsChanged, this, &TestShell::drawHighlights);
    connect(m_notePane, &QPlainTextEdit::textChanged, this, [this] {
        // Lets through only what the reader types: not the text draw() puts in, nor anything
        // before a first page has been bound.
        if (!m_bindingNote && m_noteBound)
            m_reading.setNote(m_notePane->text());
    });
}

TestShell::~TestShell()
{
    // The window has no parent, so it is deleted here, and its child widgets, menus and actions go
    // with it.
    delete m_window;
}

void TestShell::draw(const Page &page)
{
    // An empty page clears the page pane and stops, so the title and the note pane stay as they
    // were.
    if (page.isEmpty()) {
        m_pagePane->setText(QString());
        return;
    }
    m_pagePane->setText(page.text);
    m_window->setWindowTitle(page.caption);
    const QString note = page.note.isValid() ? page.note.toString() : QString();
    // Once a note is bound, the pane is refilled only when the text differs, so recomposing the
    // same section leaves the caret in the note where it was. A Null note counts as empty text.
    if (!m_noteBound || note != m_notePane->text()) {
        m_bindingNote = true;
        m_notePane->setText(note);
        m_bindingNote = false;
        m_noteBound = true;
    }
    // Has to follow the new page text: the hit's start and length are positions in it, and
    // replacing the text drops a selection made earlier.
    drawHighlights(page);
}

// The find's hit is the page pane's selection, with the focus, as the window draws it.
void TestShell::drawHighlights(const Page &page)
{
    // Without a hit, both focus and selection are left alone.
    if (const PageHighlight *hit = page.findHit()) {
        m_pagePane->setFocus();
        m_pagePane->setSelection(hit->start, hit->length);
    }
}

QString TestShell::windowTitle() const
{
    return m_window->windowTitle();
}

void TestShell::activateWindow()
{
    m_window->activateWindow();
}

QWidget *TestShell::dialogParent()
{
    return m_window;
}

QAction *TestShell::menuAction(MenuAction item, int slot)
{
    // A reference into the map, so the assignment below stores the new action for later calls. The
    // slot counts only for bookmarks: slots 1 and 2 give two actions there, but one and the same
    // action for another item.
    QAction *&action = m_actions[{static_cast<int>(item), item == MenuAction::Bookmark ? slot : 0}];
    if (!action) {
        // The submenus' own items hold their menus, as the window's do.
        const bool submenu = item == MenuAction::HighlightColour || item == MenuAction::ChangeColour
                             || item == MenuAction::RecentBooks;
        action = submenu ? (new QMenu(m_window))->menuAction() : new QAction(m_window);
        // Done only on creation, so asking again for an action that has since been enabled doesn't
        // disable it.
        action->setEnabled(false);
        m_window->addAction(action);
    }
    return action;
}

FindRequest TestShell::findRequest() const
{
    return {m_findBox->text(), m_findOptions[0]->isChecked()};
}

TextSelection TestShell::pageSelection() const
{
    return {m_pagePane->selStart(), m_pagePane->selLength()};
}

void TestShell::focusPage()
{
    m_pagePane->setFocus();
}

void TestShell::selectInPage(const TextSelection &selection)
{
    m_pagePane->setFocus();
    m_pagePane->setSelection(selection.start, selection.length);
}

bool TestShell::noteHasFocus() const
{
    return m_notePane->hasFocus();
}

QString TestShell::noteText() const
{
    return m_notePane->text();
}

void TestShell::selectInNote(const TextSelection &selection)
{
    m_notePane->setFocus();
    m_notePane->setSelection(selection.start, selection.length);
}

void TestShell::showNotePane()
{
    // Just counts the requests, as the note pane is in the layout from the start.
    ++notePaneShown;
}

// The buttons start disabled, as the window's do, until a room serves them.
void TestShell::enableToolButton(ToolButton button)
{
    switch (button) {
    case ToolButton::Find:
        // The find buttons are enabled together, while Query and UnQuery each wait for their own
        // call.
        for (QPushButton *find : m_findButtons)
            find->setEnabled(true);
        break;
    case ToolButton::Query:
        m_queryButtons[0]->setEnabled(true);
        break;
    case ToolButton::UnQuery:
        m_queryButtons[1]->setEnabled(true);
        break;
    case ToolButton::Headers:
        m_headersButton->setEnabled(true);
        break;
    }
}

