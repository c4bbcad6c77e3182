#pragma once

#include <QColor>

class QWidget;

namespace tempest {

// The desktop's colours for 3-D edges and window frames, taken from the
// widget's palette.
QColor ButtonHighlightColour(const QWidget& widget);
QColor ButtonShadowColour(const QWidget& widget);
QColor WindowFrameColour(const QWidget& widget);

}  // namespace tempest
