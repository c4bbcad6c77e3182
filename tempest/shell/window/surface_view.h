#pragma once

#include <QImage>
#include <QWidget>

#include "engine/surface.h"
#include "shell/window/frame_presenter.h"

namespace tempest {

// Shows a drawing surface. While a kernel draws, the surface's frame hook
// brings it to the screen at display rate; the image is converted once per
// frame and drawn without smoothing.
class SurfaceView final : public QWidget {
public:
    SurfaceView(QWidget* parent, const QString& name, QRect geometry, FramePresenter& presenter);
    ~SurfaceView() override;

    Surface& Drawing() { return surface_; }
    // What the widget shows: the surface's pixels as an image.
    QImage Image() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface surface_;
    SurfaceFrameHook hook_;
    mutable QImage image_;
};

}  // namespace tempest
