#include "output/tempwindow.h"

#include "common/centerform.h"
#include "common/textbox.h"
#include "common/twips.h"
#include "common/ui.h"
#include "output/clipboardtext.h"
#include "reading/highlightmarks.h"
#include "settings/displaysettings.h"

#include <QPushButton>

TempWindow::TempWindow(UiServices &ui, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(ui),
      m_txtTempWindow(new TextBox(this))
{
    setObjectName(QStringLiteral("frmTempWindow"));
    setWindowTitle(QStringLiteral("Temporary Window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    setFixedSize(Twips::toPixels(7905, dpi), Twips::toPixels(5100, dpi));

    m_txtTempWindow->setObjectName(QStringLiteral("txtTempWindow"));
    m_txtTempWindow->setAccessibleName(tr("Page text"));
    // A copy to read and take from: what is typed into it would be kept nowhere.
    m_txtTempWindow->setReadOnly(true);
    m_txtTempWindow->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtTempWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtTempWindow->setGeometry(Twips::toPixels(QRect(0, 0, 7815, 4575), dpi));

    struct ButtonDesign
    {
        QString caption;
        int left;
    };
    const ButtonDesign designs[3] = {{QStringLiteral("Cl&ose"), 6720},
                                     {QStringLiteral("&Copy"), 4320},
                                     {QStringLiteral("Select &All"), 5520}};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(designs[i].caption, this);
        button->setObjectName(QStringLiteral("cmdTemp_%1").arg(i));
        button->setGeometry(Twips::toPixels(QRect(designs[i].left, 4680, 1095, 375), dpi));
        connect(button, &QPushButton::clicked, this, [this, i] { cmdTempClicked(i); });
        m_cmdTemp[static_cast<size_t>(i)] = button;
    }
    m_cmdTemp[1]->setDefault(true);

    setTabOrder(m_txtTempWindow, m_cmdTemp[1]);
    setTabOrder(m_cmdTemp[1], m_cmdTemp[2]);
    setTabOrder(m_cmdTemp[2], m_cmdTemp[0]);
}

void TempWindow::ScreenSetup(const DisplaySettings &display, const QString &pageText)
{
    CenterForm(*this);
    QFont font = m_txtTempWindow->font();
    font.setBold(display.FontBold);
    font.setPointSize(qMax(1, display.FontSize));
    font.setFamily(display.FontName);
    font.setItalic(display.FontItalic);
    m_txtTempWindow->setFont(font);
    m_txtTempWindow->setText(pageText);
}

void TempWindow::markHighlights(const Page &page)
{
    m_txtTempWindow->markBackgrounds(HighlightMarks::painted(page, m_txtTempWindow->backRgb(), m_txtTempWindow->textRgb()));
}

void TempWindow::cmdTempClicked(int index)
{
    switch (index) {
    case 0:
        reject();
        break;
    case 1:
        if (!ClipboardText::copySelection(*m_txtTempWindow))
            m_ui.showMessage({QStringLiteral("Please highlight some test first"), MessageIcon::Information,
                              MessageButtons::Ok, QString()});
        break;
    case 2:
        m_txtTempWindow->setFocus();
        m_txtTempWindow->setSelection(0, static_cast<int>(m_txtTempWindow->text().size()));
        break;
    default:
        break;
    }
}
