#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

// pnl_tripas: Pascal's triangle, with the counters of its animation.
class TriPasPage final : public PagePanel {
public:
    TriPasPage(QWidget* parent, const std::filesystem::path& pictures);
    WindowLabel& Label30() { return *row_; }
    WindowLabel& Label31() { return *number_; }
    WindowLabel& Label33() { return *coefficient_; }

private:
    WindowLabel* row_;
    WindowLabel* number_;
    WindowLabel* coefficient_;
};

}  // namespace tempest
