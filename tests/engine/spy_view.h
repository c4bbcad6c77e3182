#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/pump.h"
#include "engine/surface.h"
#include "engine/test_view.h"

namespace tempest::testing {

// A progress bar that keeps its settings and counts its steps.
struct SpyBar final : ProgressBar {
    int maximum = 100, position = 0;
    long steps = 0;
    void SetMaximum(int value) override { maximum = value; }
    void SetPosition(int value) override { position = value; }
    void StepIt() override { ++steps; ++position; }
};

struct SpyLabel final : Label {
    std::string text;
    bool visible = true;
    std::vector<std::string> history;
    void SetText(const std::string& value) override { text = value; history.push_back(value); }
    void SetVisible(bool value) override { visible = value; }
};

struct SpyTable final : ResultsTable {
    std::map<std::pair<int, int>, std::string> cells;
    bool selectionHidden = false;
    void SetCell(int column, int row, const std::string& text) override { cells[{column, row}] = text; }
    void HideSelection() override { selectionHidden = true; }
};

class SpyView final : public TestView {
public:
    SpyLabel label3, label9, label13, label21;
    SpyBar bar1, bar2;
    SpyTable table;
    Surface paintBox1{350, 200}, paintBox2{350, 200};
    std::vector<Page> pages;
    std::vector<std::string> events;  // busy state changes and questions, in order
    bool answerYes = true;
    char separator = '.';

    Label& Label3() override { return label3; }
    Label& Label9() override { return label9; }
    Label& Label13() override { return label13; }
    Label& Label21() override { return label21; }
    ProgressBar& ProgressBar1() override { return bar1; }
    ProgressBar& ProgressBar2() override { return bar2; }
    ResultsTable& StringGrid1() override { return table; }
    Surface& PaintBox1() override { return paintBox1; }
    Surface& PaintBox2() override { return paintBox2; }
    void Repaint(Surface& surface) override { surface.Clear(); }
    void ShowPage(Page page) override { pages.push_back(page); }
    void EnterBusyState() override { events.push_back("enter"); bar1.SetPosition(0); label21.SetText(""); }
    void LeaveBusyState() override { events.push_back("leave"); }
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        events.push_back("ask " + caption + "|" + text);
        return answerYes;
    }
    char DecimalSeparator() const override { return separator; }
};

// A clock the test drives: each reading of the tick count advances it by one
// millisecond, and every time-of-day reading is handed to an observer.
class ScriptedClock final : public Clock {
public:
    std::uint32_t tick = 0;
    double timeOfDay = 0.5;
    double stepPerReading = 0;  // days added after each time-of-day reading
    std::function<void()> onTimeOfDay;

    double TimeOfDay() override {
        if (onTimeOfDay) onTimeOfDay();
        const double now = timeOfDay;
        timeOfDay += stepPerReading;
        return now;
    }
    std::uint32_t TickCount() override { return tick++; }
};

struct CountingPump final : Pump {
    int calls = 0;
    void ProcessMessages() override { ++calls; }
};

}  // namespace tempest::testing
