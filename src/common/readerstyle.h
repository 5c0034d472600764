#pragma once

#include <QProxyStyle>

// The application's style, with the images Fusion draws at start (the menu bar's extension icon, a group
// box's frame) read by Qt's own PNG reader. Fusion opens them without naming their format, and Qt then
// loads every image plugin, and libjpeg with them, to ask each whether it reads PNG: 1.7 ms before the
// window is built and more before it is painted. A group box's frame and a tall scroll bar are drawn in
// bands, so that Qt does not hand their long runs of pixels to its paint threads. What is drawn is
// Fusion's own, pixel for pixel (the frame's placement is Fusion's of Qt 6.4; test_readerstyle compares
// the two).
class ReaderStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Put in the place of the application's style when that is Fusion (the icons are its images), before
    // the first window is made; any other style is left as it is.
    static void install();

    explicit ReaderStyle(QStyle *base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    mutable QPixmap m_groupBoxFrame; // read at its first drawing
};
