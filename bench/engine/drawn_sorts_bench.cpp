// One DrawSortArray (351 lines through the surface) next to a plain loop that
// writes the same pixels into an array, and the drawn sorts against their
// sorting alone, to see how much of TECsort II and III is drawing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/benchmark_data.h"
#include "engine/controls.h"
#include "engine/drawn_sorts.h"
#include "engine/sorts.h"
#include "engine/surface.h"

namespace {

// A progress bar whose three overrides do nothing, so the insertion sorts can report progress
// without anything being shown.
struct NullBar final : tempest::ProgressBar {
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void StepIt() override {}
};

// Built once, on the first call, by FillSortArray. Each sorting benchmark copies it while timing
// is paused, so every iteration sorts the same unsorted input.
tempest::BenchmarkData& FilledData() {
    static tempest::BenchmarkData data = [] {
        tempest::BenchmarkData d;
        tempest::FillSortArray(d);
        return d;
    }();
    return data;
}

void DrawSortArrayThroughSurface(benchmark::State& state) {
    tempest::Surface surface(350, 200);
    const tempest::BenchmarkData& data = FilledData();
    for (auto _ : state) {
        tempest::DrawSortArray(surface, data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawSortArrayThroughSurface);

void DrawSortArrayPlainLoop(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(350 * 200);
    const tempest::BenchmarkData& data = FilledData();
    for (auto _ : state) {
        std::uint32_t* p = pixels.data();
        // Passing the pointer through DoNotOptimize, and clobbering memory after the loop, keeps
        // the compiler from dropping the writes as dead stores.
        benchmark::DoNotOptimize(p);
        for (int x = 0; x < 350; ++x) {
            // Each column x reads element 1 + 114·x and scales it by 1/200, truncating. Rows 199
            // down to end + 1 are then written. For example, a value of 20000 gives end 100, so 99
            // pixels are written in that column.
            const int end = int(data.SortArray[1 + 114 * x] / 200.0);
            for (int y = 199; y > end; --y) p[y * 350 + x] = 0;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawSortArrayPlainLoop);

void QuickSortDrawnWhole(benchmark::State& state) {
    tempest::Surface surface(350, 200);
    int calls = 0;
    for (auto _ : state) {
        // The copy is taken outside the timed part, so only the sort is measured, and each
        // iteration starts from the same unsorted array.
        state.PauseTiming();
        tempest::BenchmarkData data = FilledData();
        state.ResumeTiming();
        calls = tempest::QuickSortDrawn(data, surface, 1, tempest::kSortSize);
    }
    // Only the last iteration's return value is reported.
    state.counters["calls"] = calls;
}
BENCHMARK(QuickSortDrawnWhole)->Unit(benchmark::kMillisecond);

void StraightInsertionDrawnWhole(benchmark::State& state) {
    tempest::Surface surface(350, 200);
    NullBar bar;
    for (auto _ : state) {
        state.PauseTiming();
        tempest::BenchmarkData data = FilledData();
        state.ResumeTiming();
        tempest::StraightInsertionDrawn(data, surface, bar);
    }
}
BENCHMARK(StraightInsertionDrawnWhole)->Unit(benchmark::kMillisecond);

// The same sort without a surface, so the gap to StraightInsertionDrawnWhole is the drawing's
// share.
void StraightInsertionAlone(benchmark::State& state) {
    NullBar bar;
    for (auto _ : state) {
        state.PauseTiming();
        tempest::BenchmarkData data = FilledData();
        state.ResumeTiming();
        tempest::StraightInsertion(data, bar);
    }
}
BENCHMARK(StraightInsertionAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
