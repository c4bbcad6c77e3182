#include "widgets/canvas_ops.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace tempest {

QColor ToQColor(Colour colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

Colour FromQColor(const QColor& colour) { return RgbColour(colour.red(), colour.green(), colour.blue()); }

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
    FillExclusive(painter, rect.adjusted(1, 1, -1, -1), brush);
}

void LineExclusive(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
    if (from == to) return;
    if (from.y() == to.y()) {
        const int step = to.x() > from.x() ? 1 : -1;
        const int last = to.x() - step;
        painter.fillRect(QRect(QPoint(std::min(from.x(), last), from.y()), QPoint(std::max(from.x(), last), from.y())),
                         colour);
    } else if (from.x() == to.x()) {
        const int step = to.y() > from.y() ? 1 : -1;
        const int last = to.y() - step;
        painter.fillRect(QRect(QPoint(from.x(), std::min(from.y(), last)), QPoint(from.x(), std::max(from.y(), last))),
                         colour);
    } else {
        // Slanted lines only serve the gauge's needle, where the last pixel does not matter.
        painter.save();
        painter.setPen(QPen(colour, 1));
        painter.drawLine(from, to);
        painter.restore();
    }
}

}  // namespace tempest
