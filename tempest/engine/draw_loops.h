#pragma once

namespace tempest {

class ProgressBar;
class Surface;

// The "Loops" drawing: outlines, a fan, a hatched parallelogram and three
// recolouring passes that read and write every pixel; 1,083 bar steps.
void DrawLoops(Surface& surface, ProgressBar& bar);

}  // namespace tempest
