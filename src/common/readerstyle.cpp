#include "common/readerstyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <initializer_list>

namespace {

const QString fusionImages = QStringLiteral(":/qt-project.org/styles/commonstyle/images");

QImage pngImage(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false); // else every image plugin is asked first
    return reader.read();
}

// The extension icon from the images Fusion makes it of, each read as PNG by name; a null icon when one of
// them is missing or does not read, so that the style's own serves.
QIcon iconFromImages(const QString &name, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes) {
        const QImage image = pngImage(QStringLiteral("%1/%2-%3.png").arg(fusionImages, name).arg(size));
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Qt's raster engine shares out among threads of its own any drawing of more than about 96 spans (runs
// of one line); for the thin ring the page's frame shows round the panes, waking them and waiting for
// them costs more than the drawing (about 2 ms of the first paint). Drawn in bands of fewer lines, each
// the same drawing clipped, the pixels are the same.
template <typename Draw>
void inBands(QPainter *painter, const QRect &area, Draw draw)
{
    constexpr int lines = 32;
    if (area.height() <= lines) {
        draw();
        return;
    }
    for (int y = area.top(); y <= area.bottom(); y += lines) {
        painter->save();
        painter->setClipRect(QRect(area.left(), y, area.width(), std::min(lines, area.bottom() - y + 1)),
                             Qt::IntersectClip);
        draw();
        painter->restore();
    }
}

// A tall scroll bar drawn in bands of lines, each into an image of its own and then set on the painter:
// the image's edges bound every run (Fusion turns the painter's clip off in the middle of the bar, so a
// clip would not), and Fusion's groove is opaque, so each band holds what the painter would. False,
// drawing nothing, where that does not hold (the painter scaled, translucent or compositing otherwise),
// or for a bar short enough to be drawn at once. A wide bar is left whole: its outline, stroked across
// bands, would not join as it does.
template <typename Draw>
bool inBandImages(QPainter *painter, const QRect &area, Draw draw)
{
    constexpr int lines = 64;
    if (area.height() <= lines || area.width() > area.height()
        || painter->transform().type() > QTransform::TxTranslate || painter->device()->devicePixelRatio() != 1.0
        || painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QRect shown = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : area;
    QImage image(area.width(), lines, QImage::Format_ARGB32_Premultiplied);
    for (int top = area.top(); top <= area.bottom(); top += lines) {
        const QRect band(area.left(), top, area.width(), std::min(lines, area.bottom() - top + 1));
        if (!band.intersects(shown))
            continue;
        image.fill(Qt::transparent);
        {
            QPainter bandPainter(&image);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.setFont(painter->font());
            bandPainter.setPen(painter->pen());
            bandPainter.setBrush(painter->brush());
            bandPainter.setBackground(painter->background());
            bandPainter.setLayoutDirection(painter->layoutDirection());
            bandPainter.translate(-band.topLeft());
            draw(&bandPainter);
        }
        painter->drawImage(band.topLeft(), image, QRect(QPoint(0, 0), band.size()));
    }
    return true;
}

} // namespace

void ReaderStyle::install()
{
    QStyle *style = QApplication::style();
    if (style->name() == QLatin1String("fusion"))
        QApplication::setStyle(new ReaderStyle(style));
}

ReaderStyle::ReaderStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QIcon ReaderStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    QIcon images;
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        images = iconFromImages(rightToLeft ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h"), {8, 16, 32});
    } else if (icon == SP_ToolBarVerticalExtensionButton) {
        images = iconFromImages(QStringLiteral("toolbar-ext-v"), {5, 10, 20});
    }
    return images.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : images;
}

void ReaderStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == PE_FrameGroupBox && m_groupBoxFrame.isNull())
        m_groupBoxFrame = QPixmap::fromImage(pngImage(fusionImages + QStringLiteral("/fusion_groupbox.png")));
    if (element != PE_FrameGroupBox || m_groupBoxFrame.isNull()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // As Fusion places it: below the title, or near the top of a box with neither title nor check box.
    constexpr int topMargin = 3;
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const int top = box && !box->isCheckable() && box->title().isEmpty()
                        ? topMargin
                        : std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                                   option->fontMetrics.height()) + topMargin;
    const QRect frame = option->rect.adjusted(0, top, 0, 0);
    inBands(painter, frame, [&] { qDrawBorderPixmap(painter, frame, QMargins(6, 6, 6, 6), m_groupBoxFrame); });
}

void ReaderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const auto fusion = [&](QPainter *on) { QProxyStyle::drawComplexControl(control, option, on, widget); };
    if (control != CC_ScrollBar || !inBandImages(painter, option->rect, fusion))
        fusion(painter);
}
