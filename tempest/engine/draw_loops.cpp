/*
 * Draws the "Loops" picture on a surface and repeatedly recolours every pixel that is not black,
 * stepping the bar as it goes.
 */
#include "engine/draw_loops.h"

#include "engine/controls.h"
#include "engine/surface.h"

namespace tempest {

namespace {

// Every pixel of the 351 × 201 grid that is not black becomes `colour`;
// reads beyond the image are not black and their writes are clipped.
void Recolour(Surface& surface, ProgressBar& bar, Colour colour) {
    // Each pass steps once per column, 351 times; three passes give 1,053 steps, which with 1 + 20
    // + 9 from the drawing make the 1,083 steps.
    for (int x = 0; x <= 350; ++x) {
        bar.StepIt();
        for (int y = 0; y <= 200; ++y) {
            if (surface.GetPixel(x, y) != kBlack) surface.SetPixel(x, y, colour);
        }
    }
}

struct Point { int x, y; };

constexpr Point kHatchEnds[] = {{186, 53}, {169, 66}, {153, 79}, {138, 92}, {123, 105},
                                {108, 118}, {93, 131}, {78, 144}, {63, 157}};

}  // namespace

void DrawLoops(Surface& surface, ProgressBar& bar) {
    surface.SetPenColour(kBlack);
    bar.StepIt();
    surface.RectangleOutline(0, 0, 350, 200);
    Recolour(surface, bar, 0xE5E0DB);

    for (int k = 0; k <= 19; ++k) {
        bar.StepIt();
        // Twenty fan lines, each from the top edge to the left edge, moving 10 pixels further
        // along both edges every time.
        surface.Line(200 - 10 * k, 0, 0, 10 + 10 * k);
    }
    Recolour(surface, bar, 0xE5E0DB);

    surface.MoveTo(300, 170);
    surface.LineTo(50, 170);
    surface.LineTo(200, 40);
    surface.LineTo(300, 40);
    surface.LineTo(300, 170);
    for (int k = 0; k <= 8; ++k) {
        bar.StepIt();
        surface.Line(75 + 25 * k, 170, 210 + 10 * k, 40);
    }
    // Each hatch line runs horizontally from the right side, x = 300, to a point on the slanted
    // left side at that height.
    for (const Point& end : kHatchEnds) surface.Line(300, end.y, end.x, end.y);
    Recolour(surface, bar, 0xF5F4F3);
}

}  // namespace tempest
