#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

class ResultsGrid;

// pnl_cpumain: the table of the CPU-Test steps.
class ResultsPage final : public PagePanel {
public:
    explicit ResultsPage(QWidget* parent);
    ResultsGrid& StringGrid1() { return *grid_; }

private:
    ResultsGrid* grid_;
};

}  // namespace tempest
