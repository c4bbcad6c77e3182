#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

class FramePresenter;
class LineList;

// pnl_prime: the candidates and the primes found among them.
class PrimePage final : public PagePanel {
public:
    PrimePage(QWidget* parent, const std::filesystem::path& pictures, FramePresenter& presenter);
    LineList& ListBox16() { return *candidates_; }
    LineList& ListBox17() { return *primes_; }
    WindowLabel& Label43() { return *arrow_; }

private:
    LineList* candidates_;
    LineList* primes_;
    WindowLabel* arrow_;
};

}  // namespace tempest
