/*
 * Draws an LED bar meter. Value setters store into LEDMeterModel and the rest into the widget's
 * own fields, and they paint only when something changed. Painting goes through PaintAtOnce of
 * BufferedControl, and RenderPicture fills the control's picture. RenderPicture asks the model
 * once for the lit count and zone starts. It then lays N equal cells along the chosen direction,
 * each filled with its zone's lit or dim colour, and draws the bevel last. Dim colours track lit
 * colours and contrast: the constructor derives them with a fixed factor, and later changes use
 * UnlitColour.
 */
#include "widgets/led_meter.h"

#include <QPainter>

#include "widgets/bevel.h"
#include "widgets/canvas_ops.h"
#include "widgets/colour.h"

namespace tempest {
namespace {

// A new meter darkens its unlit LEDs with the factor of contrast 4 although
// its contrast reads 6; only later changes use the contrast.
constexpr double kInitialDimFactor = 0.6;

// Converts to the Colour type for ScaleLightness and back; only the constructor uses it.
QColor Darkened(const QColor& lit, double factor) { return ToQColor(ScaleLightness(FromQColor(lit), factor)); }

}  // namespace

TLEDMeter::TLEDMeter(QWidget* parent) : BufferedControl(parent) {
    // Zone 1 to 3 in order, stored at index zone − 1, as RenderPicture reads them.
    const Colour zoneColours[3] = {kLime, kYellow, kRed};
    for (int zone = 0; zone < 3; ++zone) {
        lit_[zone] = ToQColor(zoneColours[zone]);
        dim_[zone] = Darkened(lit_[zone], kInitialDimFactor);
    }
    // Gives a meter made outside a layout its default size of 143 by 16.
    resize(sizeHint());
}

// Takes the model setter's result, so these setters paint only on a real change; unlike
// SetPosition they emit no OnChange.
void TLEDMeter::PaintNow(bool changed) {
    if (changed) PaintAtOnce();
}

void TLEDMeter::SetPosition(int position) {
    if (!model_.SetPosition(position)) return;
    PaintAtOnce();
    emit OnChange(this);
}

void TLEDMeter::SetMin(int min) { PaintNow(model_.SetMin(min)); }
void TLEDMeter::SetMax(int max) { PaintNow(model_.SetMax(max)); }
void TLEDMeter::SetStartColor2(int value) { PaintNow(model_.SetStartColor2(value)); }
void TLEDMeter::SetStartColor3(int value) { PaintNow(model_.SetStartColor3(value)); }
void TLEDMeter::SetNumDigits(int count) { PaintNow(model_.SetNumDigits(count)); }
void TLEDMeter::SetSingleLED(bool single) { PaintNow(model_.SetSingleLED(single)); }

void TLEDMeter::SetBevelStyle(TBevelStyle style) {
    if (style == bevelStyle_) return;
    bevelStyle_ = style;
    PaintAtOnce();
}

void TLEDMeter::SetDirection(TMeterDirection direction) {
    if (direction == direction_) return;
    direction_ = direction;
    PaintAtOnce();
}

void TLEDMeter::SetColorSeperator(const QColor& colour) {
    if (colour == separator_) return;
    separator_ = colour;
    PaintAtOnce();
}

// zone is 0, 1 or 2 from SetColorLED1 to 3; the dim colour is recomputed with the current contrast
// so each pair stays matched.
void TLEDMeter::SetLitColour(int zone, const QColor& colour) {
    if (colour == lit_[zone]) return;
    lit_[zone] = colour;
    dim_[zone] = ToQColor(UnlitColour(FromQColor(colour), contrast_));
    PaintAtOnce();
}

void TLEDMeter::SetLEDContrast(TContrast contrast) {
    if (contrast == contrast_ || !IsContrast(contrast)) return;
    contrast_ = contrast;
    // All three dim colours are rebuilt, because each depends on the contrast.
    for (int zone = 0; zone < 3; ++zone) dim_[zone] = ToQColor(UnlitColour(FromQColor(lit_[zone]), contrast_));
    Invalidate();
}

void TLEDMeter::RenderPicture(QImage& picture) {
    // One pixel is kept free on each side for the bevel unless there is none.
    const int b = bevelStyle_ == TBevelStyle::bvNone ? 0 : 1;
    const int W = width(), H = height(), N = model_.NumDigits();
    const bool horizontal = direction_ == TMeterDirection::mdRight || direction_ == TMeterDirection::mdLeft;

    // Where the cells leave room, the parent's background shows, as it would
    // around a control drawn on the parent.
    picture.fill(palette().color(QPalette::Window));
    QPainter painter(&picture);
    if (N > 0) {
        // Integer division leaves the rest as background: W = 143, b = 1, N = 20 gives w = 141 /
        // 20 = 7, and 20 cells cover 140 columns.
        const int w = horizontal ? (W - 2 * b) / N : W - 2 * b - 1;
        const int h = horizontal ? H - 2 * b : (H - 2 * b) / N;
        // Worked out once per paint; the model's own IsLit and ZoneOf would rebuild Lights for
        // every LED.
        const LEDMeterModel::Lights lights = model_.CurrentLights();
        for (int i = 0; i < N; ++i) {
            int x = b, y = b;
            switch (direction_) {
                case TMeterDirection::mdRight: x = b + i * w; break;
                // Mirrors mdRight: with W = 143, b = 1, w = 7, cell 0 starts at 134, where mdRight
                // places cell 19.
                case TMeterDirection::mdLeft: x = W - b - (i + 1) * w - 1; break;
                case TMeterDirection::mdUp: y = H - b - (i + 1) * h; break;
                case TMeterDirection::mdDown: y = b + i * h; break;
            }
            // ZoneOf gives 1 to 3, so zone indexes lit_ and dim_ within 0 to 2.
            const int zone = lights.ZoneOf(i) - 1;
            const QColor& fill = lights.IsLit(i) ? lit_[zone] : dim_[zone];
            // The rectangle is w + 1 wide while cells step by w, so adjacent cells overlap by one
            // column.
            OutlinedRectangle(painter, ExclusiveRect(x, y, x + w + 1, y + h), separator_, fill);
        }
    }
    // Drawn last so the bevel covers the border strip that b left free.
    PaintBevel(painter, *this, rect(), bevelStyle_);
}

}  // namespace tempest
