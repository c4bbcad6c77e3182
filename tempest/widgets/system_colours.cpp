/*
 * Reads 3-D edge colours from the palette roles Light and Dark; the frame colour is fixed black.
 */
#include "widgets/system_colours.h"

#include <QPalette>
#include <QWidget>

namespace tempest {

QColor ButtonHighlightColour(const QWidget& widget) { return widget.palette().color(QPalette::Light); }

QColor ButtonShadowColour(const QWidget& widget) { return widget.palette().color(QPalette::Dark); }

QColor WindowFrameColour() { return Qt::black; }

}  // namespace tempest
