/*
 * Drives the TriPAS and MatiX page animations from the view's Timer2 and Timer3. The constructor
 * binds each timer to its tick handler, each Start resets a counter and enables its timer, and
 * each handler turns its timer off after its last tick. The destructor disables both timers and
 * removes the handlers.
 */
#include "engine/test_animations.h"

#include <string>

#include "engine/benchmark_data.h"
#include "engine/test_view.h"

namespace tempest {

TestAnimations::TestAnimations(TestView& view, BenchmarkData& data) : view_(view), data_(data) {
    view_.Timer2().SetOnTimer([this] { Timer2Timer(); });
    view_.Timer3().SetOnTimer([this] { Timer3Timer(); });
}

TestAnimations::~TestAnimations() {
    for (Timer* timer : {&view_.Timer2(), &view_.Timer3()}) {
        timer->SetEnabled(false);
        timer->SetOnTimer(nullptr);
    }
}

void TestAnimations::StartTriPas() {
    triPasCounter_ = 0;
    view_.Timer2().SetEnabled(true);
}

void TestAnimations::StartMatix() {
    // Starts at −1 because the first tick raises it to 0, a tick that adds nothing.
    matixCounter_ = -1;
    view_.Timer3().SetEnabled(true);
}

// Rows 1 to 30 of Pascal's triangle, then positions 1 to 15 of the last one.
void TestAnimations::Timer2Timer() {
    ++triPasCounter_;
    if (triPasCounter_ <= 30) {
        view_.PageLabel(30).SetText("Reihe: " + std::to_string(triPasCounter_));
    } else {
        view_.PageLabel(31).SetText("Zahl: " + std::to_string(triPasCounter_ - 30));
    }
    // Tick 45 is the last: 30 rows, then 15 positions.
    if (triPasCounter_ == 45) view_.Timer2().SetEnabled(false);
}

// Matrices A and B fill column by column side by side, then matrix C.
void TestAnimations::Timer3Timer() {
    const int m = ++matixCounter_;
    if (m >= 1 && m <= 25) {
        // Example: tick 7 gives column 1 and fills ListBox2 and ListBox7; ticks 26 to 30 fill
        // ListBox11.
        const int column = (m - 1) / 5;
        AddRandomDigit(1 + column);
        AddRandomDigit(6 + column);
    } else if (m >= 26 && m <= 50) {
        AddRandomDigit(11 + (m - 26) / 5);
    }
    // Tick 51 is the first that adds nothing, and it stops the timer.
    if (m > 50) view_.Timer3().SetEnabled(false);
}

void TestAnimations::AddRandomDigit(int listBox) {
    view_.TestListBox(listBox).AddLine(std::to_string(RandomInt(data_, 2)));
}

}  // namespace tempest
