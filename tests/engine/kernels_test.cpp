/*
 * Checks each benchmark kernel alone against known values. It covers recursion results, the first
 * draws of the random generator and the sort array they fill, and primes near the sieve limit. It
 * also covers the regula falsi root, and the pixels and bar calls the two fractals produce. SpyBar
 * records the steps and settings a kernel gives its bar, and Surface keeps its pixels for
 * inspection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/benchmark_data.h"
#include "engine/fractals.h"
#include "engine/recursion_kernels.h"
#include "engine/regula_falsi.h"
#include "engine/sieve.h"
#include "engine/sorts.h"
#include "spy_view.h"

namespace tempest {
namespace {

using testing::SpyBar;

TEST(RecursionKernels, Results) {
    struct Case { int n; int expected; };
    // Fibonacci(0) and Fibonacci(1) are both 1, so 20 gives 10946.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{20, 10946}, Case{42, 433494437}}) {
        EXPECT_EQ(Fibonacci(c.n), c.expected) << "Fibonacci(" << c.n << ")";
    }
    struct BinomialCase { int n, k, expected; };
    for (BinomialCase c : {BinomialCase{7, 0, 1}, BinomialCase{7, 7, 1}, BinomialCase{20, 10, 184756},
                           BinomialCase{30, 15, 155117520}}) {
        // Narrowed to std::uint8_t, the type Binomial takes.
        EXPECT_EQ(Binomial(std::uint8_t(c.n), std::uint8_t(c.k)), c.expected) << c.n << " over " << c.k;
    }
    EXPECT_EQ(Tak(3, 3, 17), 17);
    EXPECT_EQ(Tak(2, 5, -4), -4);
    EXPECT_EQ(Tak(24, 16, 8), 9);
}

TEST(RandomGenerator, FirstDrawsOfAFreshGenerator) {
    BenchmarkData data;
    // The first draw of a fresh generator is 2⁻³², the smallest step above zero.
    EXPECT_EQ(RandomFloat(data), 0x1p-32);

    BenchmarkData ints;
    EXPECT_EQ(RandomInt(ints, 40000), 0);
    EXPECT_EQ(RandomInt(ints, 40000), 1255);
    EXPECT_EQ(RandomInt(ints, 40000), 34441);

    BenchmarkData sorted;
    FillSortArray(sorted);
    // Each element is a RandomInt(40000) draw plus one: 0, 1255 and 34441 become 1, 1256 and
    // 34442, stored from index 1.
    EXPECT_EQ(std::vector<int>(sorted.SortArray.begin() + 1, sorted.SortArray.begin() + 6),
              (std::vector<int>{1, 1256, 34442, 8104, 10917}));
    BenchmarkData counted;  // 40,000 draws, no more
    for (int i = 0; i < kSortSize; ++i) AdvanceRandom(counted);
    // Filling the array advances the generator exactly kSortSize times.
    EXPECT_EQ(sorted.RandomState, counted.RandomState);
}

TEST(Sieve, LastPrimesBelowTheLimitAndBarSteps) {
    SpyBar bar;
    SieveTable table = MarkPrimes(bar);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t n = 99999600; n <= kSieveLimit; ++n) {
        // The table is indexed by the number itself; 1 marks a prime.
        if (table[n] == 1) primes.push_back(n);
    }
    EXPECT_EQ(primes, (std::vector<std::uint32_t>{99999611, 99999617, 99999623, 99999643, 99999677, 99999703,
                                                   99999721, 99999773, 99999787, 99999821, 99999827, 99999839,
                                                   99999847, 99999931, 99999941, 99999959, 99999971, 99999989}));
    EXPECT_EQ(table[2], 1);
    EXPECT_EQ(table[9973], 1);
    EXPECT_EQ(table[10000], 0);
    // The sieve steps its bar 100 times in all.
    EXPECT_EQ(bar.steps, 100);
}

TEST(RegulaFalsi, CreepsTowardsTheTripleRootFromAbove) {
    const double c = RegulaFalsi();
    EXPECT_NEAR(c, 0.0961, 0.0005);
}

TEST(Fractals, CoverEverythingButTheFirstRowAndColumn) {
    constexpr Colour kUntouched = 0x123456;
    for (auto* kernel : {&Mandelbrot, &Julia}) {
        Surface surface(350, 200, kUntouched);
        SpyBar bar;
        // Preset so the final 349 shows the kernel sets the position itself.
        bar.position = 77;
        kernel(surface, bar);
        EXPECT_EQ(bar.maximum, 350);
        EXPECT_EQ(bar.steps, 349);
        EXPECT_EQ(bar.position, 349);
        int written = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 350; ++x) {
                const bool border = x == 0 || y == 0;
                const bool touched = surface.GetPixel(x, y) != kUntouched;
                EXPECT_NE(border, touched) << x << "," << y;
                written += touched;
            }
        }
        // 349 · 199 pixels, which is everything except row 0 and column 0.
        EXPECT_EQ(written, 349 * 199);
    }
}

TEST(Fractals, CentreOfTheMandelbrotSetIsBlackAndEscapesAreColoured) {
    Surface surface(350, 200);
    SpyBar bar;
    Mandelbrot(surface, bar);
    // Column x+1 shows cr = 3x/350 − 0.8: x = 93 gives cr ≈ 0 (z² − c at c = 0 never escapes).
    EXPECT_EQ(surface.GetPixel(94, 101), 0x000000u);
    // c = −0.8 − 1.4i: |z|² is 2.6 after the first step and 13.5 after the second, so green.
    EXPECT_EQ(surface.GetPixel(1, 1), 0x008000u);
}

}  // namespace
}  // namespace tempest
