#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/benchmark_data.h"
#include "engine/clock.h"
#include "engine/pump.h"
#include "engine/suite_context.h"
#include "engine/surface.h"
#include "engine/test_view.h"
#include "support/temp_folder.h"

namespace tempest::testing {

// A progress bar that keeps its settings and counts them and its steps.
struct SpyBar final : ProgressBar {
    int maximum = 100, position = 0;
    long steps = 0;
    long settings = 0;
    void SetMaximum(int value) override { maximum = value; ++settings; }
    void SetPosition(int value) override { position = value; ++settings; }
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

struct SpyListBox final : ListBox {
    std::vector<std::string> lines;
    int selected = -1;
    std::size_t added = 0;  // lines added since construction, clearing aside
    void Clear() override { lines.clear(); selected = -1; }
    void AddLine(const std::string& line) override { lines.push_back(line); ++added; }
    void SelectLastLine() override { selected = int(lines.size()) - 1; }
};

// Keeps the values as given; the widgets' clamping is tested with them.
struct SpyMeter final : LedMeter {
    std::vector<int> positions;
    void SetPosition(int position) override { positions.push_back(position); }
};

struct SpyGauge final : Gauge {
    long added = 0;
    void AddToProgress(int value) override { added += value; }
};

// A timer the test fires by hand.
struct SpyTimer final : Timer {
    std::function<void()> handler;
    bool enabled = false;
    void SetOnTimer(std::function<void()> h) override { handler = std::move(h); }
    void SetEnabled(bool value) override { enabled = value; }
    void Fire() { if (enabled && handler) handler(); }
};

class SpyView final : public TestView {
public:
    SpyLabel label3, label9, label13, label21;
    std::map<int, SpyLabel> pageLabels;
    std::array<SpyListBox, 17> listBoxes;
    SpyMeter meter2, meter3, meter4;
    SpyGauge gauge;
    SpyTimer timer2, timer3;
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
    Label& PageLabel(int number) override { return pageLabels[number]; }
    ListBox& TestListBox(int number) override { return listBoxes.at(number - 1); }
    LedMeter& LEDMeter2() override { return meter2; }
    LedMeter& LEDMeter3() override { return meter3; }
    LedMeter& LEDMeter4() override { return meter4; }
    Gauge& Gauge1() override { return gauge; }
    Timer& Timer2() override { return timer2; }
    Timer& Timer3() override { return timer3; }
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

// Counts its calls and, when given timers, fires them on every call.
struct CountingPump final : Pump {
    int calls = 0;
    std::vector<SpyTimer*> timers;
    void ProcessMessages() override {
        ++calls;
        for (SpyTimer* timer : timers) timer->Fire();
    }
};

// Everything a suite runs against: the spy view, fresh data, the scripted
// clock, the counting pump and a te3.ini in a folder of its own.
struct SuiteWorld {
    SpyView view;
    BenchmarkData data;
    ScriptedClock clock;
    CountingPump pump;
    TempFolder folder;
    std::filesystem::path recordsFile = folder / "te3.ini";

    SuiteContext Context() { return {view, data, clock, pump, recordsFile}; }
};

}  // namespace tempest::testing
