#include "reader/mainwindow.h"

#include "app/bgrcolor.h"
#include "app/session.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "app/ui.h"
#include "import/accessconversion.h"
#include "import/childaccessreader.h"
#include "import/accessfile.h"
#include "reader/pagecomposer.h"
#include "reader/pagenavigation.h"
#include "reader/recordbuttons.h"
#include "reader/splashwindow.h"
#include "reader/splitterbar.h"
#include "store/bookconnection.h"
#include "store/bookschema.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

namespace {

// Design places, in twips, of the controls that the layout never moves (within their frames).
constexpr QRect famTextToLookForDesign(0, 2205, 3510, 1095);
constexpr QRect famMoveDesign(3570, 2205, 3045, 1095);
constexpr QRect famQueryDesign(6720, 2205, 1110, 1095);
constexpr QRect famGoToDesign(7920, 2205, 1215, 1095);
constexpr QRect cmdLocateDesign(5460, 1680, 1380, 330);
constexpr QRect famHiddenDesign(210, 315, 3165, 1680);
constexpr QRect txtMainDesign(210, 240, 2850, 645);
constexpr QRect cmdBarDesign(210, 1050, 2850, 195);
constexpr QRect txtNoteDesign(210, 945, 2850, 645);

constexpr int recordButtonsTop = 600;

QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setAccessibleName(caption);
    return frame;
}

template <typename Widget>
Widget *named(Widget *widget, const QString &name, const QString &accessible)
{
    widget->setObjectName(name);
    widget->setAccessibleName(accessible);
    return widget;
}

QString withoutAccessKey(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

MainWindow::MainWindow(Session &session, UiServices &ui, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_ui(ui)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zerani Folioset Product"));
    buildControls();
    buildMenus();

    connect(&m_datMain, &RecordCursor::repositioned, this, &MainWindow::onRepositioned);
    connect(&m_datMain, &RecordCursor::noteWriteFailed, this, &MainWindow::onNoteWriteFailed);

    m_navigation = new PageNavigation(*this, this);
    connect(m_cmbGoto, &QComboBox::activated, this,
            [this](int index) { m_navigation->sectionChosen(m_cmbGoto->itemText(index)); });
}

MainWindow::~MainWindow() = default;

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

void MainWindow::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(m_client);
    const double d = dpi();

    m_famHidden = makeFrame(m_client, "famHidden", QString());
    m_famHidden->setAccessibleName(tr("Page and note"));
    m_famHidden->setFlat(true);
    m_famHidden->setGeometry(Twips::toPixels(famHiddenDesign, d));
    m_geometry.famHidden = famHiddenDesign;

    m_txtMain = named(new TextBox(m_famHidden), QStringLiteral("txtMain"), tr("Page text"));
    m_txtMain->setReadOnly(true);
    m_txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtMain->setText(QStringLiteral("Text1"));
    m_geometry.txtMain = txtMainDesign;

    m_txtNote = named(new TextBox(m_famHidden), QStringLiteral("txtNote"), tr("Your note"));
    m_txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtNote->setText(QStringLiteral("Enter Your Note Here\r\n"));
    m_txtNote->viewport()->setMouseTracking(true);
    m_txtNote->viewport()->installEventFilter(this);
    m_txtNote->installEventFilter(this);
    connect(m_txtNote, &QPlainTextEdit::textChanged, this, &MainWindow::noteEdited);
    m_geometry.txtNote = txtNoteDesign;

    m_cmdBar = named(new SplitterBar(QStringLiteral("Enter note here"), m_famHidden), QStringLiteral("cmdBar"),
                     tr("Enter note here"));
    connect(m_cmdBar, &SplitterBar::pointerMoved, this, &MainWindow::onBarMoved);
    connect(m_cmdBar, &SplitterBar::buttonReleased, this, &MainWindow::onBarReleased);
    m_geometry.cmdBar = cmdBarDesign;

    // "Text to look for": the find box with its mode to the right, the four buttons in a row below.
    m_famTextToLookFor = makeFrame(m_client, "famTextToLookFor", QStringLiteral("Text to look for"));
    m_famTextToLookFor->setGeometry(Twips::toPixels(famTextToLookForDesign, d));
    m_txtFind = named(new QLineEdit(m_famTextToLookFor), QStringLiteral("txtFind"), tr("Text to look for"));
    m_txtFind->setGeometry(Twips::toPixels(QRect(120, 270, 1860, 330), d));
    const QString optCaptions[2] = {QStringLiteral("Whole Word"), QStringLiteral("Any Part")};
    for (int i = 0; i < 2; ++i) {
        m_optFind[i] = named(new QRadioButton(optCaptions[i], m_famTextToLookFor),
                             QStringLiteral("optFind_%1").arg(i), optCaptions[i]);
        m_optFind[i]->setGeometry(Twips::toPixels(QRect(2010, 210 + i * 255, 1470, 255), d));
    }
    m_optFind[1]->setChecked(true);
    const QString findCaptions[4] = {QStringLiteral("&Next"), QStringLiteral("&Previous"), QStringLiteral("&First"),
                                     QStringLiteral("&Last")};
    const int findColumn[4] = {1, 0, 2, 3}; // left to right: Previous, Next, First, Last
    for (int i = 0; i < 4; ++i) {
        m_cmdFind[i] = named(new QPushButton(findCaptions[i], m_famTextToLookFor),
                             QStringLiteral("cmdFind_%1").arg(i), withoutAccessKey(findCaptions[i]));
        m_cmdFind[i]->setGeometry(Twips::toPixels(QRect(120 + findColumn[i] * 840, 690, 810, 330), d));
        m_cmdFind[i]->setEnabled(false); // searching arrives with the find tools
    }

    m_famMove = makeFrame(m_client, "famMove", QStringLiteral("Moving between pages"));
    m_famMove->setGeometry(Twips::toPixels(famMoveDesign, d));
    m_hsbMain = named(new QScrollBar(Qt::Horizontal, m_famMove), QStringLiteral("hsbMain"), tr("Book page"));
    m_hsbMain->setGeometry(Twips::toPixels(QRect(120, 270, 2805, 270), d));
    m_hsbMain->setPageStep(5);
    m_hsbMain->setSingleStep(1);
    m_hsbMain->setFocusPolicy(Qt::StrongFocus); // a page reached by the arrow keys as well as the mouse
    m_recordButtons = named(new RecordButtons(m_datMain, m_famMove), QStringLiteral("datMain"),
                            QStringLiteral("Click to move around"));
    m_recordButtons->setCaption(QStringLiteral("Click to move around"));
    m_recordButtons->setGeometry(Twips::toPixels(QRect(120, recordButtonsTop, 2805, 360), d));

    m_famQuery = makeFrame(m_client, "famQuery", QStringLiteral("Query"));
    m_famQuery->setGeometry(Twips::toPixels(famQueryDesign, d));
    const QString queryCaptions[2] = {QStringLiteral("&Query"), QStringLiteral("&UnQuery")};
    for (int i = 0; i < 2; ++i) {
        m_cmdQuery[i] = named(new QPushButton(queryCaptions[i], m_famQuery), QStringLiteral("cmdQuery_%1").arg(i),
                              withoutAccessKey(queryCaptions[i]));
        m_cmdQuery[i]->setGeometry(Twips::toPixels(QRect(120, 270 + i * 390, 870, 330), d));
        m_cmdQuery[i]->setEnabled(false); // queries arrive with the query tools
    }

    m_famGoTo = makeFrame(m_client, "famGoTo", QStringLiteral("To Section..."));
    m_famGoTo->setGeometry(Twips::toPixels(famGoToDesign, d));
    m_cmbGoto = named(new QComboBox(m_famGoTo), QStringLiteral("cmbGoto"), tr("Section"));
    m_cmbGoto->setGeometry(Twips::toPixels(QRect(120, 270, 975, 330), d));
    m_cmdGoTo = named(new QPushButton(QStringLiteral("&Headers"), m_famGoTo), QStringLiteral("cmdGoTo"),
                      QStringLiteral("Headers"));
    m_cmdGoTo->setGeometry(Twips::toPixels(QRect(120, 660, 975, 330), d));
    m_cmdGoTo->setEnabled(false); // the headers index arrives with the search tools

    m_cmdLocate = named(new QPushButton(QStringLiteral("LOCATE"), m_client), QStringLiteral("cmdLocate"),
                        QStringLiteral("LOCATE"));
    m_cmdLocate->setGeometry(Twips::toPixels(cmdLocateDesign, d));
    m_cmdLocate->setVisible(false);

    // Keyboard order: page, note, then the tools from left to right.
    setTabOrder(m_txtMain, m_txtNote);
    setTabOrder(m_txtNote, m_txtFind);
    setTabOrder(m_txtFind, m_optFind[0]);
    setTabOrder(m_optFind[0], m_optFind[1]);
    setTabOrder(m_optFind[1], m_cmdFind[1]);
    setTabOrder(m_cmdFind[1], m_cmdFind[0]);
    setTabOrder(m_cmdFind[0], m_cmdFind[2]);
    setTabOrder(m_cmdFind[2], m_cmdFind[3]);
    setTabOrder(m_cmdFind[3], m_hsbMain);
    setTabOrder(m_hsbMain, m_recordButtons->firstButton());
    setTabOrder(m_recordButtons->firstButton(), m_recordButtons->previousButton());
    setTabOrder(m_recordButtons->previousButton(), m_recordButtons->nextButton());
    setTabOrder(m_recordButtons->nextButton(), m_recordButtons->lastButton());
    setTabOrder(m_recordButtons->lastButton(), m_cmdQuery[0]);
    setTabOrder(m_cmdQuery[0], m_cmdQuery[1]);
    setTabOrder(m_cmdQuery[1], m_cmbGoto);
    setTabOrder(m_cmbGoto, m_cmdGoTo);
}

QAction *MainWindow::addItem(QMenu *menu, const char *group, int index, const QString &caption,
                             const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        m_shortcutItems.append(action);
    }
    return action;
}

void MainWindow::addSeparator(QMenu *menu, const char *group, int index)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index));
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, "mnuFile", 0, QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P))->setEnabled(false);
    addSeparator(file, "mnuFile", 1);
    addItem(file, "mnuFile", 2, QStringLiteral("&Export to Text File"), QKeySequence(Qt::CTRL | Qt::Key_T))
        ->setEnabled(false);
    addSeparator(file, "mnuFile", 3);
    QAction *exit = addItem(file, "mnuFile", 4, QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addItem(edit, "mnuEdit", 0, QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C))->setEnabled(false);

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    addItem(view, "mnuView", 0, QStringLiteral("&This text in new window..."), QKeySequence(Qt::CTRL | Qt::Key_N))
        ->setEnabled(false);
    addItem(view, "mnuView", 1, QStringLiteral("&Headers Index..."), QKeySequence(Qt::CTRL | Qt::Key_H))
        ->setEnabled(false);
    m_noteWindowItem = addItem(view, "mnuView", 2, QStringLiteral("&Note Window"));
    m_noteWindowItem->setCheckable(true);
    m_noteWindowItem->setChecked(true);
    connect(m_noteWindowItem, &QAction::triggered, this, [this] {
        // The item's own toggle is undone: the check mark follows ViewNote, as the dispatch sets it.
        m_noteWindowItem->setChecked(m_session.display.ViewNote);
        toggleNoteWindow();
    });
    addSeparator(view, "mnuView", 3);
    QMenu *para = view->addMenu(QStringLiteral("&Sections per page"));
    para->setObjectName(QStringLiteral("mnuView_4"));
    for (int n = 1; n <= 10; ++n) {
        const QKeySequence key(Qt::SHIFT | static_cast<Qt::Key>(n == 10 ? Qt::Key_F11 : Qt::Key_F1 + n - 1));
        m_paraItems[n] = addItem(para, "mnuPara", n, QString::number(n), key);
        m_paraItems[n]->setCheckable(true);
        connect(m_paraItems[n], &QAction::triggered, this, [this, n] { chooseSectionsPerPage(n); });
    }
    QMenu *font = view->addMenu(QStringLiteral("&Font Size"));
    font->setObjectName(QStringLiteral("mnuView_5"));
    const QString fontCaptions[5] = {QStringLiteral("&Small"), QStringLiteral("&Medium"), QStringLiteral("&Large"),
                                     QStringLiteral("&Extra Large"), QStringLiteral("&Really too large")};
    for (int i = 0; i < 5; ++i) {
        m_fontItems[i] = addItem(font, "mnuFont", i, fontCaptions[i]);
        m_fontItems[i]->setCheckable(true);
        connect(m_fontItems[i], &QAction::triggered, this, [this, i] { chooseFontSize(i); });
    }

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    addItem(tools, "mnuTools", 1, QStringLiteral("&Options..."), QKeySequence(Qt::CTRL | Qt::Key_O))->setEnabled(false);
    addSeparator(tools, "mnuTools", 2);
    addItem(tools, "mnuTools", 3, QStringLiteral("&Find Your Note..."), QKeySequence(Qt::CTRL | Qt::Key_Y))
        ->setEnabled(false);
    QAction *gotoPage = addItem(tools, "mnuTools", 4, QStringLiteral("&Goto Page..."), QKeySequence(Qt::Key_F5));
    connect(gotoPage, &QAction::triggered, this, [this] { m_navigation->showGotoPage(); });
    addSeparator(tools, "mnuTools", 5);
    addItem(tools, "mnuTools", 6, QStringLiteral("&Feast Preparation Wizard..."))->setEnabled(false);

    QMenu *bookmarks = bar->addMenu(QStringLiteral("&BookMark"));
    bookmarks->setObjectName(QStringLiteral("mnuBookMark"));
    m_bookmarkItems[0] = addItem(bookmarks, "mnuBookMark", 0, QStringLiteral("&Add Bookmark"),
                                 QKeySequence(Qt::CTRL | Qt::Key_A));
    m_bookmarkItems[1] = addItem(bookmarks, "mnuBookMark", 1, QStringLiteral("&Edit/Remove BookMarks"));
    m_bookmarkItems[0]->setEnabled(false);
    m_bookmarkItems[1]->setEnabled(false);
    m_bookmarkItems[2] = bookmarks->addSeparator();
    m_bookmarkItems[2]->setObjectName(QStringLiteral("mnuBookMark_2"));
    for (int i = 3; i <= 11; ++i) {
        m_bookmarkItems[i] = addItem(bookmarks, "mnuBookMark", i, QString());
        m_bookmarkItems[i]->setVisible(false);
    }

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "mnuHelp", 0, QStringLiteral("Other Zerani Software you can get!"))->setEnabled(false);
    addSeparator(help, "mnuHelp", 1);
    addItem(help, "mnuHelp", 2, QStringLiteral("&About..."))->setEnabled(false);

    // Text boxes claim Ctrl+C, Ctrl+X and Ctrl+A for themselves; the menu's shortcuts must win.
    for (QWidget *w : {static_cast<QWidget *>(m_txtMain), static_cast<QWidget *>(m_txtNote),
                       static_cast<QWidget *>(m_txtFind), static_cast<QWidget *>(m_cmbGoto)})
        w->installEventFilter(this);
}

bool MainWindow::isMenuShortcut(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    for (const QAction *action : m_shortcutItems) {
        if (action->isEnabled() && action->shortcut() == pressed)
            return true;
    }
    return false;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isMenuShortcut(static_cast<QKeyEvent *>(event)))
        return true; // not accepted, so the shortcut map hands the key to the menu item
    if (watched == m_txtNote->viewport() && event->type() == QEvent::MouseMove)
        blankEmptyNote();
    if (watched == m_txtNote && event->type() == QEvent::FocusOut)
        blankEmptyNote();
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::LoadDataBase(const BookPlaces &places)
{
    const QString fatal = QStringLiteral("Unable to find: ") + QLatin1String(BookSchema::fileName)
                          + QStringLiteral("\r\n\r\nPlease make sure it is in the same directory as this program.");
    const QString found = locateBook(places);
    if (found.isEmpty() || !FileExists(found)) {
        m_ui.showMessage({fatal, MessageIcon::Critical, MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
        return false;
    }

    // Check the file is a book before anything is written to it, or copied from it.
    BookConnection probe;
    StoreResult opened = probe.open(found);
    // An Access book of the earlier edition is converted, notes and all, once the reader agrees.
    if (!opened && AccessFile::isAccess(found)) {
        AccessConversion conversion(found);
        // libmdb reads the old file in a child process where the converter is at hand, so that a damaged
        // file which crashes it cannot take the reader, or the reader's notes, down with it.
        if (const QString converter = ChildAccessReader::findConverter(QCoreApplication::applicationDirPath());
            !converter.isEmpty()) {
            conversion.setSectionReader([converter](const QString &access, std::vector<BookSection> *sections) {
                return ChildAccessReader::read(converter, access, sections);
            });
        }
        if (m_ui.showMessage({conversion.question(), MessageIcon::Question, MessageButtons::YesNo,
                              QString::fromLatin1(AppTitle::full)}) == MessageAnswer::Yes) {
            StoreResult converted;
            {
                BusyPointer busy(m_ui);
                converted = conversion.convertInPlace();
            }
            if (!converted) {
                m_ui.showMessage({converted.message() + QStringLiteral("\r\n\r\nLumivane will now close."),
                                  MessageIcon::Critical, MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
                return false;
            }
            opened = probe.open(found);
        }
    }
    if (!opened) {
        m_ui.showMessage({opened.message() + QStringLiteral("\r\n\r\nLumivane will now close."), MessageIcon::Critical,
                          MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
        return false;
    }
    const WritableBook book = ensureWritableBook(found, places, canWriteFolder);
    if (!book.result) {
        m_ui.warn(book.result.message() + QStringLiteral("\r\n\r\nThe book is opened where it is; notes you write "
                                                         "may not be saved."));
    }
    const QString path = book.result ? book.path : found;
    // Checking a book reads all of it; the cursor keeps the connection that has just done so.
    if (path == found)
        m_datMain.adoptConnection(std::move(probe));
    else
        m_datMain.setDatabaseName(path);
    return true;
}

bool MainWindow::load(const BookPlaces &places, SplashWindow *splash)
{
    InitTables(m_session);
    if (!LoadDataBase(places))
        return false;

    m_cmbGoto->clear();
    for (int n = 1; n <= Session::sectionCount; ++n)
        m_cmbGoto->addItem(m_session.SectionNumerals[static_cast<size_t>(n)]);
    m_session.SectionListUpdating = true;
    m_cmbGoto->setCurrentIndex(0);
    m_session.SectionListUpdating = false;

    m_session.display.NoteHeight = 700;
    m_noteWindowItem->setChecked(m_session.display.ViewNote);
    m_hsbMain->setRange(3, 339);
    for (int n = 1; n <= 10; ++n)
        m_paraItems[n]->setChecked(n == m_session.display.ParagraphsPerPage);

    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        resize(qRound(area.width() * 0.98), height());
        move(area.left(), area.top());
        resize(width(), qRound(area.height() * 0.95));
    }
    layOut();

    applyFontAndColours(m_txtMain);
    applyFontAndColours(m_txtNote);

    if (splash)
        splash->close();
    return true;
}

bool MainWindow::openBook()
{
    m_datMain.setRecordSource(RecordSource::wholeTable());
    if (const StoreResult opened = m_datMain.refresh(); !opened) {
        m_ui.showMessage({opened.message() + QStringLiteral("\r\n\r\nLumivane will now close."), MessageIcon::Critical,
                          MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
        return false;
    }
    return true;
}

void MainWindow::applyFontAndColours(TextBox *pane)
{
    const DisplaySettings &s = m_session.display;
    QFont font = pane->font();
    font.setBold(s.FontBold != 0);
    font.setPointSize(qMax<int>(1, s.FontSize));
    font.setFamily(s.FontName);
    font.setItalic(s.FontItalic != 0);
    pane->setFont(font);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Text, BgrColor::toColor(s.ForeColor));
    palette.setColor(QPalette::Base, BgrColor::toColor(s.BackColor));
    pane->setPalette(palette);
}

// --- composing the screen page ---------------------------------------------------------------

void MainWindow::WriteTextToScreen()
{
    if (m_session.WritingInProgress)
        return;
    // Composition needs a current record; without one nothing changes and no flag is left set.
    if (!m_datMain.hasCurrentRecord())
        return;

    {
        BusyPointer busy(m_ui);
        m_txtMain->setText(QString());
        m_session.WritingInProgress = true;

        const Bookmark held = m_datMain.bookmark();
        const QVariant firstPage = m_datMain.field(BookField::Page);
        QString pageText;
        for (int i = 0; i < m_session.display.ParagraphsPerPage; ++i) {
            pageText += PageComposer::sectionText(m_datMain.field(BookField::Body));
            if (!m_datMain.moveNext())
                break;
            if (m_datMain.eof()) {
                m_datMain.movePrevious();
                break;
            }
        }
        m_txtMain->setText(PageComposer::truncatedForDisplay(pageText));
        const QString endPage = m_datMain.field(BookField::Page).toString();
        m_datMain.setBookmark(held);
        AssignCaption(firstPage, endPage);
        m_session.WritingInProgress = false;
    }
    bindNote();

    // The first occurrence of the find text is selected, also when it opens the page.
    const QString find = m_txtFind->text();
    const int offset = PageComposer::findTextOffset(m_txtMain->text(), find);
    if (offset >= 0) {
        m_txtMain->setFocus();
        m_txtMain->setSelection(offset, static_cast<int>(find.size()));
        m_txtMain->setFocus();
    }
}

bool MainWindow::AssignCaption(const QVariant &fromPage, const QString &toPage)
{
    setWindowTitle(PageComposer::caption(m_datMain.field(BookField::Roman), fromPage.toString(), toPage,
                                         m_session.QueryActive));
    return false;
}

QString MainWindow::currentPageText() const
{
    return m_txtMain->text();
}

void MainWindow::onRepositioned()
{
    m_session.RepositionSeen = true;
    // Walks over the records (composing, the headers index) put the cursor back where they began; the
    // note pane is bound once they are done rather than on every step.
    if (!m_session.WritingInProgress)
        bindNote();
    if (m_datMain.noMatch()) {
        if (m_session.PageSeekActive) {
            m_session.RepositionSeen = false;
            return;
        }
        m_ui.inform(QStringLiteral("No more text found with your attributes."));
    }
    if (m_datMain.bof() && m_datMain.eof()) {
        // An empty book has no whole table to fall back to; refreshing it again would never end.
        if (m_datMain.recordSource().isWholeTable()) {
            m_txtMain->setText(QString());
            return;
        }
        m_ui.inform(QStringLiteral("There were no paragraphs with the text you chose. Try other text, or less text."));
        m_datMain.setRecordSource(RecordSource::wholeTable());
        m_datMain.refresh();
        return;
    }
    if (!m_session.WritingInProgress)
        WriteTextToScreen();
}

// --- display settings ----------------------------------------------------------------------

void MainWindow::ApplyDisplaySettings()
{
    applyFontAndColours(m_txtMain);
    applyFontAndColours(m_txtNote);
    WriteTextToScreen();
}

void MainWindow::chooseSectionsPerPage(int n)
{
    m_session.SectionListUpdating = true;
    for (int i = 1; i <= 10; ++i)
        m_paraItems[i]->setChecked(false);
    m_session.display.ParagraphsPerPage = static_cast<qint16>(n);
    m_paraItems[n]->setChecked(true);
    ApplyDisplaySettings();
    m_session.SectionListUpdating = false;
}

void MainWindow::chooseFontSize(int index)
{
    static constexpr qint16 sizes[5] = {10, 14, 17, 24, 30};
    for (QAction *item : m_fontItems)
        item->setChecked(false);
    m_session.display.FontSize = sizes[index];
    m_fontItems[index]->setChecked(true);
    ApplyDisplaySettings();
}

QAction *MainWindow::menuItem(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

bool MainWindow::isNoteWindowChecked() const
{
    return m_noteWindowItem->isChecked();
}

void MainWindow::checkSectionsPerPageItem(int n)
{
    for (int i = 1; i <= 10; ++i)
        m_paraItems[i]->setChecked(i == n);
}

QRect MainWindow::moveFrameInTwips() const
{
    return Twips::fromPixels(m_famMove->geometry(), dpi());
}

// --- the note pane ----------------------------------------------------------------------------

void MainWindow::bindNote()
{
    if (!m_datMain.hasCurrentRecord())
        return;
    const QVariant note = m_datMain.field(BookField::Note);
    const QString text = note.isValid() ? note.toString() : QString();
    if (m_noteBound && text == m_txtNote->text())
        return;
    m_bindingNote = true;
    m_txtNote->setText(text);
    m_bindingNote = false;
    m_noteBound = true;
}

void MainWindow::noteEdited()
{
    if (m_bindingNote || !m_noteBound || !m_datMain.hasCurrentRecord())
        return;
    m_datMain.editNote(m_txtNote->text());
}

void MainWindow::blankEmptyNote()
{
    if (m_noteBound && m_txtNote->text().isEmpty())
        m_txtNote->setText(QStringLiteral(" "));
}

void MainWindow::onNoteWriteFailed(const QString &message)
{
    if (m_closing)
        return; // the close asks its own question
    m_ui.warn(QStringLiteral("Your note could not be saved, so Lumivane stays on this section:\r\n\r\n") + message);
}

bool MainWindow::writePendingNoteBeforeClose()
{
    if (!m_datMain.hasPendingEdit())
        return true;
    m_closing = true;
    const StoreResult written = m_datMain.update();
    m_closing = false;
    if (written)
        return true;
    return m_ui.ask(QStringLiteral("Your note could not be saved:\r\n\r\n") + written.message()
                    + QStringLiteral("\r\n\r\nClose Lumivane anyway? The note will be lost."));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!writePendingNoteBeforeClose()) {
        event->ignore();
        return;
    }
    emit unloading();
    const StoreResult saved = SaveSettings(m_session.settings, m_session.display, m_session.CommunityName,
                                           m_session.bookmarks);
    if (!saved)
        m_ui.warn(saved.message() + QStringLiteral("\r\n\r\nYour display settings and bookmarks of this session "
                                                   "could not be kept."));
    QCoreApplication::processEvents();
    event->accept();
    QCoreApplication::quit();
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
    input.noteHeight = m_session.display.NoteHeight;
    input.viewNote = m_session.display.ViewNote;
    input.previous = m_geometry;
    m_geometry = MainFormLayout::MainFormResize(input);
    applyGeometry();
}

void MainWindow::applyGeometry()
{
    const double d = dpi();
    m_famHidden->setGeometry(Twips::toPixels(m_geometry.famHidden, d));
    m_txtMain->setGeometry(Twips::toPixels(m_geometry.txtMain, d));
    m_txtNote->setGeometry(Twips::toPixels(m_geometry.txtNote, d));
    m_cmdBar->setGeometry(Twips::toPixels(m_geometry.cmdBar, d));
    const int top = toPixels(m_geometry.bottomFramesTop);
    for (QGroupBox *frame : {m_famTextToLookFor, m_famMove, m_famQuery, m_famGoTo})
        frame->move(frame->x(), top);
}

void MainWindow::toggleNoteWindow()
{
    m_session.display.ViewNote = !m_session.display.ViewNote;
    m_noteWindowItem->setChecked(m_session.display.ViewNote);
    layOut();
}

void MainWindow::onBarMoved(int y, Qt::MouseButtons buttons)
{
    m_cmdBar->setCursor(Qt::SizeVerCursor);
    if (!(buttons & Qt::LeftButton))
        return;
    m_txtMain->lower();
    m_txtNote->lower();
    m_cmdBar->raise();
    m_geometry.cmdBar.moveTop(m_geometry.cmdBar.top() + toTwips(y));
    m_cmdBar->move(m_cmdBar->x(), toPixels(m_geometry.cmdBar.top()));
    m_session.display.NoteHeight = static_cast<qint16>(MainFormLayout::noteHeightForBarTop(
        m_geometry.famHidden.height(), m_geometry.txtMain.top(), m_geometry.cmdBar.top()));
    m_cmdBar->setCursor(Qt::SizeVerCursor);
}

void MainWindow::onBarReleased(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        m_session.display.NoteHeight = static_cast<qint16>(
            MainFormLayout::noteHeightOnRelease(m_session.display.NoteHeight, m_geometry.famHidden.height()));
        m_cmdBar->unsetCursor();
        layOut();
    }
    m_txtNote->setFocus();
}
