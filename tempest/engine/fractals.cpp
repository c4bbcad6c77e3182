/*
 * Draws Mandelbrot and Julia images by iterating a quadratic map per pixel and colouring each
 * pixel by how many iterations it took to escape. DrawFractal walks the columns, stepping the bar
 * once per column, and asks a lambda for the count of each pixel. The two lambdas differ only in
 * which value the pixel sets, the start z or the constant c.
 */
#include "engine/fractals.h"

#include "engine/controls.h"
#include "engine/surface.h"

namespace tempest {

namespace {

constexpr int kMaxIterations = 14;

// EscapeCount returns 1 to 14, so entry 0 is never chosen.
constexpr Colour kFractalColours[kMaxIterations + 1] = {
    0,        0x000080, 0x008000, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
    0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000000};

// Iterates z := z² − c (both parts from the old values, each rounded to
// double) until |z|² > 9 or 14 iterations; returns the count.
inline int EscapeCount(double zr, double zi, long double cr, long double ci) {
    int n = 0;
    do {
        // The old parts are copied first, so zi is computed from the zr of before this iteration.
        const long double r = zr, i = zi;
        zr = double(r * r - i * i - cr);
        zi = double(2 * r * i - ci);
        ++n;
    } while (!(static_cast<long double>(zr) * zr + static_cast<long double>(zi) * zi > 9) && n != kMaxIterations);
    return n;
}

template <typename StartValues>
void DrawFractal(Surface& surface, ProgressBar& bar, StartValues start) {
    bar.SetPosition(0);
    bar.SetMaximum(surface.Width());
    // x and y stop at W-2 and H-2 and the write goes to x+1, y+1, so pixels 1 .. W-1 are drawn and
    // row and column 0 stay as they were; the bar steps W-1 times against a maximum of W.
    for (int x = 0; x <= surface.Width() - 2; ++x) {
        bar.StepIt();
        for (int y = 0; y <= surface.Height() - 2; ++y) {
            const int n = start(x, y, surface.Width(), surface.Height());
            surface.SetPixel(x + 1, y + 1, kFractalColours[n]);
        }
    }
}

}  // namespace

void Mandelbrot(Surface& surface, ProgressBar& bar) {
    DrawFractal(surface, bar, [](int x, int y, int w, int h) {
        // c runs from -0.8 at x = 0 towards 2.2 at the right edge, and from -1.4 to 1.4 down the
        // image.
        const double cr = double(3.0L * x / w - 0.8L);
        const double ci = double(2.8L * y / h - 1.4L);
        return EscapeCount(0, 0, cr, ci);
    });
}

void Julia(Surface& surface, ProgressBar& bar) {
    DrawFractal(surface, bar, [](int x, int y, int w, int h) {
        // The start z spans -1.8 .. 1.8 by -1 .. 1, while c stays fixed at 1.06 + 0i.
        const double zr = double(3.6L * x / w - 1.8L);
        const double zi = double(2.0L * y / h - 1.0L);
        return EscapeCount(zr, zi, 1.06L, 0);
    });
}

}  // namespace tempest
