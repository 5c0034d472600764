/*
 * Keeps the choices made in a non-modal window in m_working, a copy of the settings it was given.
 * The list writes its number straight into that copy; the font and colour buttons ask through
 * UiServices, store the answer and have FormatSample repaint the sample. cmdOptionsClicked ends
 * the dialog: index 0 emits settingsAccepted with the copy, any other index rejects. The
 * deactivation watcher takes that second path too, so it is paused while a font or colour is being
 * asked for.
 */
#include "options/optionsdialog.h"

#include "common/centerform.h"
#include "common/deactivationwatcher.h"
#include "common/twips.h"
#include "common/ui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Only a control that shows no words of its own is given an accessible name; the others are spoken
// by what they show.
template <typename Widget>
Widget *placed(Widget *widget, const char *name, const QString &accessible, const QRect &twips, double dpi)
{
    widget->setObjectName(QLatin1String(name));
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    widget->setGeometry(Twips::toPixels(twips, dpi));
    return widget;
}

} // namespace

OptionsDialog::OptionsDialog(const DisplaySettings &display, UiServices &ui, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(ui),
      m_working(display)
{
    setObjectName(QStringLiteral("frmoptions"));
    setWindowTitle(QStringLiteral("Options"));
    // The dialog deletes itself once closed, so it must live on the heap, and whoever keeps a
    // pointer must expect it to go.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // A twip is 1/1440 inch: at 96 dpi the window comes to 365 by 154 pixels. The fallback keeps a
    // reported dpi of 0 from shrinking every size to nothing.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    setFixedSize(Twips::toPixels(5475, dpi), Twips::toPixels(2310, dpi));

    const QString general = QStringLiteral("General settings");
    m_famGeneral = placed(new QGroupBox(general, this), "famGeneral", QString(), QRect(0, 105, 2415, 1695), dpi);
    const QString sections = QStringLiteral("# of sections to display per page");
    m_label1 = placed(new QLabel(sections, m_famGeneral), "Label1", QString(), QRect(120, 360, 1455, 615), dpi);
    m_label1->setWordWrap(true);
    m_cboParagraphsPerPage = placed(new QComboBox(m_famGeneral), "cboParagraphsPerPage", sections,
                                    QRect(1560, 480, 735, 315), dpi);
    // Position n - 1 stands for n sections; the list's handler and SetControls both count on this
    // order.
    for (int n = 1; n <= 10; ++n)
        m_cboParagraphsPerPage->addItem(QString::number(n));
    m_label1->setBuddy(m_cboParagraphsPerPage);

    const QString font = QStringLiteral("Display font");
    m_famFont = placed(new QGroupBox(font, this), "famFont", QString(), QRect(2520, 120, 2895, 1695), dpi);
    m_txtSample = placed(new QLineEdit(QStringLiteral("Sample"), m_famFont), "txtSample", tr("Sample of the display font"),
                         QRect(120, 240, 1575, 1335), dpi);
    m_txtSample->setAlignment(Qt::AlignCenter);
    const QString fontCaption = QStringLiteral("&Font");
    const QString colorCaption = QStringLiteral("Text C&olor");
    const QString backCaption = QStringLiteral("Back C&olor");
    m_cmdChangeFont = placed(new QPushButton(fontCaption, m_famFont), "cmdChangeFont", QString(),
                             QRect(1800, 240, 975, 375), dpi);
    m_cmdColor = placed(new QPushButton(colorCaption, m_famFont), "cmdColor", QString(),
                        QRect(1800, 720, 975, 375), dpi);
    m_cmdBackColor = placed(new QPushButton(backCaption, m_famFont), "cmdBackColor", QString(),
                            QRect(1800, 1200, 975, 375), dpi);

    m_cmdOptions[0] = placed(new QPushButton(QStringLiteral("&Ok"), this), "cmdOptions_0", QString(),
                             QRect(3360, 1890, 975, 375), dpi);
    m_cmdOptions[1] = placed(new QPushButton(QStringLiteral("&Cancel"), this), "cmdOptions_1", QString(),
                             QRect(4410, 1890, 975, 375), dpi);
    m_cmdOptions[0]->setDefault(true);

    // Connected after the list is filled, because the first item added becomes current and would
    // call the handler. Position 4 stores 5; -1, no current item, is ignored.
    connect(m_cboParagraphsPerPage, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (position >= 0)
            m_working.ParagraphsPerPage = position + 1;
    });
    connect(m_cmdChangeFont, &QPushButton::clicked, this, &OptionsDialog::cmdChangeFontClicked);
    connect(m_cmdColor, &QPushButton::clicked, this, &OptionsDialog::cmdColorClicked);
    connect(m_cmdBackColor, &QPushButton::clicked, this, &OptionsDialog::cmdBackColorClicked);
    connect(m_cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptionsClicked(0); });
    connect(m_cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptionsClicked(1); });
    // Another window of the program taking the focus ends the dialog as Cancel does; its own font and
    // colour dialogs and the list's drop-down do not count.
    m_watcher = new DeactivationWatcher(*this);
    connect(m_watcher, &DeactivationWatcher::otherWindowActivated, this, [this] { cmdOptionsClicked(1); });

    CenterForm(*this);
    SetControls(display);
}

void OptionsDialog::SetControls(const DisplaySettings &display)
{
    m_working = display;
    // Brings the given number into the list's 1 to 10: 0 lands on position 0 and becomes 1, 25
    // lands on position 9 and becomes 10. The copy is corrected as well, so Ok hands over the
    // bounded number even if nothing was touched.
    const int position = qBound(0, m_working.ParagraphsPerPage - 1, 9);
    m_cboParagraphsPerPage->setCurrentIndex(position);
    // The list's own handler sets this too, but only when the position actually changed.
    m_working.ParagraphsPerPage = position + 1;
    FormatSample();
}

void OptionsDialog::FormatSample()
{
    QFont font = m_txtSample->font();
    font.setFamily(m_working.FontName);
    // Qt refuses a point size of 0 or less, so the sample shows such a size as 1 while m_working
    // keeps it.
    font.setPointSize(qMax(1, m_working.FontSize));
    font.setItalic(m_working.FontItalic);
    font.setBold(m_working.FontBold);
    m_txtSample->setFont(font);
    QPalette palette = m_txtSample->palette();
    palette.setColor(QPalette::Text, m_working.ForeColor);
    palette.setColor(QPalette::Base, m_working.BackColor);
    m_txtSample->setPalette(palette);
}

qint16 OptionsDialog::wholePoints(double pointSize)
{
    const bool half = std::abs(pointSize - std::trunc(pointSize)) == 0.5;
    // std::round takes halves away from zero, so a half is rounded at half its size and doubled:
    // 10.5 gives 5.25, 5, then 10; 11.5 gives 5.75, 6, then 12.
    const double whole = half ? 2.0 * std::round(pointSize / 2.0) : std::round(pointSize);
    // Bounded before the cast, which is undefined for a double beyond qint16: 0.3 ends as 1, 40000
    // as 32767.
    return static_cast<qint16>(std::clamp(whole, 1.0, static_cast<double>(std::numeric_limits<qint16>::max())));
}

void OptionsDialog::cmdChangeFontClicked()
{
    const FontChoice given{m_working.FontName, static_cast<double>(m_working.FontSize), m_working.FontBold,
                           m_working.FontItalic};
    // Resumed right after the question and before the early return, so a cancelled font dialog
    // does not leave the watcher off.
    m_watcher->setPaused(true);
    const std::optional<FontChoice> chosen = m_ui.askFont(given);
    m_watcher->setPaused(false);
    if (!chosen)
        return;
    // An empty name leaves the working font name, while bold and italic are taken as they come.
    if (!chosen->name.isEmpty())
        m_working.FontName = chosen->name;
    // A font sized in pixels has no point size to take; the working size stays.
    if (chosen->pointSize > 0)
        m_working.FontSize = wholePoints(chosen->pointSize);
    m_working.FontBold = chosen->bold;
    m_working.FontItalic = chosen->italic;
    FormatSample();
}

// Both colour buttons ask through here. An empty result means no colour was chosen, and the
// callers then leave copy and sample alone.
std::optional<QColor> OptionsDialog::chooseColour(const QColor &current)
{
    m_watcher->setPaused(true);
    const std::optional<QColor> chosen = m_ui.askColor(current);
    m_watcher->setPaused(false);
    return chosen;
}

void OptionsDialog::cmdColorClicked()
{
    if (const std::optional<QColor> chosen = chooseColour(m_working.ForeColor)) {
        m_working.ForeColor = *chosen;
        FormatSample();
    }
}

void OptionsDialog::cmdBackColorClicked()
{
    if (const std::optional<QColor> chosen = chooseColour(m_working.BackColor)) {
        m_working.BackColor = *chosen;
        FormatSample();
    }
}

void OptionsDialog::cmdOptionsClicked(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    // Sent before accept(), which closes the dialog and so leads to its deletion. The receiver
    // gets a reference to m_working and must copy what it wants to keep.
    emit settingsAccepted(m_working);
    accept();
}

