/*
 * Converts lengths and rectangles between twips and pixels at a given dpi, rounding to the nearest
 * whole unit: 7800 twips at 96 dpi become 520 pixels.
 */
#include "common/twips.h"

#include <cmath>

namespace Twips {

int toPixels(int twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / perInch));
}

int fromPixels(int pixels, double dpi)
{
    return static_cast<int>(std::lround(pixels * perInch / dpi));
}

// Position and size are rounded separately, so a converted right edge can differ by a pixel from
// converting that edge itself.
QRect toPixels(const QRect &r, double dpi)
{
    return {toPixels(r.x(), dpi), toPixels(r.y(), dpi), toPixels(r.width(), dpi), toPixels(r.height(), dpi)};
}

QRect fromPixels(const QRect &r, double dpi)
{
    return {fromPixels(r.x(), dpi), fromPixels(r.y(), dpi), fromPixels(r.width(), dpi),
            fromPixels(r.height(), dpi)};
}

} // namespace Twips
