#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

class FramePresenter;
class SurfaceView;

// pnl_cpupb: PaintBox1, on which the loops are drawn.
class LoopsPage final : public PagePanel {
public:
    LoopsPage(QWidget* parent, FramePresenter& presenter);
    SurfaceView& PaintBox1() { return *paintBox_; }

private:
    SurfaceView* paintBox_;
};

// pnl_syspb: PaintBox2 under its caption, for the drawn sorts and fractals.
class SortsPage final : public PagePanel {
public:
    SortsPage(QWidget* parent, FramePresenter& presenter);
    SurfaceView& PaintBox2() { return *paintBox_; }
    WindowLabel& Label45() { return *caption_; }

private:
    WindowLabel* caption_;
    SurfaceView* paintBox_;
};

}  // namespace tempest
