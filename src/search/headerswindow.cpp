/*
 * Lists section headers in a window and moves the reader to the one chosen. The constructor builds
 * the controls, then fills the list once; each section adds a line to the list and its id to
 * m_headerIds, so a row number finds both. The go button, a double-click and Enter in the list
 * lead to goToSelected, which moves the reading session and closes the window. Losing the front
 * brings the window back with a beep.
 */
#include "search/headerswindow.h"

#include "common/centerform.h"
#include "common/frontkeeper.h"
#include "common/twips.h"
#include "common/ui.h"
#include "reading/findtext.h"
#include "reading/readingsession.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Counted after blanks are stripped and before line breaks are replaced, so a "\r\n" within it
// uses two of the 70 and shows as one blank.
constexpr int bodyShown = 70;

} // namespace

HeadersWindow::HeadersWindow(const RoomContext &room, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint),
      m_room(room)
{
    setObjectName(QStringLiteral("frmHeaders"));
    setWindowTitle(QStringLiteral("All Headers"));
    // Closing deletes the window, so it must be created with new and not used once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const double dpi = logicalDpiY();
    // Twips are 1440 to the inch: at 96 dpi, 15 make a pixel, and the 9000 by 5640 window is 600
    // by 376 pixels.
    const auto px = [dpi](int x, int y, int w, int h) { return Twips::toPixels(QRect(x, y, w, h), dpi); };
    setFixedSize(Twips::toPixels(9000, dpi), Twips::toPixels(5640, dpi));

    const QString frameCaption = QStringLiteral("Double-Click the Paragraph to View");
    auto *frame = new QGroupBox(frameCaption, this);
    frame->setObjectName(QStringLiteral("famHeaders"));
    frame->setGeometry(px(120, 60, 8760, 4800));
    m_headerList = new QListWidget(frame);
    m_headerList->setObjectName(QStringLiteral("lstAll"));
    m_headerList->setAccessibleName(tr("Section headers"));
    m_headerList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_headerList->setGeometry(px(120, 300, 8520, 4380));
    m_headerList->installEventFilter(this);
    connect(m_headerList, &QListWidget::itemDoubleClicked, this, &HeadersWindow::goToSelected);

    m_limitNotice = new QLabel(this);
    m_limitNotice->setObjectName(QStringLiteral("lblLimit"));
    m_limitNotice->setWordWrap(true);
    m_limitNotice->setGeometry(px(120, 4920, 5280, 600));
    m_limitNotice->hide();

    const QString goCaption = QStringLiteral("&Go to this text");
    m_goButton = new QPushButton(goCaption, this);
    m_goButton->setObjectName(QStringLiteral("cmdOk"));
    m_goButton->setGeometry(px(5520, 5040, 1800, 375));
    m_goButton->setDefault(true);
    connect(m_goButton, &QPushButton::clicked, this, &HeadersWindow::goToSelected);
    const QString closeCaption = QStringLiteral("&Close");
    m_closeButton = new QPushButton(closeCaption, this);
    m_closeButton->setObjectName(QStringLiteral("cmdAll"));
    m_closeButton->setGeometry(px(7440, 5040, 1440, 375));
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *keeper = new FrontKeeper(*this);
    connect(keeper, &FrontKeeper::frontLost, this, &HeadersWindow::deactivated);

    BusyPointer busy(m_room.ui);
    // Runs last because it fills m_headerList and may show m_limitNotice, which must exist by
    // then.
    SetupScreen();
}

QString HeadersWindow::listLine(const QVariant &page, const QVariant &body, const QString &numeral)
{
    QString shown = FindText::stripBlanks(body.isValid() ? body.toString() : QString()).left(bodyShown);
    // A list line is one line: a paragraph break inside the opening words reads as a blank.
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // The pair has to go first; otherwise one "\r\n" would leave two blanks.
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString named = numeral.trimmed().isEmpty() ? QString() : numeral.trimmed() + QStringLiteral("  ");
    return QStringLiteral(" Page: ") + page.toString() + QStringLiteral("  ") + named + shown + QStringLiteral("...");
}

void HeadersWindow::SetupScreen()
{
    ReadingSession &reading = m_room.reading;
    CenterForm(*this);
    HeaderList headers;
    const StoreResult read = reading.readHeaders(lineLimit, headers);
    // The sample's Roman numerals are in the caption alone; a verse book's tell its lines apart.
    const bool named = !reading.outline().allRoman();
    for (const BookSection &section : headers.sections) {
        m_headerList->addItem(listLine(QVariant::fromValue(section.page), section.body,
                                       named ? section.roman.toString() : QString()));
        // Pushed in step with addItem: goToSelected uses the row as an index here, so sorting or
        // removing lines alone would lead to the wrong section.
        m_headerIds.push_back(section.id);
    }
    if (!read) {
        // A book that has changed under the program is shown whole again from its first page.
        reading.showWholeBook();
        return;
    }
    if (headers.sections.empty())
        return;
    if (headers.cut)
        showLimitNotice();
    // The title counts the lines listed, also when the list was cut.
    const QString form = reading.isQueryActive() ? QStringLiteral("Headers from your 'Query' (")
                                                 : QStringLiteral("All headers from current page onward (");
    setWindowTitle(form + QString::number(headers.sections.size()) + QStringLiteral(" displayed)"));
    // Selects the first line, so the go button works without a click in the list first.
    m_headerList->setCurrentRow(0);
}

// The 500 is written out in both texts and has to change together with lineLimit.
void HeadersWindow::showLimitNotice()
{
    m_limitNotice->setText(m_room.reading.isQueryActive()
                            ? tr("Only 500 headers can be shown. Narrow your query to list the sections after "
                                 "these.")
                            : tr("Only 500 headers can be shown. To list the sections after these, go to a "
                                 "later page and open the index again."));
    m_limitNotice->show();
}

void HeadersWindow::goToSelected()
{
    const int row = m_headerList->currentRow();
    // The row is tested before currentItem is used, which is null without a current row. A current
    // row can still be unselected, as after a Ctrl+click on it.
    if (m_gone || row < 0 || !m_headerList->currentItem()->isSelected())
        return;
    // Set before the move, so a second call before the window is deleted does nothing.
    m_gone = true;
    m_room.reading.goTo(m_headerIds[static_cast<size_t>(row)], ReadingSession::Moved::ByReader,
                        MoveNotice::missingSaid());
    close();
}

void HeadersWindow::deactivated()
{
    m_room.ui.beep();
    show();
    raise();
    activateWindow();
}

bool HeadersWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_headerList && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The line is gone to when Enter is let go, not by the default button on its way down.
            if (event->type() == QEvent::KeyRelease)
                goToSelected();
            // Press and release both stop here; a press passed on could reach the dialog and click
            // its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
