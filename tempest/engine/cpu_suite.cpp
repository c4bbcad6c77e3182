/*
 * Runs the CPU-Test from a fixed table of twelve steps, each naming its kernel, its weight, its
 * status text and the bar settings around its timed window. Run resets the bars, asks for
 * confirmation, fills the results table, then for each step waits briefly, prepares, times the
 * kernel with the clock, writes the time cell and applies the finishing settings. After the loop
 * the step times go to CpuScore, whose weighted geometric mean gives the score, and
 * ComputeCpuScore shows it and may store a new record. The table and the data are shared across
 * runs, so each run starts from what the last left.
 */
#include "engine/cpu_suite.h"

#include <charconv>
#include <string>

#include "engine/benchmark_data.h"
#include "engine/clock.h"
#include "engine/draw_loops.h"
#include "engine/extended_math.h"
#include "engine/fractals.h"
#include "engine/matrix_multiply.h"
#include "engine/pump.h"
#include "engine/recursion_kernels.h"
#include "engine/regula_falsi.h"
#include "engine/sieve.h"
#include "engine/sorts.h"
#include "engine/step_time.h"
#include "engine/surface.h"
#include "engine/test_view.h"
#include "records/records.h"

namespace tempest {

namespace {

// The weights add up to exactly 1.00, so the product in CpuScore is a true weighted geometric
// mean. Where a kernel steps the bar a known number of times, the maximum set in before or
// afterWait matches it: the sieve steps 100 times under {100, 0}, and TAK8 steps 1500 times under
// {1500, 0}.
constexpr CpuStepTable kSteps = {{
    {"Fibonacci", 0.10L, "1/12 - Fibonacci", {}, {kKeep, 200}, false,
     [](KernelArgs&) { Fibonacci(42); }, {kKeep, 1000}, false, {}, Drawing::none},
    {"Pascal", 0.08L, "2/12 - Pascal", {}, {kKeep, 200}, false,
     [](KernelArgs&) { Binomial(30, 15); }, {kKeep, 1000}, false, {}, Drawing::none},
    {"Eratosthenes", 0.10L, "3/12 - Eratos", {100, 0}, {}, false,
     [](KernelArgs& k) { SieveOfEratosthenes(k.bar); }, {}, false, {}, Drawing::none},
    {"Matrizenmultiplikation", 0.10L, "4/12 - MatMul", {1099, 0}, {}, false,
     [](KernelArgs& k) { MatrixMultiply(k.data, k.bar); }, {}, true, {}, Drawing::none},
    {"Loops", 0.05L, "5/12 - Loops", {1080, 0}, {}, false,
     [](KernelArgs& k) { DrawLoops(k.paintBox1, k.bar); }, {}, true, {40000, 0}, Drawing::paintBox1},
    {"BubbleSort", 0.10L, "6/12 - BubbleSort", {}, {}, true,
     [](KernelArgs& k) { BubbleSort(k.data, k.bar); }, {}, false, {kKeep, 0}, Drawing::none},
    {"Regula Falsi", 0.05L, "7/12 - Regula Falsi", {}, {kKeep, 5000}, true,
     [](KernelArgs&) { RegulaFalsi(); }, {kKeep, 40000}, true, {kKeep, 0}, Drawing::none},
    {"ShellSort", 0.05L, "8/12 - ShellSort", {}, {kKeep, 5000}, true,
     [](KernelArgs& k) { ShellSort(k.data); }, {kKeep, 40000}, true, {40000, 0}, Drawing::none},
    {"StraightInsertion", 0.07L, "9/12 - StraightInsert", {}, {}, true,
     [](KernelArgs& k) { StraightInsertion(k.data, k.bar); }, {}, true, {}, Drawing::none},
    {"Mandelbrot", 0.05L, "10/12 - Mandelbrot", {}, {}, false,
     [](KernelArgs& k) { Mandelbrot(k.paintBox2, k.bar); }, {}, true, {}, Drawing::paintBox2},
    {"Julia", 0.05L, "11/12 - Julia", {}, {}, false,
     [](KernelArgs& k) { Julia(k.paintBox2, k.bar); }, {}, false, {}, Drawing::paintBox2},
    {"TAK8", 0.20L, "12/12 - TAK8", {}, {1500, 0}, false,
     [](KernelArgs& k) {
         // One bar step per Tak call, 1500 in all, matching the maximum that before set.
         for (int i = 0; i < 1500; ++i) {
             k.bar.StepIt();
             Tak(24, 16, 8);
         }
     },
     {}, false, {}, Drawing::none},
}};

// "   0.10": a fixed text, whatever the user's locale says about numbers.
std::string WeightText(long double weight) {
    // Sixteen characters hold any weight below 1 with two decimals, such as "0.10".
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, weight, std::chars_format::fixed, 2);
    return "   " + std::string(text, result.ptr);
}

}  // namespace

// Each field is skipped on its own when it is kKeep, and the maximum is set before the position.
void BarSettings::ApplyTo(ProgressBar& bar) const {
    if (maximum != kKeep) bar.SetMaximum(maximum);
    if (position != kKeep) bar.SetPosition(position);
}

const CpuStepTable& CpuSteps() { return kSteps; }

// step counts from 0, so StepName(0) is "Fibonacci".
const char* CpuSuite::StepName(int step) { return kSteps[step].name; }

// Row 0 is the header and rows 1 to 12 the steps; the time column is emptied so that no time from
// a previous run stays visible.
void CpuSuite::PrepareCpuTable() {
    TestView& view = context_.view;
    view.ShowPage(Page::cpumain);
    ResultsTable& table = view.StringGrid1();
    table.SetCell(0, 0, " Test");
    table.SetCell(1, 0, " Zeit");
    table.SetCell(2, 0, " Wichtung");
    for (int row = 1; row <= kCpuSteps; ++row) {
        const CpuStep& step = steps_[std::size_t(row - 1)];
        table.SetCell(0, row, std::string(" ") + step.name);
        table.SetCell(1, row, "");
        table.SetCell(2, row, WeightText(step.weight));
    }
    table.HideSelection();
}

bool CpuSuite::Run() {
    TestView& view = context_.view;
    ProgressBar& bar = view.ProgressBar1();
    // The bars and Label21 are reset even when the user then declines, while the table keeps its
    // old contents in that case.
    bar.SetPosition(0);
    view.ProgressBar2().SetPosition(0);
    view.Label21().SetText("");
    if (!ConfirmTestStart(view)) return false;

    PrepareCpuTable();
    view.EnterBusyState();
    bar.SetMaximum(1000);

    KernelArgs args{context_.data, bar, view.PaintBox1(), view.PaintBox2()};
    for (int i = 0; i < kCpuSteps; ++i) {
        const CpuStep& step = steps_[std::size_t(i)];
        step.before.ApplyTo(bar);
        view.Label3().SetText(step.status);
        // The one-millisecond wait is the only place in the loop where pending messages are
        // processed, so the new status text and the bar settings are painted before the kernel
        // runs without yielding.
        Delay(context_.clock, context_.pump, 1);
        step.afterWait.ApplyTo(bar);
        // Filling the sort array happens before t0, so only the sort itself is timed.
        if (step.fillSortArray) FillSortArray(context_.data);

        const double t0 = context_.clock.TimeOfDay();
        step.work(args);
        const double t1 = context_.clock.TimeOfDay();

        // The time is kept at once, so the observer and the table cell both see the same value.
        stepTimes_[i] = static_cast<long double>(StepTime(t0, t1));
        if (context_.observer) context_.observer->StepTimed(step.name, stepTimes_[i], DrawnSurface(view, step.drawing));
        view.StringGrid1().SetCell(1, i + 1, StepTimeText(stepTimes_[i], view.DecimalSeparator()));
        step.after.ApplyTo(bar);
        view.ProgressBar2().StepIt();
        if (step.repaintPaintBox1) view.Repaint(view.PaintBox1());
        // finishBar comes last, after the optional repaint, so the bar is left ready for the next
        // step's before settings.
        step.finishBar.ApplyTo(bar);
    }
    view.LeaveBusyState();
    // The busy state ends before scoring, so it is already left when CpuScore throws.
    score_ = ComputeCpuScore(view, context_.recordsFile, stepTimes_);
    view.Label3().SetText("Test beendet");
    return true;
}

std::int32_t CpuScore(const std::array<long double, kCpuSteps>& stepTimes) {
    // Constructing the check clears any flags raised earlier, so only this computation is judged.
    FloatingPointCheck check;
    long double g = 1;
    for (int i = 0; i < kCpuSteps; ++i) g *= Power(stepTimes[i], kSteps[i].weight);
    // If every step time is t, g is t because the weights sum to 1, so the score is 4e10 / t; t =
    // 100 gives 400,000,000. A zero step time makes Power return 0, g becomes 0, and 1 / g raises
    // division by zero, which ThrowOnError turns into an Error.
    const long double score = (1 / g) * 4e10L;
    check.ThrowOnError();
    return TruncToInt32(score);
}

std::int32_t ComputeCpuScore(TestView& view, const std::filesystem::path& recordsFile,
                             const std::array<long double, kCpuSteps>& stepTimes) {
    // The result is shown on every completed run; Label13 changes only when the score was stored
    // as a new record.
    const std::int32_t score = CpuScore(stepTimes);
    ShowResult(view, score);
    if (StoreIfNewCpuRecord(recordsFile, score)) {
        view.Label13().SetText("CPU-Test: " + std::to_string(score) + " teps");
    }
    return score;
}

}  // namespace tempest
