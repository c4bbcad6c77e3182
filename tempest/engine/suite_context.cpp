/*
 * Helpers both suites share: the start question, mapping a step's Drawing value to one of the
 * view's surfaces, and writing the score into the result label.
 */
#include "engine/suite_context.h"

#include <string>

#include "engine/surface.h"
#include "engine/test_view.h"

namespace tempest {

bool ConfirmTestStart(TestView& view) {
    return view.AskYesNo("Test starten?",
                         "Schließen Sie alle nicht benötigten Anwendungen.\r"
                         "Drücken Sie während des Testes keine Taste.\r\r"
                         "Wollen Sie fortfahren?");
}

const Surface* DrawnSurface(TestView& view, Drawing drawing) {
    switch (drawing) {
        case Drawing::paintBox1: return &view.PaintBox1();
        case Drawing::paintBox2: return &view.PaintBox2();
        case Drawing::none: break;
    }
    // Drawing::none, and any value outside the enum, gives null, which observers receive as no
    // surface.
    return nullptr;
}

void ShowResult(TestView& view, int score) {
    view.Label21().SetText("Dein Ergebnis: " + std::to_string(score) + " teps");
}

}  // namespace tempest
