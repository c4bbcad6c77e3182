#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "engine/surface.h"
#include "engine/test_view.h"
#include "shell/console_controls.h"

namespace tempest {

// The suites' view of the world when no display is there: controls keep their
// values, surfaces are images in memory, and status texts go to the terminal
// as they happen (unless quiet, for machine-readable output).
class ConsoleView final : public TestView {
public:
    struct Options {
        bool assumeYes = false;
        bool quiet = false;
    };
    // Progress goes to out; the start question is asked on prompt and answered on in.
    ConsoleView(std::ostream& out, std::ostream& prompt, std::istream& in, Options options);

    Label& Label3() override { return status_; }
    Label& Label9() override { return systemRecord_; }
    Label& Label13() override { return cpuRecord_; }
    Label& Label21() override { return result_; }
    Label& PageLabel(int number) override { return pageLabels_[number]; }
    ListBox& TestListBox(int number) override { return listBoxes_.at(number - 1); }
    LedMeter& LEDMeter2() override { return meter2_; }
    LedMeter& LEDMeter3() override { return meter3_; }
    LedMeter& LEDMeter4() override { return meter4_; }
    Gauge& Gauge1() override { return gauge_; }
    Timer& Timer2() override { return timer2_; }
    Timer& Timer3() override { return timer3_; }
    ProgressBar& ProgressBar1() override { return stepBar_; }
    ProgressBar& ProgressBar2() override { return overallBar_; }
    ResultsTable& StringGrid1() override { return table_; }
    Surface& PaintBox1() override { return paintBox1_; }
    Surface& PaintBox2() override { return paintBox2_; }
    void Repaint(Surface& surface) override { surface.Clear(); }

    void ShowPage(Page) override {}
    void EnterBusyState() override;
    void LeaveBusyState() override {}
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    char DecimalSeparator() const override { return decimalSeparator_; }

    const ValueLabel& ResultLabel() const { return result_; }
    // Answers every later start question with Yes, once the user has agreed.
    void AnswerYes() { options_.assumeYes = true; }
    ValueTimer& AnimationTimer2() { return timer2_; }
    ValueTimer& AnimationTimer3() { return timer3_; }

private:
    void Print(const std::string& line);

    std::ostream& out_;
    std::ostream& prompt_;
    std::istream& in_;
    Options options_;
    char decimalSeparator_;
    ValueLabel status_;
    ValueLabel systemRecord_, cpuRecord_, result_;
    ValueProgressBar stepBar_, overallBar_;
    ValueTable table_;
    std::map<int, ValueLabel> pageLabels_;
    std::array<ValueListBox, 17> listBoxes_;
    ValueLedMeter meter2_, meter3_, meter4_;
    ValueGauge gauge_{5000};
    ValueTimer timer2_{100}, timer3_{100};
    Surface paintBox1_{350, 200};
    Surface paintBox2_{350, 200};
};

}  // namespace tempest
