/*
 * Builds the window with the term boxes, the AND/OR lists and the three buttons, and hands out
 * what they hold. The constructor fills the boxes from the session, and unload() copies them back
 * and closes the window. No query runs here: OK and Cancel only emit okPressed() and
 * cancelPressed(), and the listener decides when to call unload(). m_unloading ties this together,
 * since closeEvent() lets the window go only once that flag is set.
 */
#include "search/querydialog.h"

#include "common/centerform.h"
#include "common/session.h"
#include "common/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Row k starts at rowTop + k * rowStep twips inside the frame, so row 2 is at 660 + 2 * 420 =
// 1500.
constexpr int rowTop = 660;
constexpr int rowStep = 420;

} // namespace

QueryDialog::QueryDialog(Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_session(session)
{
    setObjectName(QStringLiteral("frmQuery"));
    setWindowTitle(QStringLiteral("Query to view only certain paragraphs"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const double dpi = logicalDpiY();
    const auto px = [dpi](int x, int y, int w, int h) { return Twips::toPixels(QRect(x, y, w, h), dpi); };
    setFixedSize(Twips::toPixels(5490, dpi), Twips::toPixels(4440, dpi));

    const QString frameCaption = QStringLiteral("Enter text(s) to search for");
    auto *frame = new QGroupBox(frameCaption, this);
    frame->setObjectName(QStringLiteral("famQuery"));
    frame->setGeometry(px(120, 60, 5250, 3660));

    const QString headerCaption = QStringLiteral("View results in a header index (Like a list)");
    m_chkHeader = new QCheckBox(headerCaption, frame);
    m_chkHeader->setObjectName(QStringLiteral("chkHeader"));
    m_chkHeader->setGeometry(px(240, 270, 4800, 285));

    for (int k = 0; k < QueryBuilder::termCount; ++k) {
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtQuery_%1").arg(k));
        box->setAccessibleName(k == 0 ? tr("First text to search for") : tr("Text %1 to search for").arg(k + 1));
        box->setGeometry(px(1080, rowTop + k * rowStep, 3960, 315));
        // The filter sees each box's focus events, which is how eventFilter() selects the text on
        // entry.
        box->installEventFilter(this);
        m_txtQuery[static_cast<size_t>(k)] = box;
    }
    for (int k = 0; k < QueryBuilder::termCount - 1; ++k) {
        auto *connector = new QComboBox(frame);
        connector->setObjectName(QStringLiteral("cboAndOr_%1").arg(k));
        connector->setAccessibleName(tr("AND or OR before text %1").arg(k + 2));
        connector->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
        // Connector k is placed on row k + 1, beside the box it joins; the first box has none.
        connector->setGeometry(px(240, rowTop + (k + 1) * rowStep, 780, 315));
        m_cboAndOr[static_cast<size_t>(k)] = connector;
    }
    // Keyboard order follows the rows: each connector before the box it joins.
    QWidget *previous = m_chkHeader;
    for (int k = 0; k < QueryBuilder::termCount; ++k) {
        if (k > 0) {
            setTabOrder(previous, m_cboAndOr[static_cast<size_t>(k - 1)]);
            previous = m_cboAndOr[static_cast<size_t>(k - 1)];
        }
        setTabOrder(previous, m_txtQuery[static_cast<size_t>(k)]);
        previous = m_txtQuery[static_cast<size_t>(k)];
    }

    const QString captions[3] = {QStringLiteral("&OK"), QStringLiteral("Clear &Form"), QStringLiteral("&Cancel")};
    const int lefts[3] = {1800, 3000, 4290};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdQuery_%1").arg(i));
        button->setGeometry(px(lefts[i], 3870, 1080, 375));
        // Buttons in a QDialog are auto-default, and one with focus would take Enter from OK;
        // turning that off keeps OK the default.
        button->setAutoDefault(false);
        setTabOrder(previous, button);
        previous = button;
        m_cmdQuery[static_cast<size_t>(i)] = button;
    }
    m_cmdQuery[Ok]->setDefault(true);
    connect(m_cmdQuery[Ok], &QPushButton::clicked, this, &QueryDialog::okPressed);
    connect(m_cmdQuery[ClearForm], &QPushButton::clicked, this, &QueryDialog::clearForm);
    connect(m_cmdQuery[Cancel], &QPushButton::clicked, this, &QueryDialog::cancelPressed);

    CenterForm(*this);
    // Index 0 is "AND". Only the terms are kept in the session, so connectors start here on every
    // load.
    for (QComboBox *connector : m_cboAndOr)
        connector->setCurrentIndex(0);
    for (int k = 0; k < QueryBuilder::termCount; ++k)
        m_txtQuery[static_cast<size_t>(k)]->setText(m_session.SavedQueryTerms[static_cast<size_t>(k)]);
    // A query starts with its first term: the dialog opens there, the saved term selected on focus.
    m_txtQuery[0]->setFocus();
}

QueryBuilder::Terms QueryDialog::terms() const
{
    QueryBuilder::Terms terms;
    for (std::size_t k = 0; k < terms.size(); ++k)
        terms[k] = m_txtQuery[k]->text();
    return terms;
}

QueryBuilder::Connectors QueryDialog::connectors() const
{
    QueryBuilder::Connectors connectors{};
    // Index 1 is "OR", by the order of addItems() in the constructor; every other index, even -1
    // for no selection, counts as And.
    for (std::size_t k = 0; k < connectors.size(); ++k)
        connectors[k] = m_cboAndOr[k]->currentIndex() == 1 ? Query::Connector::Or : Query::Connector::And;
    return connectors;
}

bool QueryDialog::viewAsHeaders() const
{
    return m_chkHeader->isChecked();
}

void QueryDialog::clearForm()
{
    for (QLineEdit *box : m_txtQuery)
        box->clear();
    for (QComboBox *connector : m_cboAndOr)
        connector->setCurrentIndex(1);
}

// Sets m_unloading before close(), because closeEvent() refuses a close without it. The flag also
// makes a second call do nothing, so the terms are saved once. They are read before close(), which
// starts the deletion asked for by WA_DeleteOnClose.
void QueryDialog::unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    const QueryBuilder::Terms typed = terms();
    std::copy(typed.begin(), typed.end(), m_session.SavedQueryTerms.begin());
    close();
}

// Esc is the Cancel button.
void QueryDialog::reject()
{
    // QDialog::reject() is not called, so Esc alone hides nothing; the window stays until a
    // listener calls unload().
    emit cancelPressed();
}

// The dialog closes only by being unloaded; a close from the window system counts as Cancel.
void QueryDialog::closeEvent(QCloseEvent *event)
{
    // A listener may call unload() while this signal is being emitted, so the flag is tested again
    // below: the close is accepted if unloading has begun and ignored if not.
    if (!m_unloading)
        emit cancelPressed();
    if (m_unloading)
        event->accept();
    else
        event->ignore();
}

bool QueryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit *box : m_txtQuery) {
            if (watched != box)
                continue;
            box->selectAll();
            // A click places the caret after the focus arrives; the whole text is selected after it.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    // The event still goes on to the box, which needs it for its own focus handling.
    return QDialog::eventFilter(watched, event);
}
