#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// frmAbout: the program's title line and Close. It keeps no state and unloads itself as soon as it
// stops being the active window of the program.
class AboutBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutBox)

public:
    explicit AboutBox(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_lblTitle; }
    QPushButton *closeButton() const { return m_cmdClose; }

private:
    QLabel *m_lblTitle;
    QPushButton *m_cmdClose;
};
