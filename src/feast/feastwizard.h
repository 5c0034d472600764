#pragma once

#include "common/roomcontext.h"
#include "reading/bookreader.h"

#include <QPointer>
#include <QWidget>
#include <array>

class FeastOutput;
class FeastSelectWindow;
struct FeastLines;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextBox;
struct Session;
class UiServices;

// frmFeast, the "19-Day Feast Preparation Wizard": five steps, one frame each, from the community's name
// to the output of the chosen writings. It searches the book through the rooms' book reader, apart from
// the page, so the reader's place in the main window never moves.
class FeastWizard : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeastWizard)

public:
    static constexpr int stepCount = 5;

    explicit FeastWizard(const RoomContext &room, FeastOutput &output, QWidget *parent = nullptr);
    ~FeastWizard() override;

    int step() const { return m_step; }
    void goToStep(int step);
    void SetStep();
    // The topic search: true when sections were found and the reader accepted how many.
    bool FindFeastWrittings();

    void cmdNextClicked(int index);
    void cmdPreviousClicked(int index);
    void cmdOutputClicked(int index);
    void cmdcancelClicked();

    // What the latest topic search found.
    const FoundSections &found() const { return m_found; }
    QString communityText() const;
    QString feastText() const;
    Session &session() const;
    UiServices &ui() const;
    FeastSelectWindow *selectWindow() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildStepLabels(double dpi);
    QGroupBox *buildFrame(int index, const QString &caption, double dpi);
    QLabel *buildPrompt(QGroupBox *frame, int designIndex, const QRect &place, const QString &text, double dpi);
    QPushButton *buildButton(QWidget *parent, const QString &name, const QString &caption, const QRect &place,
                             double dpi);
    void buildSteps(double dpi);
    void focusStep();
    void showSelectWindow();
    void closeSelectWindow();
    FeastLines foundLines();
    void writingsChosen(const QList<qint64> &ids);

    RoomContext m_room;
    FeastOutput &m_output;
    FoundSections m_found;
    int m_step = 1;

    QLabel *m_lblStep = nullptr;
    QLabel *m_lblStepNumber = nullptr;
    std::array<QGroupBox *, stepCount> m_famFeast{};
    TextBox *m_txtCommunityName = nullptr;
    QComboBox *m_cmbFeastname = nullptr;
    QComboBox *m_cmbNumber = nullptr;
    QLineEdit *m_txtConcept = nullptr;
    std::array<QPushButton *, 4> m_cmdNext{};
    std::array<QPushButton *, 4> m_cmdPrevious{};
    std::array<QPushButton *, 2> m_cmdOutput{};
    QPushButton *m_cmdcancel = nullptr;
    QPointer<FeastSelectWindow> m_select;
};
