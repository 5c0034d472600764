/*
 * Builds the form in which the reader renames the highlight colours, one row to a colour with a
 * swatch, a numbered label and a text box. The boxes are kept in m_boxes by colour index, and
 * names() reads them back in that same order. Nothing is stored here: whoever opens the dialog
 * takes names() once it is accepted.
 */
#include "notes/colournamesdialog.h"

#include "reading/highlightmarks.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

ColourNamesDialog::ColourNamesDialog(const HighlightColourNames::Names &names, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColourNames"));
    setWindowTitle(tr("Names of the Highlight Colours"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (int i = 0; i < HighlightColourNames::count; ++i) {
        auto *box = new QLineEdit(names[std::size_t(i)], this);
        box->setObjectName(QStringLiteral("txtColourName_%1").arg(i + 1));
        box->setPlaceholderText(QLatin1String(HighlightColourNames::defaults[i]));
        box->setMaxLength(40);
        QPixmap swatch(16, 16);
        swatch.fill(QColor::fromRgb(QRgb(HighlightMarks::defaultColours[i].rgb)));
        auto *label = new QLabel(tr("Colour &%1:").arg(i + 1), this);
        // The row's field is a layout and not a widget, so the label's access key has to be tied
        // to the box by hand; "&3" then leads to the third box.
        label->setBuddy(box);
        auto *row = new QHBoxLayout;
        auto *sample = new QLabel(this);
        sample->setPixmap(swatch);
        row->addWidget(sample);
        row->addWidget(box, 1);
        form->addRow(label, row);
        m_boxes[std::size_t(i)] = box;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("cmdColourNames"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdColourNames_0"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdColourNames_1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The first name selected, so that a name typed at once replaces it.
    m_boxes[0]->setFocus();
    m_boxes[0]->selectAll();
}

ColourNamesDialog::~ColourNamesDialog() = default;

HighlightColourNames::Names ColourNamesDialog::names() const
{
    HighlightColourNames::Names names;
    for (int i = 0; i < HighlightColourNames::count; ++i) {
        // Blanks at the ends go and inner runs become one space, so "  Key   idea " gives "Key
        // idea". A box holding spaces alone is empty after this and takes the default name, just
        // like a blank one.
        const QString typed = m_boxes[std::size_t(i)]->text().simplified();
        names[std::size_t(i)] = typed.isEmpty() ? QString::fromLatin1(HighlightColourNames::defaults[i]) : typed;
    }
    return names;
}
