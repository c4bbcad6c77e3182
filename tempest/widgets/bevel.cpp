/*
 * Draws a one-pixel bevel inside a rectangle as four exclusive lines, with colours taken from the
 * widget.
 */
#include "widgets/bevel.h"

#include <QPainter>

#include "widgets/canvas_ops.h"
#include "widgets/system_colours.h"

namespace tempest {

void PaintBevel(QPainter& painter, const QWidget& widget, const QRect& rect, TBevelStyle style) {
    if (style == TBevelStyle::bvNone) return;
    const bool raised = style == TBevelStyle::bvRaised;
    const QColor topLeft = raised ? ButtonHighlightColour(widget) : ButtonShadowColour(widget);
    const QColor bottomRight = raised ? ButtonShadowColour(widget) : ButtonHighlightColour(widget);
    // r and b are one past the last column and row, so the edges sit at r - 1 and b - 1; a 10x4
    // rect at the origin draws columns 0 to 9.
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    LineExclusive(painter, {r - 1, t}, {l, t}, topLeft);
    LineExclusive(painter, {l, t}, {l, b - 1}, topLeft);
    LineExclusive(painter, {l, b - 1}, {r - 1, b - 1}, bottomRight);
    LineExclusive(painter, {r - 1, b - 1}, {r - 1, t}, bottomRight);
}

}  // namespace tempest
