#include "widgets/gauge.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "widgets/canvas_ops.h"

namespace tempest {
namespace {

// Qt measures angles in sixteenths of a degree, counter-clockwise from 3 o'clock.
int QtAngle(double degrees) { return int(std::lround(degrees * 16)); }

// The sector of the ellipse in box from the radial through `start`
// counter-clockwise to the radial through `end`; the whole ellipse when both
// radials coincide.
void DrawSector(QPainter& painter, const QRect& box, QPoint start, QPoint end) {
    const QRect ellipse = box.adjusted(0, 0, -1, -1);  // Qt's rectangle reaches one pixel further
    const QPointF centre((box.left() + box.left() + box.width()) / 2.0, (box.top() + box.top() + box.height()) / 2.0);
    // Qt takes the angle of a point on the circle before it is stretched into
    // the ellipse, not the angle of the radial: undo the stretch.
    const double rx = std::max(ellipse.width() / 2.0, 0.5), ry = std::max(ellipse.height() / 2.0, 0.5);
    const auto degreesOf = [&](QPoint p) {
        return std::atan2((centre.y() - p.y()) / ry, (p.x() - centre.x()) / rx) * 180 / std::numbers::pi;
    };
    double span = degreesOf(end) - degreesOf(start);
    while (span <= 0) span += 360;
    painter.drawPie(ellipse, QtAngle(degreesOf(start)), QtAngle(span));
}

// Combines source into target by exclusive-or within area (logical
// coordinates), the only part where source is not black; pixel by device
// pixel. Word by word rather than through a painter: Qt would hand an image
// this size to its worker threads, which costs more than the work.
void CombineXor(QImage& target, const QImage& source, const QRect& area) {
    const qreal ratio = target.devicePixelRatio();
    const QRect devicePixels(QPoint(int(std::floor(area.left() * ratio)), int(std::floor(area.top() * ratio))),
                             QPoint(int(std::ceil((area.right() + 1) * ratio)) - 1,
                                    int(std::ceil((area.bottom() + 1) * ratio)) - 1));
    const QRect box = devicePixels & target.rect();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) out[x] ^= in[x] & RGB_MASK;
    }
}

// Reuses the buffer while size and ratio stay, since the gauge repaints on every step.
void ClearToBlackLike(QImage& image, const QImage& model) {
    if (image.size() != model.size() || image.devicePixelRatio() != model.devicePixelRatio()) {
        image = QImage(model.size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(model.devicePixelRatio());
    }
    image.fill(Qt::black);
}

}  // namespace

TGauge::TGauge(QWidget* parent) : BufferedControl(parent) { resize(sizeHint()); }

QColor TGauge::Color() const { return color_.isValid() ? color_ : palette().color(QPalette::Window); }

void TGauge::SetProgress(int value) {
    if (model_.SetProgress(value)) PaintAtOnce();
}

void TGauge::AddToProgress(int delta) {
    model_.AddToProgress(delta);
    PaintAtOnce();
}

void TGauge::SetMinValue(int value) {
    model_.SetMinValue(value);
    PaintAtOnce();
}

void TGauge::SetMaxValue(int value) {
    model_.SetMaxValue(value);
    PaintAtOnce();
}

template <typename T>
void TGauge::SetField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    PaintAtOnce();
}

void TGauge::SetKind(TGaugeKind kind) { SetField(kind_, kind); }
void TGauge::SetForeColor(const QColor& colour) { SetField(foreColor_, colour); }
void TGauge::SetBackColor(const QColor& colour) { SetField(backColor_, colour); }
void TGauge::SetColor(const QColor& colour) { SetField(color_, colour); }
void TGauge::SetShowText(bool show) { SetField(showText_, show); }
void TGauge::SetBorderStyle(TBorderStyle style) { SetField(borderStyle_, style); }

QRect TGauge::DrawingRect() const {
    return borderStyle_ == TBorderStyle::bsSingle ? rect().adjusted(1, 1, -1, -1) : rect();
}

// Bar lengths use the right and bottom edges plus one, and the fills reach
// from R's corner to those lengths taken as coordinates: this is the look
// the gauge has always had.
void TGauge::DrawBar(QPainter& painter, const QRect& r) const {
    const int left = r.left(), top = r.top(), right = left + r.width(), bottom = top + r.height();
    FillExclusive(painter, r, backColor_);
    const int w = right - left + 1, h = bottom - top + 1;
    // Left to right in extended precision: size times percent is exact, and
    // times 0.01 it rounds to the whole number where there is one (taking
    // percent times 0.01 first would land just below it).
    const auto length = [&](int size) { return int((long double)size * model_.PercentDone() * 0.01L); };
    if (kind_ == TGaugeKind::gkHorizontalBar) {
        const int n = std::min(length(w), w);
        if (n >= 1) FillExclusive(painter, ExclusiveRect(left, top, n, h), foreColor_);
    } else {
        const int n = length(h);
        const int t = n >= h ? h - (bottom - top) : h - n;
        FillExclusive(painter, ExclusiveRect(left, t, w, h), foreColor_);
    }
}

void TGauge::DrawPie(QPainter& painter, const QRect& r) const {
    FillExclusive(painter, r, Color());
    const int extra = borderStyle_ == TBorderStyle::bsSingle ? 1 : 0;
    const int w = r.width() + extra, h = r.height() + extra;
    const QRect box = ExclusiveRect(r.left(), r.top(), w, h);
    painter.setPen(foreColor_);
    painter.setBrush(backColor_);
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    if (model_.PercentDone() <= 0) return;
    const double a = (model_.PercentDone() / 50.0 + 0.5) * std::numbers::pi;
    const int cx = w / 2, cy = h / 2;
    const QPoint start(int(std::lround((1 - std::cos(a)) * cx)), int(std::lround((1 - std::sin(a)) * cy)));
    painter.setBrush(foreColor_);
    DrawSector(painter, box, start, QPoint(cx, 0));
}

void TGauge::DrawNeedle(QPainter& painter, const QRect& r) const {
    FillExclusive(painter, r, Color());
    const int extra = borderStyle_ == TBorderStyle::bsSingle ? 1 : 0;
    const int w = r.width() + extra, h = r.height() + extra;
    const int bottom = r.top() + r.height();
    const QRect box = ExclusiveRect(r.left(), r.top(), w, 2 * h - 1);
    painter.setPen(foreColor_);
    painter.setBrush(backColor_);
    DrawSector(painter, box, QPoint(box.left() + box.width(), bottom - 1), QPoint(box.left(), bottom - 1));
    LineExclusive(painter, {r.left(), bottom}, {r.left() + w, bottom}, foreColor_);
    if (model_.PercentDone() <= 0) return;
    const double a = model_.PercentDone() / 100.0 * std::numbers::pi;
    const int c = width() / 2;
    LineExclusive(painter, {c, bottom - 1},
                  {int(std::lround((1 - std::cos(a)) * c)), int(std::lround((1 - std::sin(a)) * (bottom - 1)))},
                  foreColor_);
}

void TGauge::DrawShape(QImage& image, const QRect& r) const {
    QPainter painter(&image);
    switch (kind_) {
        case TGaugeKind::gkText: FillExclusive(painter, r, backColor_); break;
        case TGaugeKind::gkHorizontalBar:
        case TGaugeKind::gkVerticalBar: DrawBar(painter, r); break;
        case TGaugeKind::gkPie: DrawPie(painter, r); break;
        case TGaugeKind::gkNeedle: DrawNeedle(painter, r); break;
    }
}

QRect TGauge::DrawPercentText(QImage& image, const QRect& r) const {
    // Plain white pixels, so that the exclusive-or shows the exact inverse.
    QFont textFont = font();
    textFont.setStyleStrategy(QFont::NoAntialias);
    const QString text = QString::asprintf("%d%%", model_.PercentDone());
    const QFontMetrics metrics(textFont);
    const int textWidth = metrics.horizontalAdvance(text), textHeight = metrics.height();
    QPainter painter(&image);
    painter.setFont(textFont);
    painter.setPen(Qt::white);
    painter.setClipRect(r);
    const QRect box((r.width() + 1 - textWidth) / 2, (r.height() + 1 - textHeight) / 2, textWidth, textHeight);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // Glyphs may reach a little beyond their advance.
    const QRect ink = metrics.boundingRect(text).translated(box.left(), box.top() + metrics.ascent());
    return (box | ink) & r;
}

void TGauge::RenderPicture(QImage& picture) {
    const QRect r = DrawingRect();
    // The picture starts black, and black combined by exclusive-or with the
    // shape is the shape itself, so the shape is drawn into it directly.
    picture.fill(Qt::black);
    DrawShape(picture, r);
    if (showText_) {
        ClearToBlackLike(text_, picture);
        CombineXor(picture, text_, DrawPercentText(text_, r));
    }
}

}  // namespace tempest
