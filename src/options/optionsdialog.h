#pragma once

#include "settings/displaysettings.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UiServices;
class DeactivationWatcher;

// frmoptions: sections per page, the display font and its two colours, on a working copy of the display
// settings with a live sample. Only Ok hands the copy over (the accepted signal); Cancel, Esc and any
// other window of the program becoming active discard it.
class OptionsDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsDialog)

public:
    explicit OptionsDialog(const DisplaySettings &display, UiServices &ui, QWidget *parent = nullptr);

    // Fills the working copy from `display` and the controls from the copy.
    void SetControls(const DisplaySettings &display);
    // Shows the working copy's font and colours in the sample.
    void FormatSample();

    const DisplaySettings &workingCopy() const { return m_working; }

    void cmdChangeFontClicked();
    void cmdColorClicked();
    void cmdBackColorClicked();
    // 0 Ok, 1 Cancel.
    void cmdOptionsClicked(int index);

    QComboBox *sectionsList() const { return m_cboParagraphsPerPage; }
    QLineEdit *sample() const { return m_txtSample; }
    QPushButton *fontButton() const { return m_cmdChangeFont; }
    QPushButton *textColorButton() const { return m_cmdColor; }
    QPushButton *backColorButton() const { return m_cmdBackColor; }
    QPushButton *optionsButton(int index) const { return m_cmdOptions.at(static_cast<size_t>(index)); }

    // The font dialog's size in whole points: a half goes to the even neighbour (10.5 to 10, 11.5 to 12).
    static qint16 wholePoints(double pointSize);

signals:
    // Ok: the working copy, all nine fields.
    void settingsAccepted(const DisplaySettings &settings);

private:
    std::optional<QColor> chooseColour(const QColor &current);

    UiServices &m_ui;
    DisplaySettings m_working;
    DeactivationWatcher *m_watcher = nullptr;

    QGroupBox *m_famGeneral;
    QLabel *m_label1;
    QComboBox *m_cboParagraphsPerPage;
    QGroupBox *m_famFont;
    QLineEdit *m_txtSample;
    QPushButton *m_cmdChangeFont;
    QPushButton *m_cmdColor;
    QPushButton *m_cmdBackColor;
    std::array<QPushButton *, 2> m_cmdOptions{};
};
