#pragma once

#include <QRect>

#include "widgets/widget_types.h"

class QPainter;
class QWidget;

namespace tempest {

// The 1-pixel bevel inside rect: top and left edges in the button-highlight
// colour and bottom and right in the button-shadow colour when raised, the
// other way round for every other style but bvNone, which draws nothing.
void PaintBevel(QPainter& painter, const QWidget& widget, const QRect& rect, TBevelStyle style);

}  // namespace tempest
