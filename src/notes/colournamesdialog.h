#pragma once

#include "settings/highlightcolournames.h"

#include <QDialog>
#include <array>

class QLineEdit;

// frmColourNames: the names of the eight highlight colours, each in a box beside its colour. A box left
// blank gives the colour its first name back.
class ColourNamesDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourNamesDialog)

public:
    explicit ColourNamesDialog(const HighlightColourNames::Names &names, QWidget *parent = nullptr);
    ~ColourNamesDialog() override;

    HighlightColourNames::Names names() const;
    QLineEdit *nameBox(int colour) const { return m_boxes.at(std::size_t(colour)); }

private:
    std::array<QLineEdit *, HighlightColourNames::count> m_boxes{};
};
