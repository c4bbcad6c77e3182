/*
 * Builds the PrimeE page: a title, the input range, a picture, and two tall LineLists, candidates
 * on the left and primes on the right, with an arrow label between them.
 */
#include "shell/window/pages/prime_page.h"

#include "shell/window/line_list.h"

namespace tempest {

PrimePage::PrimePage(QWidget* parent, const std::filesystem::path& pictures, FramePresenter& presenter)
    : PagePanel(parent, "pnl_prime") {
    AddLabel("Label41", 40, 25, "PrimeE", 16, true);
    AddLabel("Label40", 31, 80, "Input: 1..100'000'000", 11);
    AddPicture("Image4", 28, 120, pictures / "primee.png");
    candidates_ = new LineList(this, "ListBox16", QRect(168, 24, 60, 245), presenter);
    arrow_ = AddLabel("Label43", 240, 120, "->", 13, true);
    primes_ = new LineList(this, "ListBox17", QRect(276, 24, 60, 245), presenter);
}

}  // namespace tempest
