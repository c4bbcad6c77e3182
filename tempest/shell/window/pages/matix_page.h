#pragma once

#include <array>

#include "shell/window/pages/page_panel.h"

namespace tempest {

class FramePresenter;
class LineList;

// pnl_matix: three 5 × 5 digit matrices, one list per column.
class MatixPage final : public PagePanel {
public:
    MatixPage(QWidget* parent, FramePresenter& presenter);
    // ListBox1 to ListBox15.
    LineList& ListBox(int number) { return *lists_.at(std::size_t(number - 1)); }

private:
    std::array<LineList*, 15> lists_{};
};

}  // namespace tempest
