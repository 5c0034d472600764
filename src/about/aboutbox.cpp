/*
 * Builds a small modeless dialog of fixed size, a blue title above a Close button, entirely in the
 * constructor. Positions are in twips and go through one dpi value, so the parts keep their
 * proportions on any screen. The button and the activation of another window both end in reject(),
 * after which the box deletes itself.
 */
#include "about/aboutbox.h"

#include "common/centerform.h"
#include "common/deactivationwatcher.h"
#include "common/twips.h"
#include "common/ui.h"

#include <QLabel>
#include <QPushButton>

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_lblTitle(new QLabel(this)),
      m_cmdClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    // reject() honours this through QDialog::done(), so a pointer to the box must be a guarded
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // A dpi of zero would shrink the box to nothing, hence the fallback.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    setFixedSize(Twips::toPixels(4800, dpi), Twips::toPixels(1800, dpi));

    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setGeometry(Twips::toPixels(QRect(120, 240, 4560, 600), dpi));
    m_lblTitle->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(15.75);
    m_lblTitle->setFont(font);
    QPalette palette = m_lblTitle->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_lblTitle->setPalette(palette);

    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Centred: 1920 + 960 leaves 1920 of the 4800 on the right.
    m_cmdClose->setGeometry(Twips::toPixels(QRect(1920, 1140, 960, 375), dpi));
    m_cmdClose->setDefault(true);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Another window of the program taking over closes the box.
    connect(new DeactivationWatcher(*this), &DeactivationWatcher::otherWindowActivated, this, &QDialog::reject);

    CenterForm(*this);
    m_lblTitle->setText(AppTitle::line());
}

