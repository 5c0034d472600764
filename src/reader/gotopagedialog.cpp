#include "reader/gotopagedialog.h"

#include "common/centerform.h"
#include "common/frontkeeper.h"
#include "common/twips.h"
#include "common/ui.h"
#include "reader/pagelistmodel.h"
#include "reader/pagenavigation.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

GotoPageDialog::GotoPageDialog(UiServices &ui, PageRange pages, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint),
      m_ui(ui),
      m_pages(pages),
      m_cmbPage(new QComboBox(this)),
      m_go(new QPushButton(QStringLiteral("&Go!"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmGoto"));
    setWindowTitle(QStringLiteral("Go to page..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const double dpi = logicalDpiY();
    setFixedSize(Twips::toPixels(3000, dpi), Twips::toPixels(1200, dpi));
    m_cmbPage->setObjectName(QStringLiteral("cmbPage"));
    m_cmbPage->setAccessibleName(tr("Page number"));
    m_cmbPage->setEditable(true);
    m_cmbPage->setInsertPolicy(QComboBox::NoInsert);
    m_cmbPage->setGeometry(Twips::toPixels(QRect(120, 150, 2760, 330), dpi));
    // The list is as long as the book: its size is never measured from its rows, nor its rows one by one.
    m_cmbPage->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto *list = qobject_cast<QListView *>(m_cmbPage->view()))
        list->setUniformItemSizes(true);
    m_cmbPage->setModel(new PageListModel(m_pages.first, m_pages.last, m_cmbPage));
    // The box takes what was typed: a completer would turn "1" into "10" as it is typed.
    m_cmbPage->setCompleter(nullptr);
    m_cmbPage->setCurrentIndex(0);
    // The page shown is selected, so that the number typed on opening replaces it.
    m_cmbPage->lineEdit()->selectAll();

    m_go->setObjectName(QStringLiteral("cmdGoto_0"));
    m_go->setGeometry(Twips::toPixels(QRect(120, 660, 1320, 375), dpi));
    m_go->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cmdGoto_1"));
    m_cancel->setGeometry(Twips::toPixels(QRect(1560, 660, 1320, 375), dpi));
    connect(m_go, &QPushButton::clicked, this, [this] { cmdGotoClicked(0); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdGotoClicked(1); });

    auto *keeper = new FrontKeeper(*this);
    connect(keeper, &FrontKeeper::frontLost, this, &GotoPageDialog::deactivated);
    CenterForm(*this);
}

void GotoPageDialog::cmdGotoClicked(int index)
{
    if (index == 1) {
        close();
        return;
    }
    const PageNumber number = PageNumber::read(m_cmbPage->currentText());
    if (number.value < m_pages.first || number.value > m_pages.last) {
        m_ui.inform(QStringLiteral("Please enter or choose a number between ") + QString::number(m_pages.first)
                    + QStringLiteral(" and ") + QString::number(m_pages.last));
        m_cmbPage->setFocus();
        return;
    }
    // A page number with a fraction names no page: nothing is found and the dialog simply closes.
    if (number.isWhole())
        emit pageChosen(static_cast<int>(number.value));
    close();
}

void GotoPageDialog::deactivated()
{
    m_ui.beep();
    show();
    raise();
    activateWindow();
}

void GotoPageDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button, and ends the dialog the same way.
    if (event->key() == Qt::Key_Escape) {
        cmdGotoClicked(1);
        return;
    }
    QDialog::keyPressEvent(event);
}
