#include "feast/feastselectwindow.h"

#include "app/centerform.h"
#include "app/session.h"
#include "app/twips.h"
#include "app/ui.h"
#include "feast/feastfont.h"
#include "feast/feasttexts.h"
#include "feast/feastwizard.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString caption = QStringLiteral("Select those Writtings for your Feast");

} // namespace

FeastSelectWindow::FeastSelectWindow(FeastWizard &wizard, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_wizard(wizard),
      m_famFeast(new QGroupBox(QStringLiteral("Click on those Writings you would like."), this)),
      m_lstFeast(new QListWidget(m_famFeast)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_ok(new QPushButton(QStringLiteral("&Ok"), this))
{
    setObjectName(QStringLiteral("frmFeastSelect"));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(true);

    setFont(feastFont());
    const double dpi = logicalDpiY();
    resize(Twips::toPixels(7800, dpi), Twips::toPixels(5010, dpi));
    m_famFeast->setObjectName(QStringLiteral("famFeast"));
    m_famFeast->setAccessibleName(m_famFeast->title());
    m_famFeast->setGeometry(Twips::toPixels(QRect(0, 105, 7770, 4335), dpi));
    m_lstFeast->setObjectName(QStringLiteral("lstFeast"));
    m_lstFeast->setAccessibleName(QStringLiteral("Sections on your topic"));
    m_lstFeast->setSelectionMode(QAbstractItemView::MultiSelection);
    m_lstFeast->setGeometry(Twips::toPixels(QRect(120, 240, 7560, 3960), dpi));
    m_ok->setObjectName(QStringLiteral("cmdFeastSelect_1"));
    m_ok->setAccessibleName(QStringLiteral("Ok"));
    m_ok->setGeometry(Twips::toPixels(QRect(5250, 4515, 1170, 435), dpi));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cmdFeastSelect_0"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(Twips::toPixels(QRect(6510, 4515, 1170, 435), dpi));
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdFeastSelectClicked(0); });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdFeastSelectClicked(1); });

    CenterForm(*this);
    SetupFeastSelect();
}

void FeastSelectWindow::SetupFeastSelect()
{
    setWindowTitle(caption);
    m_lstFeast->clear();
    m_ids.clear();
    RecordCursor &datFeast = m_wizard.datFeast();
    datFeast.moveFirst();
    while (!datFeast.eof()) {
        m_lstFeast->addItem(FeastTexts::selectLine(datFeast.field(BookField::Page), datFeast.field(BookField::Body)));
        m_ids.push_back(datFeast.field(BookField::Id).toLongLong());
        datFeast.moveNext();
        if (m_lstFeast->count() == maxLines) {
            setWindowTitle(QStringLiteral("Only 500 headers can be shown"));
            break;
        }
    }
}

void FeastSelectWindow::cmdFeastSelectClicked(int index)
{
    QStringList &writings = m_wizard.session().FeastWritings;
    writings = QStringList{QString()};
    if (index == 0) {
        close();
        return;
    }
    if (m_lstFeast->selectedItems().isEmpty()) {
        m_wizard.ui().inform(QStringLiteral("Please select at least one item please."));
        return;
    }
    RecordCursor &datFeast = m_wizard.datFeast();
    const QString community = m_wizard.communityText();
    const QString feast = m_wizard.feastText();
    for (int line = 0; line < m_lstFeast->count(); ++line) {
        if (!m_lstFeast->item(line)->isSelected())
            continue;
        // The wizard refills this window whenever its result changes, so every line's record is there.
        if (!datFeast.findFirst(Criteria::equal(BookField::Id, m_ids[static_cast<size_t>(line)]))
            || datFeast.noMatch())
            continue;
        writings.append(FeastTexts::writing(community, feast, datFeast.field(BookField::Roman),
                                            datFeast.field(BookField::Body), datFeast.field(BookField::Page)));
    }
    m_wizard.goToStep(5);
    close();
}

void FeastSelectWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button; the close box only closes, leaving the writings as they were.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdFeastSelectClicked(0);
        return;
    }
    QDialog::keyPressEvent(event);
}
