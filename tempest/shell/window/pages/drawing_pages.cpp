/*
 * Builds the two drawing pages. Each is a PagePanel holding one SurfaceView in the same 350 × 200
 * rectangle at (8, 65), and both views present through the window's FramePresenter.
 */
#include "shell/window/pages/drawing_pages.h"

#include "shell/window/surface_view.h"
#include "shell/window/window_controls.h"

namespace tempest {

namespace {

const QRect kPaintBoxGeometry(8, 65, 350, 200);

}  // namespace

LoopsPage::LoopsPage(QWidget* parent, FramePresenter& presenter)
    : PagePanel(parent, "pnl_cpupb"), paintBox_(new SurfaceView(this, "PaintBox1", kPaintBoxGeometry, presenter)) {}

SortsPage::SortsPage(QWidget* parent, FramePresenter& presenter)
    : PagePanel(parent, "pnl_syspb"),
      caption_(AddLabel("Label45", 40, 25, "TECsort", 16, true)),
      paintBox_(new SurfaceView(this, "PaintBox2", kPaintBoxGeometry, presenter)) {}

}  // namespace tempest
