#pragma once

#include <QtGlobal>

class QColor;
class QPainter;
class QPointF;

// The round check mark of check menus and of lists that tick entries.
namespace CheckCircle {

// Side of the square a mark occupies; callers reserve this much room.
constexpr int Box = 18;
constexpr qreal Radius = 8.0;
constexpr qreal RingWidth = 1.5;
constexpr int CheckPx = 12;
constexpr unsigned CheckGlyph = 0xE5CA;

// Checked: a disc in `onBg` with the check glyph in `onFg`. Unchecked: a
// ring in `ringFg`. Leaves the painter's pen and font as set and its brush
// empty; antialiasing is the caller's.
void draw(QPainter *p, const QPointF &center, bool checked, const QColor &ringFg,
    const QColor &onBg, const QColor &onFg);

} // namespace CheckCircle
