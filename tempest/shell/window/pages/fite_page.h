/*
 * Declares the fiTE page, which exposes only its result label for the step to write into.
 */
#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

// pnl_fite: the Fibonacci step.
class FitePage final : public PagePanel {
public:
    FitePage(QWidget* parent, const std::filesystem::path& pictures);
    WindowLabel& Label38() { return *result_; }

private:
    WindowLabel* result_;
};

}  // namespace tempest
