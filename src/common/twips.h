#pragma once

#include <QRect>

// Geometry is reckoned in twips (1/1440 inch) and turned into pixels only at the edge.
namespace Twips {
inline constexpr int perInch = 1440;

int toPixels(int twips, double dpi);
int fromPixels(int pixels, double dpi);
QRect toPixels(const QRect &twips, double dpi);
QRect fromPixels(const QRect &pixels, double dpi);
}
