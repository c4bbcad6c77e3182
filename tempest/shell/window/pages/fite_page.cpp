/*
 * Lays out the fiTE page: a title, a picture from the pictures folder, three fixed text labels and
 * the result label Label38, the only one kept.
 */
#include "shell/window/pages/fite_page.h"

namespace tempest {

FitePage::FitePage(QWidget* parent, const std::filesystem::path& pictures) : PagePanel(parent, "pnl_fite") {
    AddLabel("Label44", 40, 25, "fiTE", 16, true);
    AddPicture("Image3", 16, 80, pictures / "fite.png");
    AddLabel("Label35", 112, 96, "Koeffizientenanzahl: 2^42", 16);
    AddLabel("Label36", 112, 128, "Erstes Glied: 0", 16);
    AddLabel("Label37", 112, 160, "Letztes Glied: -42", 16);
    result_ = AddLabel("Label38", 112, 192, "Ergebnis:", 16);
}

}  // namespace tempest
