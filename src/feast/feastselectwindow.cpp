/*
 * Shows the found sections in a non-modal list and reports the reader's picks through signals.
 * SetupFeastSelect fills the list and m_ids from the same FeastLines, so a row number indexes
 * both, and cmdFeastSelectClicked relies on that to turn selected rows into IDs. The two buttons
 * and Esc all end in cmdFeastSelectClicked, where 0 cancels and any other index accepts.
 */
#include "feast/feastselectwindow.h"

#include "common/centerform.h"
#include "common/twips.h"
#include "common/ui.h"
#include "feast/feastfont.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString caption = QStringLiteral("Select those Writtings for your Feast");

} // namespace

FeastSelectWindow::FeastSelectWindow(UiServices &ui, const FeastLines &lines, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_ui(ui),
      m_famFeast(new QGroupBox(QStringLiteral("Click on those Writings you would like."), this)),
      m_lstFeast(new QListWidget(m_famFeast)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_ok(new QPushButton(QStringLiteral("&Ok"), this))
{
    setObjectName(QStringLiteral("frmFeastSelect"));
    setWindowTitle(caption);
    // Closing destroys the window, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(true);

    setFont(feastFont());
    // One dpi serves both directions, which keeps the proportions: at 96 dpi the window is 520 by
    // 334 pixels.
    const double dpi = logicalDpiY();
    resize(Twips::toPixels(7800, dpi), Twips::toPixels(5010, dpi));
    m_famFeast->setObjectName(QStringLiteral("famFeast"));
    m_famFeast->setGeometry(Twips::toPixels(QRect(0, 105, 7770, 4335), dpi));
    m_lstFeast->setObjectName(QStringLiteral("lstFeast"));
    m_lstFeast->setAccessibleName(QStringLiteral("Sections on your topic"));
    m_lstFeast->setSelectionMode(QAbstractItemView::MultiSelection);
    // Measured from the group box, the list's parent, not from the window.
    m_lstFeast->setGeometry(Twips::toPixels(QRect(120, 240, 7560, 3960), dpi));
    m_ok->setObjectName(QStringLiteral("cmdFeastSelect_1"));
    m_ok->setGeometry(Twips::toPixels(QRect(5250, 4515, 1170, 435), dpi));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cmdFeastSelect_0"));
    // With this off, moving the focus to Cancel leaves Ok as the default button for Enter.
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(Twips::toPixels(QRect(6510, 4515, 1170, 435), dpi));
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdFeastSelectClicked(0); });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdFeastSelectClicked(1); });
    // Left to right as they stand: Ok before Cancel.
    setTabOrder(m_lstFeast, m_ok);
    setTabOrder(m_ok, m_cancel);

    CenterForm(*this);
    SetupFeastSelect(lines);
}

void FeastSelectWindow::SetupFeastSelect(const FeastLines &lines)
{
    setWindowTitle(lines.cut ? QStringLiteral("Only 500 headers can be shown") : caption);
    // Emptying the list also drops the old selection, so a new search starts with nothing picked.
    m_lstFeast->clear();
    m_lstFeast->addItems(lines.texts);
    // Needs an ID for every text, since Ok looks up m_ids by row number.
    m_ids = lines.ids;
}

void FeastSelectWindow::cmdFeastSelectClicked(int index)
{
    if (index == 0) {
        emit cancelled();
        close();
        return;
    }
    QList<qint64> picked;
    for (int line = 0; line < m_lstFeast->count(); ++line) {
        if (m_lstFeast->item(line)->isSelected())
            picked.append(m_ids[line]);
    }
    // Sent even when nothing is picked, and before the prompt, so a receiver must accept an empty
    // list and may see the signal again from the same window.
    emit chosen(picked);
    if (picked.isEmpty()) {
        m_ui.inform(QStringLiteral("Please select at least one item please."));
        return;
    }
    close();
}

void FeastSelectWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button; the close box only closes, leaving the writings as they were.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own answer to a plain Esc is reject(), which would not emit cancelled().
        cmdFeastSelectClicked(0);
        return;
    }
    QDialog::keyPressEvent(event);
}
