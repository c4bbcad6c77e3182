#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include "widgets/colour.h"

class QPainter;

namespace tempest {

// Drawing with the pixel rules the controls were designed for: rectangles are
// given as left, top, right, bottom with right and bottom exclusive, and a
// line covers its start point but not its end point.

QColor ToQColor(Colour colour);
Colour FromQColor(const QColor& colour);

// The rectangle from (left, top) up to, not including, (right, bottom).
QRect ExclusiveRect(int left, int top, int right, int bottom);

// Fills the rectangle; nothing when it is empty.
void FillExclusive(QPainter& painter, const QRect& rect, const QColor& colour);
// A 1-pixel outline in pen along the rectangle's edge, the inside filled with brush.
void OutlinedRectangle(QPainter& painter, const QRect& rect, const QColor& pen, const QColor& brush);
// A 1-pixel outline along the rectangle's edge.
void FrameExclusive(QPainter& painter, const QRect& rect, const QColor& colour);
// A 1-pixel line from `from` up to, not including, `to`, one pixel per step
// along the longer axis.
void LineExclusive(QPainter& painter, QPoint from, QPoint to, const QColor& colour);

}  // namespace tempest
