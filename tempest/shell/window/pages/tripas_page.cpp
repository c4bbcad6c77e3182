/*
 * Builds the TriPAS page: a title, the triangle picture, the row and number counters, and a
 * coefficient caption whose value label is created hidden.
 */
#include "shell/window/pages/tripas_page.h"

#include "shell/window/window_controls.h"

namespace tempest {

TriPasPage::TriPasPage(QWidget* parent, const std::filesystem::path& pictures) : PagePanel(parent, "pnl_tripas") {
    AddLabel("Label34", 40, 25, "TriPAS", 16, true);
    AddPicture("Image2", 24, 88, pictures / "tripas.png");
    row_ = AddLabel("Label30", 192, 88, "Reihe: 0", 21);
    number_ = AddLabel("Label31", 192, 128, "Zahl: 0", 21);
    AddLabel("Label32", 192, 168, "Koeffizient:", 21);
    coefficient_ = AddLabel("Label33", 226, 203, "", 13);
    coefficient_->hide();
}

}  // namespace tempest
