/*
 * Holds the drawn variants of the sorts and the prime listing, each redrawing the shared sort
 * array on a surface as it works.
 */
#include "engine/drawn_sorts.h"

#include <string>
#include <utility>

#include "engine/benchmark_data.h"
#include "engine/controls.h"
#include "engine/sieve.h"
#include "engine/sorts.h"
#include "engine/surface.h"

namespace tempest {

void DrawSortArray(Surface& surface, const BenchmarkData& data) {
    for (int x = 0; x <= 350; ++x) {
        surface.SetPenColour(kBlack);
        // x = 350 reads element 39,901, inside 1 .. 40000; a value of 40000 ends at y = 200, so
        // larger values give shorter lines.
        surface.Line(x, 200, x, int(data.SortArray[1 + 114 * x] / 200.0));
    }
}

void InvertImage(Surface& surface) {
    for (int y = 0; y <= 200; ++y) {
        for (int x = 0; x <= 350; ++x) {
            // Any colour other than black counts as white here, so a second inversion does not
            // restore the original colours.
            surface.SetPixel(x, y, surface.GetPixel(x, y) != kBlack ? kBlack : kPageBackground);
        }
    }
}

void PrimeListing(ListBox& candidates, ListBox& primes, ProgressBar& bar) {
    // Eighteen candidates, 99,999,983 through 100,000,000, are listed before the sieve runs.
    for (std::uint32_t n = 99999983; n <= kSieveLimit; ++n) candidates.AddLine(std::to_string(n));
    const SieveTable table = MarkPrimes(bar);
    for (std::uint32_t n = 99999600; n <= kSieveLimit; ++n) {
        if (table[n] == 1) primes.AddLine(std::to_string(n));
    }
}

void BubbleSortDrawn(BenchmarkData& data, Surface& surface, ProgressBar& bar) {
    DrawSortArray(surface, data);
    BubbleSort(data, bar);
    DrawSortArray(surface, data);
}

int QuickSortDrawn(BenchmarkData& data, Surface& surface, int lo, int hi) {
    DrawSortArray(surface, data);
    std::int32_t* a = data.SortArray.data();
    int i = lo, j = hi;
    const std::int32_t pivot = a[(lo + hi) / 2];
    do {
        while (a[i] < pivot) ++i;
        while (a[j] < pivot) --j;
        if (i <= j) {
            std::swap(a[i], a[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    // Counts this call, then adds the counts returned by the two recursive calls.
    int calls = 1;
    if (lo < j) calls += QuickSortDrawn(data, surface, lo, j);
    if (i < hi) calls += QuickSortDrawn(data, surface, i, hi);
    return calls;
}

void StraightInsertionDrawn(BenchmarkData& data, Surface& surface, ProgressBar& bar) {
    DrawSortArray(surface, data);
    // 39,999 insertions, each preceded by a drawing; together with the drawings before and after
    // the loop that gives 40,001.
    for (int i = 2; i <= kSortSize; ++i) {
        bar.StepIt();
        DrawSortArray(surface, data);
        InsertElement(data, i);
    }
    DrawSortArray(surface, data);
}

}  // namespace tempest
