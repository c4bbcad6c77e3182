#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/colour.h"

namespace tempest {

// The test pages' light grey.
inline constexpr Colour kPageBackground = 0xF5F4F3;
// What a read outside the surface returns; it is not black.
inline constexpr Colour kInvalidColour = 0xFFFFFFFF;

class Surface;

// Lets a host show a surface while a kernel draws on it. The surface calls it
// every kWritesPerFrameCheck drawing operations; the host decides whether a
// frame is due. Null (the default) costs one count per operation.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    virtual void Drawn(const Surface& surface) = 0;
};

inline constexpr std::size_t kWritesPerFrameCheck = 64;

// A drawing surface: an image in memory that the kernels read and write pixel
// by pixel. Lines include their start point and exclude their end point;
// anything outside the image is clipped.
class Surface {
public:
    Surface(int width, int height, Colour background = kPageBackground);

    int Width() const { return int(width_); }
    int Height() const { return int(height_); }

    Colour GetPixel(int x, int y) const {
        return Inside(x, y) ? pixels_[Index(x, y)] : kInvalidColour;
    }
    void SetPixel(int x, int y, Colour colour) {
        if (Inside(x, y)) pixels_[Index(x, y)] = colour;
        CountWrite();
    }

    void SetPenColour(Colour colour) { pen_ = colour; }
    void MoveTo(int x, int y) { penX_ = x; penY_ = y; }
    // Draws from the pen position up to, not including, (x, y) and moves the pen there.
    void LineTo(int x, int y);
    void Line(int x0, int y0, int x1, int y1) { MoveTo(x0, y0); LineTo(x1, y1); }
    // The outline of the rectangle whose right and bottom edges lie just inside (right, bottom).
    void RectangleOutline(int left, int top, int right, int bottom);
    // Repaints the whole surface in one colour.
    void Clear(Colour colour = kPageBackground);

    const std::vector<Colour>& Pixels() const { return pixels_; }

    // The hook outlives its registration; null removes it.
    void SetFrameHook(FrameHook* hook) { frameHook_ = hook; }

private:
    // Negative coordinates wrap to huge values and fail the test.
    bool Inside(int x, int y) const { return std::size_t(x) < width_ && std::size_t(y) < height_; }
    std::size_t Index(int x, int y) const { return std::size_t(y) * width_ + std::size_t(x); }
    void VerticalLine(int x, int y0, int y1);
    void HorizontalLine(int y, int x0, int x1);
    void CountWrite() {
        if (--writesUntilCheck_ == 0) FrameCheck();
    }
    void FrameCheck();

    // Not int: a pixel store could then alias them and force a reload per pixel.
    std::size_t width_;
    std::size_t height_;
    std::vector<Colour> pixels_;
    Colour pen_ = kBlack;
    int penX_ = 0;
    int penY_ = 0;
    FrameHook* frameHook_ = nullptr;
    std::size_t writesUntilCheck_ = kWritesPerFrameCheck;
};

}  // namespace tempest
