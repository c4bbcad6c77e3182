/*
 * Implements the in-memory surface's fill and line drawing. Each public drawing call ends in
 * CountWrite, whose countdown calls FrameCheck every kWritesPerFrameCheck operations so a
 * registered FrameHook can show the image while a kernel is still drawing. Lines clip to the image
 * and leave out their end point.
 */
#include "engine/surface.h"

#include <algorithm>
#include <cstdlib>

namespace tempest {

Surface::Surface(int width, int height, Colour background)
    : width_(std::size_t(width)), height_(std::size_t(height)), pixels_(width_ * height_, background) {}

void Surface::Clear(Colour colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour);
    CountWrite();
}

void Surface::FrameCheck() {
    writesUntilCheck_ = kWritesPerFrameCheck;
    if (frameHook_) frameHook_->Drawn(*this);
}

// Pixels y0 .. y1 exclusive, in either direction; the sorts draw thousands of these.
void Surface::VerticalLine(int x, int y0, int y1) {
    if (std::size_t(x) >= width_ || y0 == y1) return;
    // Example: y0 = 10, y1 = 4 draws rows 5 to 10, and y0 = 4, y1 = 10 draws rows 4 to 9; both are
    // then clamped to 0 .. Height() − 1.
    const int first = std::max(y0 < y1 ? y0 : y1 + 1, 0);
    const int last = std::min(y0 < y1 ? y1 - 1 : y0, Height() - 1);
    Colour* p = &pixels_[Index(x, 0)];
    for (int y = first; y <= last; ++y) p[std::size_t(y) * width_] = pen_;
}

void Surface::HorizontalLine(int y, int x0, int x1) {
    if (std::size_t(y) >= height_ || x0 == x1) return;
    const int first = std::max(x0 < x1 ? x0 : x1 + 1, 0);
    const int last = std::min(x0 < x1 ? x1 - 1 : x0, Width() - 1);
    // A line lying wholly left or right of the image leaves first above last, and nothing is
    // drawn.
    if (first > last) return;
    std::fill(&pixels_[Index(first, y)], &pixels_[Index(last, y)] + 1, pen_);
}

void Surface::LineTo(int x, int y) {
    if (x == penX_) {
        VerticalLine(x, penY_, y);
    } else if (y == penY_) {
        HorizontalLine(y, penX_, x);
    } else {
        // Bresenham's algorithm, stopping before the end point.
        int dx = std::abs(x - penX_), sx = penX_ < x ? 1 : -1;
        int dy = -std::abs(y - penY_), sy = penY_ < y ? 1 : -1;
        int error = dx + dy;
        int cx = penX_, cy = penY_;
        // Each SetPixel counts as one write, so a long diagonal can set off several frame checks;
        // the loop ends on reaching (x, y) without drawing it.
        while (cx != x || cy != y) {
            SetPixel(cx, cy, pen_);
            int twice = 2 * error;
            if (twice >= dy) { error += dy; cx += sx; }
            if (twice <= dx) { error += dx; cy += sy; }
        }
    }
    // The line as a whole counts one more write; horizontal and vertical lines count only this
    // one.
    MoveTo(x, y);
    CountWrite();
}

// Each of the four lines leaves out its end point, so each corner is drawn once; e.g. (0, 0, 4, 3)
// outlines x 0 to 3 and y 0 to 2.
void Surface::RectangleOutline(int left, int top, int right, int bottom) {
    Line(left, top, right - 1, top);
    LineTo(right - 1, bottom - 1);
    LineTo(left, bottom - 1);
    LineTo(left, top);
}

}  // namespace tempest
