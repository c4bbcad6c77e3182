/*
 * Runs the eleven-step Systemtest. A constant table lists, for each step, its preparation, its
 * timed kernel, an optional follow-up, a closing wait and the surface it draws on, and
 * SystemSuite::Run walks that table in order. Only the timed action lies between the two clock
 * readings; its duration in clock units goes into stepTimes_ and to the optional observer before
 * the follow-up runs. After the last step the score, 10^12 over the summed units, is shown, and
 * Label9 changes when StoreIfNewSystemRecord reports a new record.
 */
#include "engine/system_suite.h"

#include <string>

#include "engine/benchmark_data.h"
#include "engine/clock.h"
#include "engine/draw_loops.h"
#include "engine/drawn_sorts.h"
#include "engine/extended_math.h"
#include "engine/fractals.h"
#include "engine/matrix_multiply.h"
#include "engine/pump.h"
#include "engine/recursion_kernels.h"
#include "engine/sorts.h"
#include "engine/step_time.h"
#include "engine/surface.h"
#include "engine/test_view.h"
#include "engine/wave_tak.h"
#include "records/records.h"

namespace tempest {

namespace {

TestView& View(SystemSuite& run) { return run.Context().view; }
ProgressBar& Bar(SystemSuite& run) { return View(run).ProgressBar1(); }
BenchmarkData& Data(SystemSuite& run) { return run.Context().data; }

// The five drawing steps on PaintBox2 share their page and caption.
void ShowDrawingPage(SystemSuite& run, const char* caption) {
    View(run).PageLabel(45).SetText(caption);
    View(run).ShowPage(Page::syspb);
}

// TECsort I and III: a clean surface, a bar over all 40,000 elements, fresh data.
void PrepareBarSort(SystemSuite& run, const char* caption, const char* status) {
    ShowDrawingPage(run, caption);
    Bar(run).SetPosition(0);
    Bar(run).SetMaximum(40000);
    // Repaint clears PaintBox2 to the page background, removing the previous step's picture before
    // the sort draws.
    View(run).Repaint(View(run).PaintBox2());
    run.Status(status);
    run.Wait(100);
    // Done last in the preparation, so nothing between here and the timed sort touches the data.
    FillSortArray(Data(run));
}

// Each entry reads {name, before, timed, after, closingWait, drawing}; the order here is the run
// order and matches the "n/11" status texts.
const SystemStepTable kSteps = {{
    {"fiTE",
     [](SystemSuite& run) {
         run.Status("1/11 - fiTE");
         run.Wait(2000);
         // The step bar's maximum is the 1000 Run sets, so fiTE shows one fifth here and the after
         // action fills it.
         Bar(run).SetPosition(200);
     },
     [](SystemSuite& run) { View(run).PageLabel(38).SetText("Ergebnis: " + std::to_string(Fibonacci(42))); },
     [](SystemSuite& run) { Bar(run).SetPosition(1000); }, 2000, Drawing::none},
    {"TriPAS",
     [](SystemSuite& run) {
         TestView& view = View(run);
         view.ShowPage(Page::tripas);
         view.PageLabel(30).SetText("Reihe: 0");
         view.PageLabel(31).SetText("Zahl: 0");
         view.PageLabel(33).SetText("");
         run.Status("2/11 - TriPAS");
         Bar(run).SetPosition(0);
         // Timer2 ticks every 100 ms, so the animation's 45 ticks take about 4.5 s and end inside
         // the 6,000 ms wait.
         run.Animations().StartTriPas();
         run.Wait(6000);
         Bar(run).SetPosition(450);
     },
     [](SystemSuite& run) { View(run).PageLabel(33).SetText(std::to_string(Binomial(30, 15))); },
     [](SystemSuite& run) {
         View(run).PageLabel(33).SetVisible(true);
         Bar(run).SetPosition(1000);
     },
     2000, Drawing::none},
    {"PrimeE",
     [](SystemSuite& run) {
         TestView& view = View(run);
         view.ShowPage(Page::prime);
         view.TestListBox(16).Clear();
         view.TestListBox(17).Clear();
         view.PageLabel(43).SetVisible(false);
         Bar(run).SetPosition(0);
         // Replaces the maximum of 1000 left by the earlier steps.
         Bar(run).SetMaximum(100);
         run.Status("3/11 - PrimeE");
         Bar(run).SetPosition(0);
         run.Wait(2000);
     },
     [](SystemSuite& run) { PrimeListing(View(run).TestListBox(16), View(run).TestListBox(17), Bar(run)); },
     [](SystemSuite& run) {
         View(run).TestListBox(17).SelectLastLine();
         View(run).TestListBox(16).SelectLastLine();
         View(run).PageLabel(43).SetVisible(true);
     },
     2000, Drawing::none},
    {"MatiX",
     [](SystemSuite& run) {
         TestView& view = View(run);
         view.ShowPage(Page::matix);
         // ListBox1 to ListBox15 are the three five-column matrices that the MatiX animation
         // fills.
         for (int list = 1; list <= 15; ++list) view.TestListBox(list).Clear();
         Bar(run).SetMaximum(1099);
         Bar(run).SetPosition(0);
         run.Status("4/11 - MatiX");
         Bar(run).SetPosition(0);
         run.Animations().StartMatix();
         // Timer3 ticks 51 times, about 5.1 s at 100 ms, so the animation stops before this wait
         // ends.
         run.Wait(6000);
     },
     [](SystemSuite& run) { MatrixMultiply(Data(run), Bar(run)); }, nullptr, 2800, Drawing::none},
    {"LupinX",
     [](SystemSuite& run) {
         // LupinX is the one drawing step on page cpupb and PaintBox1; the others use syspb and
         // PaintBox2.
         View(run).PageLabel(45).SetText("LupinX");
         View(run).ShowPage(Page::cpupb);
         Bar(run).SetPosition(0);
         Bar(run).SetMaximum(1080);
         run.Status("5/11 - LupinX");
         run.Wait(100);
     },
     [](SystemSuite& run) { DrawLoops(View(run).PaintBox1(), Bar(run)); }, nullptr, 2000, Drawing::paintBox1},
    {"TECsort I",
     [](SystemSuite& run) { PrepareBarSort(run, "TECsort I", "6/11 - TECsort I"); },
     [](SystemSuite& run) { BubbleSortDrawn(Data(run), View(run).PaintBox2(), Bar(run)); }, nullptr, 2000, Drawing::paintBox2},
    {"TECsort II",
     [](SystemSuite& run) {
         View(run).PageLabel(45).SetText("TECsort II");
         View(run).Repaint(View(run).PaintBox2());
         View(run).ShowPage(Page::syspb);
         Bar(run).SetPosition(0);
         run.Status("7/11 - TECsort II");
         run.Wait(100);
         // No maximum is set here, so TECsort I's 40,000 still holds and 5,000 shows one eighth;
         // the after action fills the bar.
         Bar(run).SetPosition(5000);
         FillSortArray(Data(run));
     },
     [](SystemSuite& run) {
         QuickSortDrawn(Data(run), View(run).PaintBox2(), 1, kSortSize);
         // The inversion lies inside the timed window and counts toward TECsort II's time.
         InvertImage(View(run).PaintBox2());
     },
     [](SystemSuite& run) { Bar(run).SetPosition(40000); }, 2000, Drawing::paintBox2},
    {"TECsort III",
     [](SystemSuite& run) { PrepareBarSort(run, "TECsort III", "8/11 - TECsort III"); },
     [](SystemSuite& run) { StraightInsertionDrawn(Data(run), View(run).PaintBox2(), Bar(run)); }, nullptr, 2000,
     Drawing::paintBox2},
    {"FracM",
     [](SystemSuite& run) {
         ShowDrawingPage(run, "FracM");
         run.Status("9/11 - FracM");
         run.Wait(100);
     },
     [](SystemSuite& run) { Mandelbrot(View(run).PaintBox2(), Bar(run)); }, nullptr, 2000, Drawing::paintBox2},
    {"FracJ",
     [](SystemSuite& run) {
         ShowDrawingPage(run, "FracJ");
         run.Status("10/11 - FracJ");
         run.Wait(100);
     },
     [](SystemSuite& run) { Julia(View(run).PaintBox2(), Bar(run)); }, nullptr, 2000, Drawing::paintBox2},
    {"WaveTAK",
     [](SystemSuite& run) {
         View(run).ShowPage(Page::systak);
         run.Status("11/11 - WaveTAK");
         Bar(run).SetPosition(0);
         // WaveTak steps the bar once per round, so the bar is full after the last round.
         Bar(run).SetMaximum(kWaveTakRounds);
         run.Wait(100);
     },
     [](SystemSuite& run) {
         TestView& view = View(run);
         WaveTak(Bar(run), view.Gauge1(), view.LEDMeter2(), view.LEDMeter3(), view.LEDMeter4());
     },
     nullptr, 2000, Drawing::none},
}};

}  // namespace

const SystemStepTable& SystemSteps() { return kSteps; }

SystemSuite::SystemSuite(SuiteContext context, const SystemStepTable& steps)
    : context_(context), steps_(steps), animations_(context.view, context.data) {}

// Reads the built-in table, not steps_, so a suite made with another table still reports the
// built-in names.
const char* SystemSuite::StepName(int step) { return kSteps[step].name; }

void SystemSuite::Wait(std::uint16_t ms) { Delay(context_.clock, context_.pump, ms); }

void SystemSuite::Status(const char* text) { context_.view.Label3().SetText(text); }

bool SystemSuite::Run() {
    TestView& view = context_.view;
    // Declining returns before anything changes, so StepTimes and Score keep their earlier values.
    if (!ConfirmTestStart(view)) return false;
    view.EnterBusyState();
    view.ProgressBar2().SetPosition(0);
    view.ShowPage(Page::fite);
    // The step bar's range for fiTE's positions 200 and 1000.
    view.ProgressBar1().SetMaximum(1000);

    for (int i = 0; i < kSystemSteps; ++i) {
        const SystemStep& step = steps_[std::size_t(i)];
        step.before(*this);
        // Only the timed action lies between the two readings; before, after and the closing wait
        // stay outside.
        const double t0 = context_.clock.TimeOfDay();
        step.timed(*this);
        const double t1 = context_.clock.TimeOfDay();
        // Stored in 32 bits: up to 2^31 units, about 31 minutes at 0.864 µs per unit, fit.
        stepTimes_[i] = std::int32_t(StepTime(t0, t1));
        // The observer is told before the after action changes labels or the bar.
        if (context_.observer) context_.observer->StepTimed(step.name, stepTimes_[i], DrawnSurface(view, step.drawing));
        if (step.after) step.after(*this);
        view.ProgressBar2().StepIt();
        // Each step's closing wait follows its after action, so it counts toward no step time.
        Wait(step.closingWait);
    }
    view.LeaveBusyState();
    score_ = ComputeSystemScore(view, context_.recordsFile, stepTimes_);
    view.Label3().SetText("Test beendet");
    return true;
}

std::int32_t SystemScore(const std::array<std::int32_t, kSystemSteps>& stepTimes) {
    // Summing in unsigned arithmetic keeps a wrap past 2^32 defined; the sum is then read back as
    // a signed 32-bit value.
    std::uint32_t sum = 0;
    for (std::int32_t time : stepTimes) sum += std::uint32_t(time);
    FloatingPointCheck check;
    // Example: step times summing to 20,000,000 units give 10^12 / (2 × 10^7) = 50,000 teps.
    const long double score = (1 / static_cast<long double>(std::int32_t(sum))) * 1e12L;
    // The check brackets the division so that ThrowOnError can report a floating-point error from
    // it, such as one from a zero sum.
    check.ThrowOnError();
    return TruncToInt32(score);
}

std::int32_t ComputeSystemScore(TestView& view, const std::filesystem::path& recordsFile,
                                const std::array<std::int32_t, kSystemSteps>& stepTimes) {
    const std::int32_t score = SystemScore(stepTimes);
    ShowResult(view, score);
    // Label21 shows every score; Label9 changes only when the store reports a new record.
    if (StoreIfNewSystemRecord(recordsFile, score)) {
        view.Label9().SetText("Dein Rekord: " + std::to_string(score) + " teps");
    }
    return score;
}

}  // namespace tempest
