// A pixel read plus write through the drawing surface next to the same work
// on a plain array: by rows as InvertImage walks, by columns as the
// recolouring passes of "Loops" do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/surface.h"

namespace {

constexpr int kWidth = 350, kHeight = 200;

// Visits every pixel once, rows outermost or columns outermost.
template <typename Visit>
void ForEachPixel(bool byColumns, Visit visit) {
    if (byColumns) {
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y) visit(x, y);
    } else {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) visit(x, y);
    }
}

void SurfaceReadWrite(benchmark::State& state) {
    tempest::Surface surface(kWidth, kHeight);
    std::uint32_t colour = 1;
    for (auto _ : state) {
        ForEachPixel(state.range(0), [&](int x, int y) {
            if (surface.GetPixel(x, y) != 0) surface.SetPixel(x, y, colour);
        });
        ++colour;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(SurfaceReadWrite)->ArgName("byColumns")->Arg(0)->Arg(1);

void RawArrayReadWrite(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xF5F4F3);
    std::uint32_t colour = 1;
    for (auto _ : state) {
        std::uint32_t* p = pixels.data();
        benchmark::DoNotOptimize(p);
        ForEachPixel(state.range(0), [&](int x, int y) {
            if (p[y * kWidth + x] != 0) p[y * kWidth + x] = colour;
        });
        ++colour;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(RawArrayReadWrite)->ArgName("byColumns")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
