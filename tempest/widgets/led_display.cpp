/*
 * Paints a row of LED digits. The model turns the value into one character per cell plus a
 * separator position. The digit images built from style_ supply a picture per character, and
 * RenderPicture draws them centred in equal cells, then the separator, bevel and frame. Value and
 * style changes rebuild the images before invalidating, while layout-only changes just invalidate.
 */
#include "widgets/led_display.h"

#include <QPainter>

#include "widgets/bevel.h"
#include "widgets/canvas_ops.h"
#include "widgets/colour.h"
#include "widgets/system_colours.h"

namespace tempest {

TLEDDisplay::TLEDDisplay(QWidget* parent) : BufferedControl(parent) {
    style_.lit = ToQColor(kLime);
    // The unlit colour is always derived from the lit colour and contrast_, so SetColorLED and
    // SetLEDContrast recompute it whenever either of them changes.
    style_.unlit = ToQColor(UnlitColour(kLime, contrast_));
    RebuildDigits(devicePixelRatioF());
    resize(sizeHint());
}

void TLEDDisplay::RebuildDigits(qreal ratio) { digits_.Rebuild(style_, ratio); }

void TLEDDisplay::InvalidateIf(bool changed) {
    if (changed) Invalidate();
}

template <typename T>
void TLEDDisplay::SetStyleField(T DigitImageStyle::*field, const T& value) {
    if (style_.*field == value) return;
    style_.*field = value;
    RebuildDigits(devicePixelRatioF());
    Invalidate();
}

void TLEDDisplay::SetValue(long double value) {
    // An equal value returns here, so OnChange is emitted only when the stored value really
    // changes.
    if (!model_.SetValue(value)) return;
    RebuildDigits(devicePixelRatioF());
    Invalidate();
    emit OnChange(this);
}

void TLEDDisplay::SetFractionDigits(int count) { InvalidateIf(model_.SetFractionDigits(count)); }
void TLEDDisplay::SetNumDigits(int count) { InvalidateIf(model_.SetNumDigits(count)); }
void TLEDDisplay::SetLeadingZeros(bool on) { InvalidateIf(model_.SetLeadingZeros(on)); }

template <typename T>
void TLEDDisplay::SetField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Invalidate();
}

void TLEDDisplay::SetBevelStyle(TBevelStyle style) { SetField(bevelStyle_, style); }
void TLEDDisplay::SetBorderStyle(TBorderStyle style) { SetField(borderStyle_, style); }
void TLEDDisplay::SetDecSeperator(TDecSeperator separator) { SetField(decSeperator_, separator); }

void TLEDDisplay::SetColorBackGround(const QColor& colour) { SetStyleField(&DigitImageStyle::background, colour); }
void TLEDDisplay::SetDigitHeight(int height) { SetStyleField(&DigitImageStyle::height, height); }
void TLEDDisplay::SetDigitWidth(int width) { SetStyleField(&DigitImageStyle::width, width); }
void TLEDDisplay::SetDigitLineWidth(int width) { SetStyleField(&DigitImageStyle::lineWidth, width); }
void TLEDDisplay::SetSegmentStyle(TSegmentStyle style) { SetStyleField(&DigitImageStyle::segmentStyle, style); }

void TLEDDisplay::SetColorLED(const QColor& colour) {
    if (colour == style_.lit) return;
    style_.lit = colour;
    style_.unlit = ToQColor(UnlitColour(FromQColor(colour), contrast_));
    RebuildDigits(devicePixelRatioF());
    Invalidate();
}

void TLEDDisplay::SetLEDContrast(TContrast contrast) {
    if (contrast == contrast_ || !IsContrast(contrast)) return;
    contrast_ = contrast;
    style_.unlit = ToQColor(UnlitColour(FromQColor(style_.lit), contrast_));
    RebuildDigits(devicePixelRatioF());
    Invalidate();
}

void TLEDDisplay::PaintSeparator(QPainter& painter, int x, int y) const {
    // e is the bottom edge of the digit images. x is where the next digit image starts, so the
    // point and comma sit in the gap just left of it.
    const int e = y + style_.height;
    // A filled ellipse with its 1-pixel outline inside the box from (left,
    // top) up to (right, bottom): pen and brush both take the lit colour.
    const auto dot = [&](int left, int top, int right, int bottom) {
        painter.setPen(QPen(style_.lit, 1));
        painter.setBrush(style_.lit);
        // The half-pixel shift and the one-pixel shrink keep the pen's outline inside the box:
        // dot(0, 0, 4, 4) draws a 3 by 3 ellipse whose outline reaches 0 to 4.
        painter.drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    };
    switch (decSeperator_) {
        case TDecSeperator::dsPoint: dot(x - 6, e - 5, x - 2, e - 1); break;
        case TDecSeperator::dsComma: {
            dot(x - 6, e - 8, x - 2, e - 4);
            LineExclusive(painter, {x - 3, e - 5}, {x - 6, e - 1}, style_.lit);
            LineExclusive(painter, {x - 6, e - 1}, {x - 2, e - 6}, style_.lit);
            break;
        }
        case TDecSeperator::dsDoublePoint: {
            const int third = style_.height / 3, twoThirds = 2 * style_.height / 3;
            dot(x - 6, y + third - 2, x - 2, y + third + 2);
            dot(x - 6, y + twoThirds - 2, x - 2, y + twoThirds + 2);
            break;
        }
        case TDecSeperator::dsMinus: {
            const int middle = y + style_.height / 2;
            painter.setPen(QPen(style_.lit, style_.lineWidth));
            painter.drawLine(x - 6, middle, x - style_.lineWidth, middle);
            break;
        }
    }
}

void TLEDDisplay::RenderPicture(QImage& picture) {
    const int W = width(), H = height(), N = model_.NumDigits();
    // Rebuilt here when the picture's ratio differs from the one the images were built at, so the
    // digits match the device pixels they are drawn on.
    if (digits_.Ratio() != picture.devicePixelRatio()) RebuildDigits(picture.devicePixelRatio());
    QPainter painter(&picture);
    painter.fillRect(rect(), style_.background);
    if (N > 0) {
        const LEDDisplayCells cells = model_.Cells();
        // Cells are W / N wide, and any remainder is left at the right. With W 168 and N 6, a is
        // 28, and a 20-wide digit starts at x = 4.
        const int a = W / N;
        const int y = (H - style_.height) / 2;
        int x = (a - style_.width) / 2;
        for (int k = 1; k <= N; ++k) {
            // Characters without an image, such as a blank leading zero, leave only the background
            // in their cell.
            if (const QImage* image = digits_.Find(cells.chars[std::size_t(k - 1)])) painter.drawImage(x, y, *image);
            x += a;
            // Painted after x has advanced, so the separator lands just before the next digit's
            // image.
            if (cells.separatorAfter == k) PaintSeparator(painter, x, y);
        }
    }
    // Bevel and frame are drawn last so that no digit covers them.
    PaintBevel(painter, *this, rect(), bevelStyle_);
    if (borderStyle_ == TBorderStyle::bsSingle) FrameExclusive(painter, rect().adjusted(1, 1, -1, -1), WindowFrameColour());
}

}  // namespace tempest
