/*
 * Converts between Colour and QColor, and draws fills, frames and lines on a QPainter with
 * exclusive right and bottom edges; empty rectangles and zero-length lines draw nothing.
 */
#include "widgets/canvas_ops.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tempest {

QColor ToQColor(Colour colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

Colour FromQColor(const QColor& colour) { return RgbColour(colour.red(), colour.green(), colour.blue()); }

// Example: ExclusiveRect(1, 1, 4, 3) is 3 wide and 2 high, covering columns 1 to 3 and rows 1 to
// 2.
QRect ExclusiveRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

void FillExclusive(QPainter& painter, const QRect& rect, const QColor& colour) {
    if (rect.width() > 0 && rect.height() > 0) painter.fillRect(rect, colour);
}

void FrameExclusive(QPainter& painter, const QRect& rect, const QColor& colour) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
}

void OutlinedRectangle(QPainter& painter, const QRect& rect, const QColor& pen, const QColor& brush) {
    // Two fills instead of four edges and a fill: the meter draws many of these per step.
    FillExclusive(painter, rect, pen);
    // The inner fill covers all but the outer ring; a rectangle 2 pixels or less across gives an
    // empty inner rectangle, which FillExclusive skips.
    FillExclusive(painter, rect.adjusted(1, 1, -1, -1), brush);
}

void LineExclusive(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
    // Steps along the longer axis, one pixel per step, stopping before `to`.
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) return;
    if (dx == 0 || dy == 0) {
        // Straight lines in one fill.
        const QPoint last = to - QPoint((dx > 0) - (dx < 0), (dy > 0) - (dy < 0));
        painter.fillRect(QRect(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                               QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y()))),
                         colour);
        return;
    }
    for (int i = 0; i < steps; ++i) {
        // Each point is rounded at i/steps, and i never reaches steps, so the end pixel is left
        // out.
        const int x = from.x() + int(std::lround(double(dx) * i / steps));
        const int y = from.y() + int(std::lround(double(dy) * i / steps));
        painter.fillRect(x, y, 1, 1, colour);
    }
}

}  // namespace tempest
