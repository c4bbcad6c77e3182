#include "widgets/buffered_control.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tempest {
namespace {

// Controls whose picture changed since it last reached the screen. Widgets
// live on the user-interface thread only, so this needs no lock.
std::vector<QWidget*>& Pending() {
    static std::vector<QWidget*> pending;
    return pending;
}

void AddPending(QWidget* control) {
    auto& pending = Pending();
    if (std::find(pending.begin(), pending.end(), control) == pending.end()) pending.push_back(control);
}

void RemovePending(QWidget* control) { std::erase(Pending(), control); }

QSize DevicePixels(QSize logical, qreal ratio) {
    return {int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))};
}

// The scale from the control's coordinates to the device being painted: the
// screen's ratio on screen, the target's ratio when rendered into an image.
qreal RatioPaintedAt(const QPainter& painter, qreal fallback) {
    const QTransform t = painter.deviceTransform();
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m11() == t.m22()) return t.m11();
    return fallback;
}

}  // namespace

BufferedControl::BufferedControl(QWidget* parent) : QWidget(parent) {
    // The picture covers every pixel, so Qt need not paint what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BufferedControl::~BufferedControl() { RemovePending(this); }

void BufferedControl::Render(qreal ratio) {
    const QSize pixels = DevicePixels(size(), ratio);
    stale_ = false;
    if (pixels.isEmpty()) {
        picture_ = QImage();
        return;
    }
    // Reused while size and ratio stay, since meters and gauges render on every step.
    if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio) {
        picture_ = QImage(pixels, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(ratio);
    }
    RenderPicture(picture_);
}

void BufferedControl::PaintAtOnce() {
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    Render(devicePixelRatioF());
    AddPending(this);
    update();
}

void BufferedControl::Invalidate() {
    stale_ = true;
    update();
}

void BufferedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal ratio = RatioPaintedAt(painter, devicePixelRatioF());
    if (stale_ || picture_.devicePixelRatio() != ratio || picture_.size() != DevicePixels(size(), ratio)) Render(ratio);
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
    RemovePending(this);
}

void BufferedControl::changeEvent(QEvent* event) {
    // Captions, percentages and bevels follow the font and the palette.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Invalidate();
    QWidget::changeEvent(event);
}

void PresentPendingControls() {
    std::map<QWidget*, QRegion> dirtyByWindow;
    for (QWidget* control : Pending())
        if (control->isVisible()) {
            QWidget* window = control->window();
            dirtyByWindow[window] += QRect(control->mapTo(window, QPoint(0, 0)), control->size());
        }
    Pending().clear();
    for (const auto& [window, region] : dirtyByWindow) window->repaint(region);
}

}  // namespace tempest
