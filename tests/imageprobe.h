#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <cstdlib>

// Pixel probes shared by the widget tests.
namespace ImageProbe {

inline bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance
        && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Bounding box of the pixels close to `color` (opaque within tolerance).
inline QRect boundsOf(const QImage &image, const QColor &color, int tolerance = 8)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (near(QColor::fromRgba(img.pixel(x, y)), color, tolerance))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Bounding box of every pixel whose colour differs from `background`.
inline QRect inkBounds(const QImage &image, const QColor &background, int tolerance = 24)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!near(QColor::fromRgba(img.pixel(x, y)), background, tolerance))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

inline QColor at(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

} // namespace ImageProbe

namespace ImageProbe {

// Bounding box of the pixels of a pure colour (every channel 0 or 255)
// laid over black or another pure colour: channels that are 255 in
// `target` must be bright and the others dark. Catches antialiased glyphs
// and rings by their well-covered pixels.
inline QRect boundsOfPure(const QImage &image, const QColor &target, const QRect &area = QRect())
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int want[3] = {target.red(), target.green(), target.blue()};
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
            bool match = qAlpha(p) > 200;
            for (int i = 0; i < 3 && match; ++i)
                match = want[i] > 127 ? got[i] > 190 : got[i] < 64;
            if (match && (area.isNull() || area.contains(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace ImageProbe

namespace ImageProbe {

// Renders a widget without a window background onto `fill`.
inline QImage renderOn(QWidget *w, const QColor &fill = Qt::transparent)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Centre of a box of whole pixels, as the centre of the covered area.
inline QPointF centreOf(const QRect &box)
{
    return QPointF(box.left() + box.width() / 2.0, box.top() + box.height() / 2.0);
}

} // namespace ImageProbe
