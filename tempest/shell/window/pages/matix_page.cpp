/*
 * Builds the MatiX page: a title, the captions A, B and C, and fifteen LineLists that present
 * through the window's FramePresenter.
 */
#include "shell/window/pages/matix_page.h"

#include "shell/window/line_list.h"

namespace tempest {

namespace {

// Left edges of the fifteen lists in three groups of five, 16 pixels apart; index 10, for example,
// is the first list of the third group at 264.
constexpr std::array<int, 15> kListLefts{16, 32, 48, 64, 80, 120, 136, 152, 168, 184, 264, 280, 296, 312, 328};

}  // namespace

MatixPage::MatixPage(QWidget* parent, FramePresenter& presenter) : PagePanel(parent, "pnl_matix") {
    AddLabel("Label42", 40, 25, "MatiX", 16, true);
    AddLabel("Label26", 48, 208, "A", 27);
    AddLabel("Label29", 144, 208, "B", 27);
    AddLabel("Label39", 298, 208, "C", 27);
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        // Names are 1-based, so lists_[0] is ListBox1, which matches ListBox(number) subtracting
        // one.
        lists_[i] = new LineList(this, QString("ListBox%1").arg(i + 1), QRect(kListLefts[i], 96, 15, 85), presenter);
    }
}

}  // namespace tempest
