// The reader's main window (src/reader/mainwindow.cpp) at its first page, without its logic: no reading
// session, no rooms, no signals, no event filters. The same widget classes (the program's own where the
// reader has them), object names, texts, fonts and places, laid out by the reader's own MainFormLayout
// at the window's size, so that what the floor paints is what the reader paints. The frames' design places
// are the reader's own (mainformlayout.h); the places inside them below are mainwindow.cpp's, which
// writes them where it makes each control: a change there must be made here too. The find, query
// and headers buttons are left enabled, as the reader's rooms leave them by its first page.
#include "floorcontrols.h"

#include "common/textbox.h"
#include "common/twips.h"
#include "reader/mainformlayout.h"
#include "reader/recordbuttons.h"
#include "reader/splitterbar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>

namespace {

using namespace MainFormLayout; // the design places, the reader's own

template <typename Widget>
Widget *named(Widget *widget, const QString &name, const QString &accessible = QString())
{
    widget->setObjectName(name);
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    return widget;
}

QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption, const QRect &design, double dpi)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(Twips::toPixels(design, dpi));
    return frame;
}

} // namespace

void buildReaderControls(QMainWindow &window, ReaderControls &controls, const FirstPageFacts &facts,
                         const QRect &geometry)
{
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Zerani Folioset Product"));
    window.setAcceptDrops(true);
    const double d = window.logicalDpiY() > 0 ? window.logicalDpiY() : 96.0;

    // The panes: page, note and the splitter bar between them, in their flat frame.
    auto *client = new QWidget(&window);
    client->setObjectName(QStringLiteral("clientArea"));
    window.setCentralWidget(client);
    QGroupBox *paneFrame = makeFrame(client, "famHidden", QString(), famHiddenDesign, d);
    paneFrame->setAccessibleName(QStringLiteral("Page and note"));
    paneFrame->setFlat(true);
    TextBox *page = named(new TextBox(paneFrame), QStringLiteral("txtMain"), QStringLiteral("Page text"));
    page->setReadOnly(true);
    page->setUndoRedoEnabled(false);
    page->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    page->setText(QStringLiteral("Text1"));
    TextBox *note = named(new TextBox(paneFrame), QStringLiteral("txtNote"), QStringLiteral("Your note"));
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    note->setText(QStringLiteral("Enter Your Note Here\r\n"));
    auto *bar = named(new SplitterBar(QStringLiteral("Enter note here"), paneFrame), QStringLiteral("cmdBar"));

    // "Text to look for": the find box, its two modes, the four buttons.
    QGroupBox *findFrame = makeFrame(client, "famTextToLookFor", QStringLiteral("Text to look for"), famTextToLookForDesign, d);
    auto *findBox = named(new QLineEdit(findFrame), QStringLiteral("txtFind"), QStringLiteral("Text to look for"));
    findBox->setGeometry(Twips::toPixels(QRect(120, 270, 1860, 330), d));
    const QString optCaptions[2] = {QStringLiteral("Whole Word"), QStringLiteral("Any Part")};
    QRadioButton *findOptions[2];
    for (int i = 0; i < 2; ++i) {
        findOptions[i] = named(new QRadioButton(optCaptions[i], findFrame), QStringLiteral("optFind_%1").arg(i));
        findOptions[i]->setGeometry(Twips::toPixels(QRect(2010, 210 + i * 255, 1470, 255), d));
    }
    findOptions[1]->setChecked(true);
    const QString findCaptions[4] = {QStringLiteral("&Next"), QStringLiteral("&Previous"), QStringLiteral("&First"),
                                     QStringLiteral("&Last")};
    const int findColumn[4] = {1, 0, 2, 3};
    QPushButton *findButtons[4];
    for (int i = 0; i < 4; ++i) {
        findButtons[i] = named(new QPushButton(findCaptions[i], findFrame), QStringLiteral("cmdFind_%1").arg(i));
        findButtons[i]->setGeometry(Twips::toPixels(QRect(120 + findColumn[i] * 840, 690, 810, 330), d));
    }

    // "Moving between pages": the pages' scroll bar over the record buttons.
    QGroupBox *moveFrame = makeFrame(client, "famMove", QStringLiteral("Moving between pages"), famMoveDesign, d);
    auto *pages = named(new QScrollBar(Qt::Horizontal, moveFrame), QStringLiteral("hsbMain"), QStringLiteral("Book page"));
    pages->setGeometry(Twips::toPixels(QRect(120, 270, 2805, 270), d));
    pages->setPageStep(5);
    pages->setSingleStep(1);
    pages->setFocusPolicy(Qt::StrongFocus);
    pages->setTracking(false);
    pages->setRange(facts.firstPage, facts.lastPage); // the thumb as the book's pages size it
    auto *records = named(new RecordButtons(controls.idle, moveFrame), QStringLiteral("datMain"),
                          QStringLiteral("Click to move around"));
    records->setCaption(QStringLiteral("Click to move around"));
    records->setGeometry(Twips::toPixels(QRect(120, 600, 2805, 360), d));

    // "Query" and "To Section...".
    QGroupBox *queryFrame = makeFrame(client, "famQuery", QStringLiteral("Query"), famQueryDesign, d);
    const QString queryCaptions[2] = {QStringLiteral("&Query"), QStringLiteral("&UnQuery")};
    QPushButton *queryButtons[2];
    for (int i = 0; i < 2; ++i) {
        queryButtons[i] = named(new QPushButton(queryCaptions[i], queryFrame), QStringLiteral("cmdQuery_%1").arg(i));
        queryButtons[i]->setGeometry(Twips::toPixels(QRect(120, 270 + i * 390, 870, 330), d));
    }
    QGroupBox *goToFrame = makeFrame(client, "famGoTo", QStringLiteral("To Section..."), famGoToDesign, d);
    auto *sectionList = named(new QComboBox(goToFrame), QStringLiteral("cmbGoto"), QStringLiteral("Section"));
    sectionList->setGeometry(Twips::toPixels(sectionListDesign, d));
    sectionList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto *rows = qobject_cast<QListView *>(sectionList->view()))
        rows->setUniformItemSizes(true);
    // The first section's numeral alone: the reader's list model over the whole book is its logic.
    sectionList->addItem(facts.numeral);
    sectionList->setCurrentIndex(0);
    sectionList->setToolTip(facts.numeral);
    auto *headers = named(new QPushButton(QStringLiteral("&Headers"), goToFrame), QStringLiteral("cmdGoTo"));
    headers->setGeometry(Twips::toPixels(QRect(120, 660, 975, 330), d));
    auto *pageTip = named(new QPushButton(QStringLiteral("LOCATE"), client), QStringLiteral("cmdLocate"));
    pageTip->setGeometry(Twips::toPixels(cmdLocateDesign, d));
    pageTip->setVisible(false);

    QWidget *order[] = {page, note, findBox, findOptions[0], findOptions[1], findButtons[1], findButtons[0],
                        findButtons[2], findButtons[3], pages, records->firstButton(), records->previousButton(),
                        records->nextButton(), records->lastButton(), queryButtons[0], queryButtons[1], sectionList,
                        headers};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // The status line, made and hidden until it has something to say.
    window.statusBar()->setObjectName(QStringLiteral("noteStatus"));
    auto *indexStatus = new QLabel(window.statusBar());
    indexStatus->setObjectName(QStringLiteral("lblIndexStatus"));
    indexStatus->hide();
    window.statusBar()->addPermanentWidget(indexStatus);
    window.statusBar()->hide();

    note->setText(facts.note);

    // Sized as the reader's load() sizes it, then laid out by the reader's own rules.
    window.setGeometry(geometry);
    if (window.layout())
        window.layout()->activate();
    MainFormLayout::Input input;
    input.clientWidth = Twips::fromPixels(client->width(), d);
    input.clientHeight = Twips::fromPixels(client->height(), d);
    input.findFrameHeight = famTextToLookForDesign.height();
    input.noteHeight = 700; // as load() sets it
    input.viewNote = controls.display.ViewNote;
    input.previous = {famHiddenDesign, txtMainDesign, txtNoteDesign, cmdBarDesign, 0};
    const MainFormLayout::Geometry laid = MainFormLayout::MainFormResize(input);
    paneFrame->setGeometry(Twips::toPixels(laid.famHidden, d));
    page->setGeometry(Twips::toPixels(laid.txtMain, d));
    note->setGeometry(Twips::toPixels(laid.txtNote, d));
    bar->setGeometry(Twips::toPixels(laid.cmdBar, d));
    const int top = Twips::toPixels(laid.bottomFramesTop, d);
    for (QGroupBox *frame : {findFrame, moveFrame, queryFrame, goToFrame})
        frame->move(frame->x(), top);

    // A book of Roman numerals keeps the design's narrow list; any other has it as wide as its numeral (the
    // reader measures the book's widest, which it keeps with the book), up to a third of the window.
    static const QRegularExpression roman(QStringLiteral("^[IVXLCDM]+$"));
    int wanted = 0;
    if (!roman.match(facts.numeral).hasMatch()) {
        QStyleOptionComboBox option;
        option.initFrom(sectionList);
        const QFontMetrics metrics = sectionList->fontMetrics();
        wanted = sectionList->style()
                     ->sizeFromContents(QStyle::CT_ComboBox, &option,
                                        QSize(metrics.horizontalAdvance(facts.numeral) + metrics.averageCharWidth(),
                                              metrics.height()),
                                        sectionList)
                     .width();
    }
    const int width = std::max(Twips::toPixels(sectionListDesign.width(), d), std::min(wanted, client->width() / 3));
    sectionList->resize(width, sectionList->height());
    goToFrame->resize(width + Twips::toPixels(famGoToDesign.width() - sectionListDesign.width(), d), goToFrame->height());

    controls.pagePane = page;
    controls.notePane = note;
}
