#pragma once

#include <QDialog>
#include <vector>

class FeastWizard;
class QGroupBox;
class QListWidget;
class QPushButton;

// frmFeastSelect: the sections the wizard's topic search found, one line each, from which the reader
// picks the writings for the feast. Ok composes them, in list order, into the session's FeastWritings.
class FeastSelectWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeastSelectWindow)

public:
    static constexpr int maxLines = 500;

    explicit FeastSelectWindow(FeastWizard &wizard, QWidget *parent = nullptr);

    // Fills the list from the wizard's cursor; run at load and again when the wizard searches anew.
    void SetupFeastSelect();
    void cmdFeastSelectClicked(int index);

    QListWidget *list() const { return m_lstFeast; }
    const std::vector<qint64> &lineIds() const { return m_ids; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FeastWizard &m_wizard;
    QGroupBox *m_famFeast;
    QListWidget *m_lstFeast;
    QPushButton *m_cancel;
    QPushButton *m_ok;
    std::vector<qint64> m_ids; // the ID of the record on each line
};
