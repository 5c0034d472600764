#pragma once

#include <QWidget>

class QLabel;

// frmSplash: the borderless title card shown while the main window loads.
class SplashWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashWindow)

public:
    explicit SplashWindow(QWidget *parent = nullptr);
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QRect m_picture;
};
