/*
 * Puts the CPU-Test results grid on a page, one pixel in from the top-left so the bevel stays
 * visible.
 */
#include "shell/window/pages/results_page.h"

#include "shell/window/results_grid.h"

namespace tempest {

ResultsPage::ResultsPage(QWidget* parent) : PagePanel(parent, "pnl_cpumain"), grid_(new ResultsGrid(this, "StringGrid1")) {
    grid_->move(1, 1);  // inside the bevel
}

}  // namespace tempest
