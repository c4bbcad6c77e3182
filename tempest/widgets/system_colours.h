#pragma once

#include <QColor>

class QWidget;

namespace tempest {

// The desktop's colours for 3-D edges, taken from the widget's palette.
QColor ButtonHighlightColour(const QWidget& widget);
QColor ButtonShadowColour(const QWidget& widget);
// Window frames are black on the desktop the controls were made for; Qt's
// palette has no such role (its shadow is a theme's grey).
QColor WindowFrameColour();

}  // namespace tempest
