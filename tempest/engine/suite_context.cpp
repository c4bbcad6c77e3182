#include "engine/suite_context.h"

#include <string>

#include "engine/test_view.h"

namespace tempest {

bool ConfirmTestStart(TestView& view) {
    return view.AskYesNo("Test starten?",
                         "Schließen Sie alle nicht benötigten Anwendungen.\r"
                         "Drücken Sie während des Testes keine Taste.\r\r"
                         "Wollen Sie fortfahren?");
}

void ShowResult(TestView& view, int score) {
    view.Label21().SetText("Dein Ergebnis: " + std::to_string(score) + " teps");
}

}  // namespace tempest
