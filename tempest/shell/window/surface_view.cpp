/*
 * Shows an engine Surface in a widget. The surface's frame hook reaches the presenter through this
 * view. Each paint converts the surface's colours into a reused RGB32 image and stretches that
 * image over the widget without smoothing.
 */
#include "shell/window/surface_view.h"

#include <QPainter>

#include "shell/window/qt_colour.h"

namespace tempest {

SurfaceView::SurfaceView(QWidget* parent, const QString& name, QRect geometry, FramePresenter& presenter)
    : QWidget(parent),
      surface_(geometry.width(), geometry.height()),
      hook_(presenter, *this),
      image_(geometry.size(), QImage::Format_RGB32) {
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The destructor unhooks again before the members are destroyed, so the surface never calls a
    // dead hook.
    surface_.SetFrameHook(&hook_);
}

SurfaceView::~SurfaceView() { surface_.SetFrameHook(nullptr); }

QImage SurfaceView::Image() const {
    const std::vector<Colour>& pixels = surface_.Pixels();
    for (int y = 0; y < surface_.Height(); ++y) {
        // An RGB32 scan line holds one QRgb per pixel, and ToQRgb sets the alpha byte to opaque.
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        const Colour* source = &pixels[std::size_t(y) * std::size_t(surface_.Width())];
        for (int x = 0; x < surface_.Width(); ++x) line[x] = ToQRgb(source[x]);
    }
    return image_;
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), Image());
}

}  // namespace tempest
