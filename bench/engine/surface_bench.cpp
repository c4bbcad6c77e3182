// A pixel read plus write through the drawing surface next to the same work
// on a plain array, as the recolouring passes of "Loops" and InvertImage do it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/surface.h"

namespace {

constexpr int kWidth = 350, kHeight = 200;

void SurfaceReadWrite(benchmark::State& state) {
    tempest::Surface surface(kWidth, kHeight);
    std::uint32_t colour = 1;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (surface.GetPixel(x, y) != 0) surface.SetPixel(x, y, colour);
            }
        }
        ++colour;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(SurfaceReadWrite);

void RawArrayReadWrite(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xF5F4F3);
    std::uint32_t colour = 1;
    for (auto _ : state) {
        std::uint32_t* p = pixels.data();
        benchmark::DoNotOptimize(p);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (p[y * kWidth + x] != 0) p[y * kWidth + x] = colour;
            }
        }
        ++colour;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(RawArrayReadWrite);

}  // namespace

BENCHMARK_MAIN();
