#include "reader/pagenavigation.h"

#include "reading/readingsession.h"
#include "common/twips.h"
#include "common/ui.h"
#include "reader/gotopagedialog.h"
#include "reader/mainwindow.h"
#include "reader/sectionlistmodel.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

const QString unqueryFirst = QStringLiteral(
    "Please press the UnQuery button to return all the paragraphs back before using this tool.");

} // namespace

namespace PageTip {

QPoint position(int value, int maximum, int tipWidth, int tipHeight, int frameLeft, int frameTop, int scrollBarTop)
{
    const double left = tipWidth * (1.15 * value / maximum) + frameLeft;
    return {static_cast<int>(left), frameTop + scrollBarTop - tipHeight + 20};
}

QString caption(int value)
{
    return QStringLiteral("Page ") + QLatin1Char(' ') + QString::number(value);
}

} // namespace PageTip

PageNumber PageNumber::read(const QString &text)
{
    QString compact;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            compact += c;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < compact.size() && (compact[i] == QLatin1Char('+') || compact[i] == QLatin1Char('-')))
        negative = compact[i++] == QLatin1Char('-');
    double value = 0;
    for (; i < compact.size() && compact[i].isDigit() && compact[i].unicode() < 128; ++i)
        value = value * 10 + (compact[i].unicode() - '0');
    if (i < compact.size() && compact[i] == QLatin1Char('.')) {
        double scale = 0.1;
        for (++i; i < compact.size() && compact[i].unicode() >= '0' && compact[i].unicode() <= '9'; ++i) {
            value += (compact[i].unicode() - '0') * scale;
            scale /= 10;
        }
    }
    return {negative ? -value : value};
}

PageNavigation::PageNavigation(MainWindow &window, QObject *parent)
    : QObject(parent), m_window(window), m_sections(new SectionListModel(window.reading(), this))
{
    QComboBox *list = m_window.sectionList();
    // A list as long as the book: its width is never measured from its rows, and every row is as high
    // as the first, so that 31,102 sections cost the list nothing until they are scrolled to.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto *rows = qobject_cast<QListView *>(list->view()))
        rows->setUniformItemSizes(true);
    list->setModel(m_sections);
    connect(list, &QComboBox::activated, this, &PageNavigation::sectionChosen);
    // A numeral the box cuts is shown whole on pointing, and said whole after the box's own name.
    connect(list, &QComboBox::currentTextChanged, list, [list](const QString &numeral) {
        list->setToolTip(numeral);
        list->setAccessibleName(numeral.isEmpty() ? tr("Section") : tr("Section %1").arg(numeral));
    });
    connect(&m_window.reading(), &ReadingSession::bookOpened, this, &PageNavigation::followBook);
    connect(&m_window.reading(), &ReadingSession::pageChanged, this, &PageNavigation::followPage);

    QScrollBar *bar = m_window.pageScrollBar();
    // The change comes on arrows and clicks at once, and for a drag only when the thumb is let go.
    bar->setTracking(false);
    connect(bar, &QScrollBar::valueChanged, this, &PageNavigation::scrollBarChanged);
    connect(bar, &QScrollBar::sliderMoved, this, &PageNavigation::scrollBarScrolled);
    connect(bar, &QScrollBar::sliderReleased, this, [this] { m_window.pageTip()->hide(); });
}

PageNavigation::~PageNavigation()
{
    delete m_gotoPage;
}

bool PageNavigation::seekPage(int page, SeekFrom from)
{
    ReadingSession &reading = m_window.reading();
    if (from == SeekFrom::ScrollBar && !reading.isWholeBook()) {
        m_window.ui().inform(unqueryFirst);
        return false;
    }
    if (from == SeekFrom::GotoPage) {
        BusyPointer busy(m_window.ui());
        return reading.seekPage(page).moved();
    }
    return reading.seekPage(page).moved();
}

void PageNavigation::scrollBarChanged(int value)
{
    m_window.pageTip()->hide();
    // Before the book is open there is nothing to find; the change is simply passed over.
    if (!m_window.reading().isOpen())
        return;
    seekPage(value, SeekFrom::ScrollBar);
}

void PageNavigation::scrollBarScrolled(int value)
{
    QPushButton *tip = m_window.pageTip();
    if (tip->isHidden())
        tip->show();
    const double dpi = m_window.logicalDpiY();
    const QRect tipTwips = Twips::fromPixels(tip->geometry(), dpi);
    const QRect frame = m_window.moveFrameInTwips();
    const QPoint at = PageTip::position(value, m_window.pageScrollBar()->maximum(), tipTwips.width(),
                                        tipTwips.height(), frame.left(), frame.top(),
                                        Twips::fromPixels(m_window.pageScrollBar()->y(), dpi));
    tip->move(Twips::toPixels(at.x(), dpi), Twips::toPixels(at.y(), dpi));
    tip->raise();
    tip->setText(PageTip::caption(value));
}

void PageNavigation::sectionChosen(int row)
{
    if (m_window.reading().isQueryActive()) {
        m_window.ui().warn(QStringLiteral("You can't use this tool in a query. Press the UnQuery button if need be."));
        return;
    }
    const qint64 id = m_sections->sectionId(row);
    if (id < 0)
        return;
    // By the section's ID, not its numeral: a book's numerals may repeat, or be missing altogether.
    m_window.reading().goTo(id, ReadingSession::Moved::ByReader, MoveNotice::missingSaid());
}

void PageNavigation::followBook()
{
    m_sections->reload();
    QComboBox *list = m_window.sectionList();
    // A book of Roman numerals keeps the design's narrow box; any other is as wide as its widest numeral,
    // and its drop-down shows every numeral whole.
    int wanted = 0;
    if (!m_window.reading().outline().allRoman()) {
        const int text = m_sections->widestRow(*list);
        QStyleOptionComboBox option;
        option.initFrom(list);
        wanted = list->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                 QSize(text + list->fontMetrics().averageCharWidth(),
                                                       list->fontMetrics().height()),
                                                 list)
                     .width();
        list->view()->setMinimumWidth(wanted + list->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    } else {
        list->view()->setMinimumWidth(0);
    }
    m_window.setSectionListWidth(wanted);
    followPage();
    const PageRange pages = m_window.reading().pageRange();
    // The bar's value is the page last chosen with it; a new range is no choice of the reader's.
    const QSignalBlocker quiet(m_window.pageScrollBar());
    m_window.pageScrollBar()->setRange(pages.first, pages.last);
}

void PageNavigation::followPage()
{
    // A choice in the list is the reader's alone (activated): setting the current row moves nothing.
    m_window.sectionList()->setCurrentIndex(m_sections->rowOf(m_window.reading().page().sectionId));
}

void PageNavigation::showGotoPage()
{
    // A fresh dialog each time, its list filled anew.
    delete m_gotoPage;
    m_gotoPage = new GotoPageDialog(m_window.ui(), m_window.reading().pageRange(), &m_window);
    connect(m_gotoPage, &GotoPageDialog::pageChosen, this,
            [this](int page) { seekPage(page, SeekFrom::GotoPage); });
    m_gotoPage->show();
}

GotoPageDialog *PageNavigation::gotoPageDialog() const
{
    return m_gotoPage;
}
