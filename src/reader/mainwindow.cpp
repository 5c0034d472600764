#include "reader/mainwindow.h"

#include "common/session.h"
#include "common/textbox.h"
#include "common/twips.h"
#include "common/ui.h"
#include "reader/mainmenus.h"
#include "reader/mainwindowshell.h"
#include "reader/notekeeper.h"
#include "reader/pagenavigation.h"
#include "reader/recordbuttons.h"
#include "reading/highlightmarks.h"
#include "reader/splashwindow.h"
#include "reader/splitterbar.h"
#include "reading/readingsession.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolButton>

namespace {

using namespace MainFormLayout; // the design places

constexpr int recordButtonsTop = 600;

QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// A control that shows its own words is given no accessible name: a screen reader then says what is
// shown, also after it changes. Only the controls that show none are named here.
template <typename Widget>
Widget *named(Widget *widget, const QString &name, const QString &accessible = QString())
{
    widget->setObjectName(name);
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    return widget;
}

// A move the session could not make, told once in the tone its room asked for.
void tellMoveFailed(UiServices &ui, const QString &text, MoveNotice::Tone tone)
{
    switch (tone) {
    case MoveNotice::Tone::Warning: ui.warn(text); break;
    case MoveNotice::Tone::Information: ui.inform(text); break;
    case MoveNotice::Tone::Plain: ui.showMessage({text, MessageIcon::None, MessageButtons::Ok, QString()}); break;
    }
}

} // namespace

MainWindow::MainWindow(Session &session, UiServices &ui, ReadingSession &reading, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_ui(ui), m_reading(reading)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zerani Folioset Product"));
    // A book file dropped anywhere on the window opens as File, Open Book opens it.
    setAcceptDrops(true);
    buildPanes();
    buildFindFrame();
    buildMoveFrame();
    buildQueryAndGoToFrames();
    setTabOrders();
    m_menus = std::make_unique<MainMenus>(*this);
    buildStatusLine();
    connectMenus();
    m_shell = new MainWindowShell(*this);

    connect(&m_reading, &ReadingSession::pageChanged, this, &MainWindow::onPageChanged);
    m_shownDisplay = m_session.display.values();
    connect(&m_session.display, &DisplayModel::changed, this, &MainWindow::followDisplaySettings);
    connect(&m_reading, &ReadingSession::nothingFound, this, [this](const QString &notice) { m_ui.inform(notice); });
    connect(&m_reading, &ReadingSession::moveFailed, this, [this](const QString &text, MoveNotice::Tone tone) {
        tellMoveFailed(m_ui, text, tone);
    });
    connect(&m_reading, &ReadingSession::highlightsChanged, this, &MainWindow::drawHighlights);
    // The find box and the session's find text are one: what is typed is the find text, and a find or a
    // query that sets it shows in the box.
    connect(m_findBox, &QLineEdit::textChanged, this, &MainWindow::findTextTyped);
    connect(m_findOptions[0], &QRadioButton::toggled, this, &MainWindow::findTextTyped);
    connect(&m_reading, &ReadingSession::findTextChanged, this, [this](const FindText &text) {
        if (m_findBox->text() != text.typed())
            m_findBox->setText(text.typed());
    });
    for (int i = 0; i < 4; ++i)
        connect(m_findButtons[i], &QPushButton::clicked, m_shell, [this, i] { emit m_shell->findPressed(FindButton(i)); });
    connect(m_queryButtons[0], &QPushButton::clicked, m_shell, &ReaderShell::queryPressed);
    connect(m_queryButtons[1], &QPushButton::clicked, m_shell, &ReaderShell::unqueryPressed);
    connect(m_headersButton, &QPushButton::clicked, m_shell, &ReaderShell::headersPressed);

    // The highlight items follow what the reader has selected on the page, and where the focus is.
    connect(m_pagePane, &QPlainTextEdit::selectionChanged, m_shell, &ReaderShell::pageSelectionChanged);
    connect(m_pagePane, &QPlainTextEdit::cursorPositionChanged, m_shell, &ReaderShell::pageSelectionChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old == m_notePane || now == m_notePane || old == m_pagePane || now == m_pagePane)
            emit m_shell->pageSelectionChanged();
    });

    m_navigation = new PageNavigation(*this, this);
}

MainWindow::~MainWindow() = default;

ReaderShell &MainWindow::shell() const
{
    return *m_shell;
}

double MainWindow::dpi() const
{
    return logicalDpiY() > 0 ? logicalDpiY() : 96.0;
}

int MainWindow::toPixels(int twips) const
{
    return Twips::toPixels(twips, dpi());
}

int MainWindow::toTwips(int pixels) const
{
    return Twips::fromPixels(pixels, dpi());
}

void MainWindow::connectMenus()
{
    connect(m_menus->exitItem(), &QAction::triggered, this, &QWidget::close);
    connect(m_menus->gotoPageItem(), &QAction::triggered, this, [this] { m_navigation->showGotoPage(); });
    QAction *noteWindow = m_menus->noteWindowItem();
    connect(noteWindow, &QAction::triggered, this, [this, noteWindow] {
        // The item's own toggle is undone: the check mark follows ViewNote, as the dispatch sets it.
        noteWindow->setChecked(m_session.display.values().ViewNote);
        toggleNoteWindow();
    });
    for (int n = 1; n <= 10; ++n)
        connect(m_menus->sectionsPerPageItem(n), &QAction::triggered, this, [this, n] { chooseSectionsPerPage(n); });
    for (int i = 0; i < MainMenus::fontSizeCount; ++i)
        connect(m_menus->fontSizeItem(i), &QAction::triggered, this, [this, i] { chooseFontSize(i); });

    // Text boxes claim Ctrl+C, Ctrl+X and Ctrl+A for themselves; the menu's shortcuts must win.
    for (QWidget *w : {static_cast<QWidget *>(m_pagePane), static_cast<QWidget *>(m_notePane),
                       static_cast<QWidget *>(m_findBox), static_cast<QWidget *>(m_sectionList)})
        w->installEventFilter(this);
    // The page's own menu and the notes of its highlights as tips; the mouse's events reach the viewport.
    m_pagePane->viewport()->installEventFilter(this);
}

// The page's own menu: the text box's items, then the highlight items, set by their room for the place
// clicked (or the caret, from the keyboard).
void MainWindow::showPageMenu(QContextMenuEvent *event)
{
    QPoint at = event->globalPos();
    int position = m_pagePane->textCursor().selectionStart();
    if (event->reason() == QContextMenuEvent::Mouse) {
        position = m_pagePane->cursorForPosition(m_pagePane->viewport()->mapFromGlobal(at)).position();
    } else {
        at = m_pagePane->viewport()->mapToGlobal(m_pagePane->cursorRect().bottomLeft());
    }
    emit m_shell->pageMenuOpening(TextBox::toTextOffset(m_reading.page().text, position));
    const std::unique_ptr<QMenu> menu(m_pagePane->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("mnuPageText"));
    menu->addSeparator();
    menu->addActions(m_menus->pageMenuItems());
    menu->exec(at);
    emit m_shell->pageMenuClosed();
}

// The note of the highlight under the mouse, as its tip; none elsewhere.
bool MainWindow::showHighlightTip(QHelpEvent *event)
{
    const int position = m_pagePane->cursorForPosition(event->pos()).position();
    const HighlightRecord *record = m_reading.highlightAt(TextBox::toTextOffset(m_reading.page().text, position));
    const QString note = record ? record->note.toString().trimmed() : QString();
    if (note.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), note, m_pagePane->viewport());
    return true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && m_menus->isMenuShortcut(static_cast<QKeyEvent *>(event)))
        return true; // not accepted, so the shortcut map hands the key to the menu item
    if (watched == m_findBox && event->type() == QEvent::KeyPress)
        return findBoxKeyPressed(static_cast<QKeyEvent *>(event)->key());
    if ((watched == m_pagePane || watched == m_pagePane->viewport()) && event->type() == QEvent::ContextMenu) {
        showPageMenu(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    if (watched == m_pagePane->viewport() && event->type() == QEvent::ToolTip)
        return showHighlightTip(static_cast<QHelpEvent *>(event));
    return QMainWindow::eventFilter(watched, event);
}

// The line under the window: shown only while it has something to say (a note not in the book, the
// search index still being made after a second).
void MainWindow::buildStatusLine()
{
    statusBar()->setObjectName(QStringLiteral("noteStatus"));
    m_indexStatus = new QLabel(statusBar());
    m_indexStatus->setObjectName(QStringLiteral("lblIndexStatus"));
    m_indexStatus->hide();
    statusBar()->addPermanentWidget(m_indexStatus);
    statusBar()->hide();
    m_notes = new NoteKeeper(*m_notePane, *statusBar(), m_reading, m_ui, this);
    m_notes->addToContextMenu(m_menus->action(MenuAction::NoteHistory));
    connect(m_notes, &NoteKeeper::statusShown, this, [this](bool shown) {
        m_noteUnsavedShown = shown;
        showStatusLine();
    });
    // A build that is over within a second is not worth a word.
    m_indexWait.setSingleShot(true);
    m_indexWait.setInterval(1000);
    connect(&m_indexWait, &QTimer::timeout, this, &MainWindow::showStatusLine);
    connect(&m_reading, &ReadingSession::indexProgress, this, [this](int done, int total) {
        m_indexStatus->setText(tr("Preparing the book for quick searches: %1 %").arg(total > 0 ? done * 100 / total : 0));
        if (!m_indexBuilding) {
            m_indexBuilding = true;
            m_indexWait.start();
        }
        showStatusLine();
    });
    connect(&m_reading, &ReadingSession::indexReady, this, [this] {
        m_indexBuilding = false;
        m_indexWait.stop();
        showStatusLine();
    });
}

void MainWindow::showStatusLine()
{
    const bool indexShown = m_indexBuilding && !m_indexWait.isActive();
    m_indexStatus->setVisible(indexShown);
    const bool shown = m_noteUnsavedShown || indexShown;
    if (shown == !statusBar()->isHidden())
        return;
    statusBar()->setVisible(shown);
    layOut();
}

// True when the key is taken: Enter presses Next, and the whole press is over before the next line runs.
bool MainWindow::findBoxKeyPressed(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter)
        emit m_shell->findPressed(FindButton::Next);
    // Every key, Enter too, leaves the caret where the page's selection began, with nothing selected. A
    // modifier held down on its own is not yet a key: Ctrl+C must still copy what the page has selected.
    const bool modifierAlone = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt
                               || key == Qt::Key_Meta || key == Qt::Key_AltGr;
    if (!modifierAlone)
        m_pagePane->setSelLength(0);
    return enter;
}

void MainWindow::load(SplashWindow *splash)
{
    m_session.display.setNoteHeight(700);
    m_menus->noteWindowItem()->setChecked(m_session.display.values().ViewNote);
    // The section list and the bar's pages; both follow the book again once it is open.
    m_navigation->followBook();
    m_menus->checkSectionsPerPage(m_session.display.values().ParagraphsPerPage);

    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        resize(qRound(area.width() * 0.98), height());
        move(area.left(), area.top());
        resize(width(), qRound(area.height() * 0.95));
    }
    layOut();

    applyFontAndColours(m_pagePane);
    applyFontAndColours(m_notePane);

    if (splash)
        splash->close();
}

// --- drawing the page the reading session composed -------------------------------------------

void MainWindow::onPageChanged(const Page &page)
{
    if (page.isEmpty()) {
        m_pagePane->setText(QString());
        return;
    }
    m_pagePane->setText(page.text);
    setWindowTitle(page.caption);
    m_notes->bind(page.sectionId, page.note);
    m_findHitShown.reset();
    drawHighlights(page);
}

void MainWindow::findTextTyped()
{
    // The box holds one line: a line end pasted into it is a blank, as it reads, with the caret kept after
    // what was pasted.
    const QString text = m_findBox->text();
    if (text.contains(u'\r') || text.contains(u'\n')) {
        const auto flat = [](QString part) {
            return part.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        };
        const QString beforeCaret = flat(text.left(m_findBox->cursorPosition()));
        m_findBox->setText(flat(text));
        m_findBox->setCursorPosition(int(beforeCaret.size()));
        return; // the text set comes back here, without line ends
    }
    m_reading.setFindText(FindText(text, m_findOptions[0]->isChecked()));
}

// The runs the session marks, in its painting order. The reader's highlights are the text's own back
// colour, so that a screen reader's text attributes tell them; the find's hit and the sentence read
// aloud lie over them. The find's hit is the pane's selection, with the focus, also when it opens the page.
void MainWindow::drawHighlights(const Page &page)
{
    // Blended with the back colour the reader chose, as far as the text stays readable on it.
    m_pagePane->markBackgrounds(HighlightMarks::painted(page, m_pagePane->backRgb(), m_pagePane->textRgb()));
    QList<QTextEdit::ExtraSelection> runs;
    for (const PageHighlight &highlight : page.highlights) {
        if (highlight.kind != PageHighlight::Kind::Spoken)
            continue;
        QTextCursor cursor(m_pagePane->document());
        cursor.setPosition(TextBox::toDocumentPosition(page.text, highlight.start));
        cursor.setPosition(TextBox::toDocumentPosition(page.text, highlight.end()), QTextCursor::KeepAnchor);
        QTextEdit::ExtraSelection run;
        run.cursor = cursor;
        run.format.setBackground(m_pagePane->palette().color(QPalette::Highlight).lighter(160));
        run.format.setFontUnderline(true);
        runs.append(run);
    }
    m_pagePane->setExtraSelections(runs);
    const PageHighlight *hit = page.findHit();
    // The hit takes the selection and the focus when it moves, not when another run does (the sentence
    // read aloud moves while the reader writes a note).
    if (hit && *hit != m_findHitShown) {
        m_pagePane->setFocus();
        m_pagePane->setSelection(hit->start, hit->length);
        m_pagePane->setFocus();
    }
    m_findHitShown = hit ? std::optional<PageHighlight>(*hit) : std::nullopt;
}

// --- display settings ----------------------------------------------------------------------

void MainWindow::ApplyDisplaySettings()
{
    applyFontAndColours(m_pagePane);
    applyFontAndColours(m_notePane);
    m_reading.recompose();
}

// Whoever changed the display settings, the window follows: the fonts, colours, check mark and page for a
// change of those, the note pane for showing or hiding it. The note pane's height is the window's own
// (its splitter bar), laid out as the bar is let go.
void MainWindow::followDisplaySettings()
{
    const DisplaySettings &now = m_session.display.values();
    DisplaySettings paneAside = now;
    paneAside.NoteHeight = m_shownDisplay.NoteHeight;
    paneAside.ViewNote = m_shownDisplay.ViewNote;
    const bool pageChanged = paneAside != m_shownDisplay;
    const bool paneChanged = now.ViewNote != m_shownDisplay.ViewNote;
    m_shownDisplay = now;
    if (pageChanged) {
        m_menus->checkSectionsPerPage(now.ParagraphsPerPage);
        ApplyDisplaySettings();
    }
    if (paneChanged) {
        m_menus->noteWindowItem()->setChecked(now.ViewNote);
        layOut();
    }
}

// The item already checked draws the page afresh, as the reader asked; another one changes the setting.
void MainWindow::chooseSectionsPerPage(int n)
{
    m_menus->checkSectionsPerPage(n);
    if (n == m_session.display.values().ParagraphsPerPage)
        ApplyDisplaySettings();
    else
        m_session.display.setParagraphsPerPage(n);
}

void MainWindow::chooseFontSize(int index)
{
    static constexpr int sizes[MainMenus::fontSizeCount] = {10, 14, 17, 24, 30};
    m_menus->checkFontSize(index);
    if (sizes[index] == m_session.display.values().FontSize)
        ApplyDisplaySettings();
    else
        m_session.display.setFontSize(sizes[index]);
}

bool MainWindow::isNoteWindowChecked() const
{
    return m_menus->noteWindowItem()->isChecked();
}

QRect MainWindow::moveFrameInTwips() const
{
    return Twips::fromPixels(m_moveFrame->geometry(), dpi());
}

StoreResult MainWindow::saveSettings()
{
    return SaveSettings(m_session.settings, m_session.display.values(), m_session.CommunityName, m_session.bookmarks,
                        m_session.bookGroup);
}

bool MainWindow::saveBeforeTheEnd()
{
    const bool noteSaved = m_notes->writeWithoutAsking();
    emit m_shell->closing();
    return saveSettings() && noteSaved;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_notes->writeBeforeClose()) {
        event->ignore();
        return;
    }
    emit unloading();
    if (const StoreResult saved = saveSettings(); !saved)
        m_ui.warn(saved.message() + QStringLiteral("\r\n\r\nYour display settings and bookmarks of this session "
                                                   "could not be kept."));
    QCoreApplication::processEvents();
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::buildPanes()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(m_client);
    const double d = dpi();

    m_paneFrame = makeFrame(m_client, "famHidden", QString());
    m_paneFrame->setAccessibleName(tr("Page and note"));
    m_paneFrame->setFlat(true);
    m_paneFrame->setGeometry(Twips::toPixels(famHiddenDesign, d));
    m_geometry.famHidden = famHiddenDesign;

    m_pagePane = named(new TextBox(m_paneFrame), QStringLiteral("txtMain"), tr("Page text"));
    m_pagePane->setReadOnly(true);
    m_pagePane->setUndoRedoEnabled(false); // the highlights' colours are formats of its text, never undone
    m_pagePane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pagePane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pagePane->setText(QStringLiteral("Text1"));
    m_geometry.txtMain = txtMainDesign;

    m_notePane = named(new TextBox(m_paneFrame), QStringLiteral("txtNote"), tr("Your note"));
    m_notePane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notePane->setText(QStringLiteral("Enter Your Note Here\r\n"));
    m_geometry.txtNote = txtNoteDesign;

    m_splitterBar = named(new SplitterBar(QStringLiteral("Enter note here"), m_paneFrame), QStringLiteral("cmdBar"));
    connect(m_splitterBar, &SplitterBar::pointerMoved, this, &MainWindow::onBarMoved);
    connect(m_splitterBar, &SplitterBar::buttonReleased, this, &MainWindow::onBarReleased);
    m_geometry.cmdBar = cmdBarDesign;
}

// "Text to look for": the find box with its mode to the right, the four buttons in a row below.
void MainWindow::buildFindFrame()
{
    const double d = dpi();
    m_findFrame = makeFrame(m_client, "famTextToLookFor", QStringLiteral("Text to look for"));
    m_findFrame->setGeometry(Twips::toPixels(famTextToLookForDesign, d));
    m_findBox = named(new QLineEdit(m_findFrame), QStringLiteral("txtFind"), tr("Text to look for"));
    m_findBox->setGeometry(Twips::toPixels(QRect(120, 270, 1860, 330), d));
    const QString optCaptions[2] = {QStringLiteral("Whole Word"), QStringLiteral("Any Part")};
    for (int i = 0; i < 2; ++i) {
        m_findOptions[i] = named(new QRadioButton(optCaptions[i], m_findFrame), QStringLiteral("optFind_%1").arg(i));
        m_findOptions[i]->setGeometry(Twips::toPixels(QRect(2010, 210 + i * 255, 1470, 255), d));
    }
    m_findOptions[1]->setChecked(true);
    const QString findCaptions[4] = {QStringLiteral("&Next"), QStringLiteral("&Previous"), QStringLiteral("&First"),
                                     QStringLiteral("&Last")};
    const int findColumn[4] = {1, 0, 2, 3}; // left to right: Previous, Next, First, Last
    for (int i = 0; i < 4; ++i) {
        m_findButtons[i] = named(new QPushButton(findCaptions[i], m_findFrame), QStringLiteral("cmdFind_%1").arg(i));
        m_findButtons[i]->setGeometry(Twips::toPixels(QRect(120 + findColumn[i] * 840, 690, 810, 330), d));
        m_findButtons[i]->setEnabled(false); // searching arrives with the find tools
    }
}

void MainWindow::buildMoveFrame()
{
    const double d = dpi();
    m_moveFrame = makeFrame(m_client, "famMove", QStringLiteral("Moving between pages"));
    m_moveFrame->setGeometry(Twips::toPixels(famMoveDesign, d));
    m_pageScrollBar = named(new QScrollBar(Qt::Horizontal, m_moveFrame), QStringLiteral("hsbMain"), tr("Book page"));
    m_pageScrollBar->setGeometry(Twips::toPixels(QRect(120, 270, 2805, 270), d));
    m_pageScrollBar->setPageStep(5);
    m_pageScrollBar->setSingleStep(1);
    m_pageScrollBar->setFocusPolicy(Qt::StrongFocus); // a page reached by the arrow keys as well as the mouse
    m_recordButtons = named(new RecordButtons(m_reading, m_moveFrame), QStringLiteral("datMain"),
                            QStringLiteral("Click to move around"));
    m_recordButtons->setCaption(QStringLiteral("Click to move around"));
    m_recordButtons->setGeometry(Twips::toPixels(QRect(120, recordButtonsTop, 2805, 360), d));
}

void MainWindow::buildQueryAndGoToFrames()
{
    const double d = dpi();
    m_queryFrame = makeFrame(m_client, "famQuery", QStringLiteral("Query"));
    m_queryFrame->setGeometry(Twips::toPixels(famQueryDesign, d));
    const QString queryCaptions[2] = {QStringLiteral("&Query"), QStringLiteral("&UnQuery")};
    for (int i = 0; i < 2; ++i) {
        m_queryButtons[i] = named(new QPushButton(queryCaptions[i], m_queryFrame), QStringLiteral("cmdQuery_%1").arg(i));
        m_queryButtons[i]->setGeometry(Twips::toPixels(QRect(120, 270 + i * 390, 870, 330), d));
        m_queryButtons[i]->setEnabled(false); // queries arrive with the query tools
    }

    m_goToFrame = makeFrame(m_client, "famGoTo", QStringLiteral("To Section..."));
    m_goToFrame->setGeometry(Twips::toPixels(famGoToDesign, d));
    m_sectionList = named(new QComboBox(m_goToFrame), QStringLiteral("cmbGoto"), tr("Section"));
    m_sectionList->setGeometry(Twips::toPixels(sectionListDesign, d));
    m_headersButton = named(new QPushButton(QStringLiteral("&Headers"), m_goToFrame), QStringLiteral("cmdGoTo"));
    m_headersButton->setGeometry(Twips::toPixels(QRect(120, 660, 975, 330), d));
    m_headersButton->setEnabled(false); // the headers index arrives with the search tools

    // Its caption becomes the page while the thumb is dragged, and that is what a screen reader says.
    m_pageTip = named(new QPushButton(QStringLiteral("LOCATE"), m_client), QStringLiteral("cmdLocate"));
    m_pageTip->setGeometry(Twips::toPixels(cmdLocateDesign, d));
    m_pageTip->setVisible(false);
}

// Keyboard order: page, note, then the tools from left to right.
void MainWindow::setTabOrders()
{
    setTabOrder(m_pagePane, m_notePane);
    setTabOrder(m_notePane, m_findBox);
    setTabOrder(m_findBox, m_findOptions[0]);
    setTabOrder(m_findOptions[0], m_findOptions[1]);
    setTabOrder(m_findOptions[1], m_findButtons[1]);
    setTabOrder(m_findButtons[1], m_findButtons[0]);
    setTabOrder(m_findButtons[0], m_findButtons[2]);
    setTabOrder(m_findButtons[2], m_findButtons[3]);
    setTabOrder(m_findButtons[3], m_pageScrollBar);
    setTabOrder(m_pageScrollBar, m_recordButtons->firstButton());
    setTabOrder(m_recordButtons->firstButton(), m_recordButtons->previousButton());
    setTabOrder(m_recordButtons->previousButton(), m_recordButtons->nextButton());
    setTabOrder(m_recordButtons->nextButton(), m_recordButtons->lastButton());
    setTabOrder(m_recordButtons->lastButton(), m_queryButtons[0]);
    setTabOrder(m_queryButtons[0], m_queryButtons[1]);
    setTabOrder(m_queryButtons[1], m_sectionList);
    setTabOrder(m_sectionList, m_headersButton);
}

void MainWindow::applyFontAndColours(TextBox *pane)
{
    const DisplaySettings &s = m_session.display.values();
    QFont font = pane->font();
    font.setBold(s.FontBold);
    font.setPointSize(qMax(1, s.FontSize));
    font.setFamily(s.FontName);
    font.setItalic(s.FontItalic);
    pane->setFont(font);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Text, s.ForeColor);
    palette.setColor(QPalette::Base, s.BackColor);
    pane->setPalette(palette);
}

// --- layout -----------------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layOut();
}

void MainWindow::layOut()
{
    if (isMinimized())
        return;
    // The client area is sized by the window's own layout, which runs late unless asked.
    if (layout())
        layout()->activate();
    const int minimum = toPixels(MainFormLayout::minimumSize);
    if (m_client->width() < minimum || m_client->height() < minimum) {
        resize(width() + qMax(0, minimum - m_client->width()), height() + qMax(0, minimum - m_client->height()));
        return; // the resize lays the window out again
    }
    MainFormLayout::Input input;
    input.clientWidth = toTwips(m_client->width());
    input.clientHeight = toTwips(m_client->height());
    input.findFrameHeight = famTextToLookForDesign.height();
    input.noteHeight = m_session.display.values().NoteHeight;
    input.viewNote = m_session.display.values().ViewNote;
    input.previous = m_geometry;
    m_geometry = MainFormLayout::MainFormResize(input);
    applyGeometry();
}

void MainWindow::applyGeometry()
{
    const double d = dpi();
    m_paneFrame->setGeometry(Twips::toPixels(m_geometry.famHidden, d));
    m_pagePane->setGeometry(Twips::toPixels(m_geometry.txtMain, d));
    m_notePane->setGeometry(Twips::toPixels(m_geometry.txtNote, d));
    m_splitterBar->setGeometry(Twips::toPixels(m_geometry.cmdBar, d));
    const int top = toPixels(m_geometry.bottomFramesTop);
    for (QGroupBox *frame : {m_findFrame, m_moveFrame, m_queryFrame, m_goToFrame})
        frame->move(frame->x(), top);

    if (!m_sectionList)
        return;
    const int designWidth = toPixels(sectionListDesign.width());
    const int width = std::max(designWidth, std::min(m_sectionListWidth, m_client->width() / 3));
    m_sectionList->resize(width, m_sectionList->height());
    m_goToFrame->resize(width + toPixels(famGoToDesign.width() - sectionListDesign.width()), m_goToFrame->height());
}

void MainWindow::setSectionListWidth(int pixels)
{
    m_sectionListWidth = pixels;
    applyGeometry();
}

void MainWindow::toggleNoteWindow()
{
    m_session.display.setViewNote(!m_session.display.values().ViewNote); // the pane follows in followDisplaySettings
}

void MainWindow::onBarMoved(int y, Qt::MouseButtons buttons)
{
    m_splitterBar->setCursor(Qt::SizeVerCursor);
    if (!(buttons & Qt::LeftButton))
        return;
    m_pagePane->lower();
    m_notePane->lower();
    m_splitterBar->raise();
    m_geometry.cmdBar.moveTop(m_geometry.cmdBar.top() + toTwips(y));
    m_splitterBar->move(m_splitterBar->x(), toPixels(m_geometry.cmdBar.top()));
    m_session.display.setNoteHeight(MainFormLayout::noteHeightForBarTop(
        m_geometry.famHidden.height(), m_geometry.txtMain.top(), m_geometry.cmdBar.top()));
    m_splitterBar->setCursor(Qt::SizeVerCursor);
}

void MainWindow::onBarReleased(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        m_session.display.setNoteHeight(
            MainFormLayout::noteHeightOnRelease(m_session.display.values().NoteHeight, m_geometry.famHidden.height()));
        m_splitterBar->unsetCursor();
        layOut();
    }
    m_notePane->setFocus();
}

namespace {
// The one local file a drag carries, or nothing: several files, or anything else, are no book to open.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().constFirst().isLocalFile())
        return {};
    return mime->urls().constFirst().toLocalFile();
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit m_shell->bookDropped(path);
}
