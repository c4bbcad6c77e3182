// What one value change of a meter or gauge costs, painted at once into the
// control's picture in a shown window (off screen unless QT_QPA_PLATFORM says
// otherwise), beside the same change in the value logic alone, as the
// headless runner keeps it. Run it off screen and under Xvfb side by side:
// the change itself never waits for the display server.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "widgets/buffered_control.h"
#include "widgets/gauge.h"
#include "widgets/gauge_model.h"
#include "widgets/led_meter.h"
#include "widgets/led_meter_model.h"

namespace tempest {
namespace {

// The WaveTAK page's meters and gauge, in a shown window.
struct WaveTakPage {
    WaveTakPage() {
        window.resize(350, 200);
        for (int i = 0; i < 3; ++i) {
            meters[i].resize(41, 182);
            meters[i].move(40 * (i + 1), 10);
            meters[i].SetDirection(TMeterDirection::mdUp);
            meters[i].SetNumDigits(kLEDs[i]);
        }
        gauge.resize(100, 182);
        gauge.move(216, 10);
        gauge.SetKind(TGaugeKind::gkVerticalBar);
        gauge.SetMaxValue(5000);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window, 5000);
    }

    static constexpr int kLEDs[3] = {20, 15, 6};
    QWidget window;
    TLEDMeter meters[3] = {TLEDMeter(&window), TLEDMeter(&window), TLEDMeter(&window)};
    TGauge gauge{&window};
    bool exposed = false;
};

// Made in main, between the application's creation and its end.
WaveTakPage* shownPage = nullptr;

WaveTakPage& Page() { return *shownPage; }

// Up by one to the maximum, then down again, so every call moves the gauge.
class Bouncer {
public:
    explicit Bouncer(int max) : max_(max) {}
    int Next(int current) {
        if (current >= max_) step_ = -1;
        if (current <= 0) step_ = 1;
        return step_;
    }

private:
    int max_;
    int step_ = 1;
};

void BM_MeterPositionPaintedAtOnce(benchmark::State& state) {
    TLEDMeter& meter = Page().meters[0];
    if (!Page().exposed) state.SkipWithError("window not exposed");
    int position = 0;
    for (auto _ : state) {
        position = position == 35 ? 70 : 35;
        meter.SetPosition(position);
    }
}
BENCHMARK(BM_MeterPositionPaintedAtOnce);

void BM_MeterPositionLogicOnly(benchmark::State& state) {
    LEDMeterModel meter;
    int position = 0;
    for (auto _ : state) {
        position = position == 35 ? 70 : 35;
        meter.SetPosition(position);
        benchmark::DoNotOptimize(meter.LitCount());
    }
}
BENCHMARK(BM_MeterPositionLogicOnly);

void BM_GaugeAddToProgressPaintedAtOnce(benchmark::State& state) {
    TGauge& gauge = Page().gauge;
    if (!Page().exposed) state.SkipWithError("window not exposed");
    Bouncer bouncer(gauge.MaxValue());
    for (auto _ : state) gauge.AddToProgress(bouncer.Next(gauge.Progress()));
}
BENCHMARK(BM_GaugeAddToProgressPaintedAtOnce);

void BM_GaugeAddToProgressLogicOnly(benchmark::State& state) {
    GaugeModel gauge;
    gauge.SetMaxValue(5000);
    Bouncer bouncer(gauge.MaxValue());
    for (auto _ : state) {
        gauge.AddToProgress(bouncer.Next(gauge.Progress()));
        benchmark::DoNotOptimize(gauge.PercentDone());
    }
}
BENCHMARK(BM_GaugeAddToProgressLogicOnly);

// One round of the WaveTAK step's widget work: the gauge and three meters.
void WaveTakRound(WaveTakPage& page, Bouncer& bouncer, int& a) {
    page.gauge.AddToProgress(bouncer.Next(page.gauge.Progress()));
    a = a % 15 + 1;
    page.meters[1].SetPosition(5 * a);
    page.meters[0].SetPosition(7 * a);
    page.meters[2].SetPosition(17 * a);
}

void BM_WaveTakRoundPaintedAtOnce(benchmark::State& state) {
    WaveTakPage& page = Page();
    if (!page.exposed) state.SkipWithError("window not exposed");
    Bouncer bouncer(page.gauge.MaxValue());
    int a = 0;
    for (auto _ : state) WaveTakRound(page, bouncer, a);
}
BENCHMARK(BM_WaveTakRoundPaintedAtOnce);

// The same rounds with the pictures presented at 60 frames a second, as the
// main window's frame hook does while a suite runs: the whole cost per round.
void BM_WaveTakRoundPresentedAtDisplayRate(benchmark::State& state) {
    constexpr qint64 kFrameNs = 1'000'000'000 / 60;
    WaveTakPage& page = Page();
    if (!page.exposed) state.SkipWithError("window not exposed");
    Bouncer bouncer(page.gauge.MaxValue());
    int a = 0;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    for (auto _ : state) {
        WaveTakRound(page, bouncer, a);
        if (sinceFrame.nsecsElapsed() >= kFrameNs) {
            PresentPendingControls();
            sinceFrame.restart();
        }
    }
}
BENCHMARK(BM_WaveTakRoundPresentedAtDisplayRate);

// One frame of the hook: the four changed pictures handed to the screen.
void BM_PresentOneFrame(benchmark::State& state) {
    WaveTakPage& page = Page();
    if (!page.exposed) state.SkipWithError("window not exposed");
    Bouncer bouncer(page.gauge.MaxValue());
    int a = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WaveTakRound(page, bouncer, a);
        state.ResumeTiming();
        PresentPendingControls();
    }
}
BENCHMARK(BM_PresentOneFrame);

}  // namespace
}  // namespace tempest

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tempest::WaveTakPage page;
    tempest::shownPage = &page;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
