#pragma once

namespace tempest {

class ProgressBar;
class Surface;

// Escape-count images over pixels (1..W-1, 1..H-1); the bar's maximum becomes
// the surface width and it steps once per column.
void Mandelbrot(Surface& surface, ProgressBar& bar);
void Julia(Surface& surface, ProgressBar& bar);

}  // namespace tempest
