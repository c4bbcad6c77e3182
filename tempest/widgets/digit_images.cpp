/*
 * Draws eleven seven-segment images, for the ten digits and a minus sign, at a device pixel ratio,
 * and hands them out by character. Each character maps to an image index and to a bit pattern of
 * lit segments. Rebuild draws every image with lit segments in the lit colour and the rest in the
 * unlit colour, either as bevelled polygons or as round-capped lines. Find returns null for other
 * characters, or for any character when the style had no area.
 */
#include "widgets/digit_images.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace tempest {
namespace {

enum Segment { kTop, kUpperLeft, kUpperRight, kMiddle, kLowerLeft, kLowerRight, kBottom, kSegmentCount };

// Sets bit s for each segment listed; kUpperRight (2) and kLowerRight (5) give 0b100100, the
// pattern for 1.
constexpr unsigned Bits(std::initializer_list<Segment> segments) {
    unsigned bits = 0;
    for (Segment s : segments) bits |= 1u << s;
    return bits;
}

constexpr unsigned kDigitPatterns[10] = {
    Bits({kTop, kUpperLeft, kUpperRight, kLowerLeft, kLowerRight, kBottom}),
    Bits({kUpperRight, kLowerRight}),
    Bits({kTop, kUpperRight, kMiddle, kLowerLeft, kBottom}),
    Bits({kTop, kUpperRight, kMiddle, kLowerRight, kBottom}),
    Bits({kUpperLeft, kUpperRight, kMiddle, kLowerRight}),
    Bits({kTop, kUpperLeft, kMiddle, kLowerRight, kBottom}),
    Bits({kUpperLeft, kMiddle, kLowerLeft, kLowerRight, kBottom}),
    Bits({kTop, kUpperRight, kLowerRight}),
    Bits({kTop, kUpperLeft, kUpperRight, kMiddle, kLowerLeft, kLowerRight, kBottom}),
    Bits({kTop, kUpperLeft, kUpperRight, kMiddle, kLowerRight, kBottom}),
};
constexpr unsigned kMinusPattern = Bits({kMiddle});
constexpr int kMinusIndex = 10;

int ImageIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return c == '-' ? kMinusIndex : -1;
}

std::array<QPolygon, kSegmentCount> BeveledSegments(int W, int H, int LW) {
    // c is the middle row, m is half the middle segment's thickness, and p and q are the inner
    // left and right edges. Adjacent polygons share corner points, so they meet in diagonal
    // joints.
    const int c = H / 2, m = (LW + 2) / 2, p = LW + 1, q = W - LW - 2, lowInner = H - LW - 2;
    return {
        QPolygon({{0, 0}, {W - 1, 0}, {q, p}, {p, p}}),
        QPolygon({{0, 0}, {p, p}, {p, c - m}, {0, c}}),
        QPolygon({{W - 1, 0}, {W - 1, c}, {q, c - m}, {q, p}}),
        QPolygon({{0, c}, {p, c - m}, {q, c - m}, {W - 1, c}, {q, c + m}, {p, c + m}}),
        QPolygon({{0, c}, {p, c + m}, {p, lowInner}, {0, H - 1}}),
        QPolygon({{W - 1, c}, {W - 1, H - 1}, {q, lowInner}, {q, c + m}}),
        QPolygon({{0, H - 1}, {p, lowInner}, {q, lowInner}, {W - 1, H - 1}}),
    };
}

std::array<QLine, kSegmentCount> RectangularSegments(int W, int H, int LW) {
    // s places each line's centre half a line width in from the left or top edge, v does the same
    // on the right, and c is the middle row.
    const int s = LW / 2, u = 3 * LW / 2, v = W - s - 1, c = H / 2;
    return {
        QLine(LW, s, W - LW - 1, s),       QLine(s, u, s, c - LW),          QLine(v, u, v, c - LW),
        QLine(LW, c, W - LW, c),           QLine(s, c + LW, s, H - u),      QLine(v, c + LW, v, H - u),
        QLine(LW, H - s - 1, W - LW, H - s - 1),
    };
}

void DrawDigit(QImage& image, unsigned pattern, const DigitImageStyle& style) {
    image.fill(style.background);
    QPainter painter(&image);
    const auto colourOf = [&](int segment) { return pattern & (1u << segment) ? style.lit : style.unlit; };
    if (style.segmentStyle == TSegmentStyle::ssBeveled) {
        const auto polygons = BeveledSegments(style.width, style.height, style.lineWidth);
        for (int segment = 0; segment < kSegmentCount; ++segment) {
            // Outlining each polygon in the background colour leaves a one-pixel gap between
            // neighbouring segments.
            painter.setPen(QPen(style.background, 1));
            painter.setBrush(colourOf(segment));
            painter.drawPolygon(polygons[std::size_t(segment)]);
        }
    } else {
        const auto lines = RectangularSegments(style.width, style.height, style.lineWidth);
        for (int segment = 0; segment < kSegmentCount; ++segment) {
            painter.setPen(QPen(colourOf(segment), style.lineWidth, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(lines[std::size_t(segment)]);
        }
    }
}

// index must be 0 to 10; Rebuild passes only indices of the image array.
unsigned SegmentPattern(int index) { return index == kMinusIndex ? kMinusPattern : kDigitPatterns[index]; }

}  // namespace

void DigitImages::Rebuild(const DigitImageStyle& style, qreal ratio) {
    ratio_ = ratio;
    for (int index = 0; index < int(images_.size()); ++index) {
        QImage& image = images_[std::size_t(index)];
        // A style with no area clears every image, so Find returns null for all characters.
        if (style.width <= 0 || style.height <= 0) {
            image = QImage();
            continue;
        }
        // The size is rounded up to whole device pixels; 20x30 at ratio 1.5 gives 30x45 images,
        // drawn in logical coordinates.
        image = QImage(int(std::ceil(style.width * ratio)), int(std::ceil(style.height * ratio)), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        DrawDigit(image, SegmentPattern(index), style);
    }
}

const QImage* DigitImages::Find(char c) const {
    const int index = ImageIndex(c);
    if (index < 0 || images_[std::size_t(index)].isNull()) return nullptr;
    return &images_[std::size_t(index)];
}

}  // namespace tempest
