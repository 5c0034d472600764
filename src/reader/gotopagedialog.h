#pragma once

#include "reading/readingsession.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class UiServices;

// frmGoto: a page number typed or chosen from the book's page range (3 to 339 for the sample book). It keeps
// the reader until Go or Cancel: when another window of the program is activated it beeps and comes back to
// the front.
class GotoPageDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GotoPageDialog)

public:
    GotoPageDialog(UiServices &ui, PageRange pages, QWidget *parent = nullptr);

    QComboBox *pageBox() const { return m_cmbPage; }
    QPushButton *goButton() const { return m_go; }
    QPushButton *cancelButton() const { return m_cancel; }

    void cmdGotoClicked(int index);
    // What deactivation does: beep and show the dialog again.
    void deactivated();

signals:
    void pageChosen(int page);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    UiServices &m_ui;
    PageRange m_pages;
    QComboBox *m_cmbPage;
    QPushButton *m_go;
    QPushButton *m_cancel;
};
