/*
 * Builds and paints a fixed-size splash card. The constructor turns twips into pixels for the
 * screen's resolution, places the title label and stores the picture rectangle. paintEvent() draws
 * the white panel and the mark from that stored rectangle, and the label, being a child, paints
 * itself on top.
 */
#include "reader/splashwindow.h"

#include "common/centerform.h"
#include "common/twips.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    const double dpi = logicalDpiY();
    // A twip is 1/1440 inch: at 96 dpi, 4635 by 1815 twips come to 309 by 121 pixels.
    resize(Twips::toPixels(4635, dpi), Twips::toPixels(1815, dpi));
    m_picture = Twips::toPixels(QRect(105, 105, 4425, 1590), dpi);

    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setGeometry(Twips::toPixels(QRect(105 + 105, 105 + 525, 4215, 960), dpi));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(18);
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 128, 128));
    m_title->setPalette(palette);

    CenterForm(*this);
    raise();
    m_title->setText(QStringLiteral("Lumivane"));
}

QString SplashWindow::title() const
{
    return m_title->text();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    painter.fillRect(m_picture, Qt::white);
    // A small vane of light above the title: our own mark, drawn rather than shipped as a picture.
    const QPointF centre(m_picture.center().x(), m_picture.top() + m_picture.height() * 0.22);
    const double r = m_picture.height() * 0.14;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        // Each vane starts from the unmoved painter; without save and restore the shifts and turns
        // would add up.
        painter.save();
        painter.translate(centre);
        painter.rotate(i * 45.0);
        QPainterPath vane;
        vane.moveTo(0, 0);
        // The tip is at -r because y grows downwards, and the unequal control points make the
        // blade fuller on one side.
        vane.quadTo(r * 0.35, -r * 0.5, 0, -r);
        vane.quadTo(-r * 0.15, -r * 0.5, 0, 0);
        // Green alternates between 128 and 168 from vane to vane.
        painter.setBrush(QColor(255, 128 + (i % 2) * 40, 128, 200));
        painter.drawPath(vane);
        painter.restore();
    }
}
