/*
 * The sorts of the CPU-Test, working in place on SortArray[1 .. kSortSize] of the shared data.
 */
#include "engine/sorts.h"

#include <utility>

#include "engine/benchmark_data.h"
#include "engine/controls.h"

namespace tempest {

void FillSortArray(BenchmarkData& data) {
    // RandomInt gives 0 .. 39,999, so each value lies in 1 .. 40000 and repeats are possible.
    for (int i = 1; i <= kSortSize; ++i) data.SortArray[i] = RandomInt(data, kSortSize) + 1;
}

void BubbleSort(BenchmarkData& data, ProgressBar& bar) {
    std::int32_t* a = data.SortArray.data();
    // Pass i compares pairs up to k = i, so element i+1 is final after that pass.
    for (int i = kSortSize - 1; i >= 1; --i) {
        bar.StepIt();
        for (int k = 1; k <= i; ++k) {
            if (a[k + 1] < a[k]) std::swap(a[k], a[k + 1]);
        }
    }
}

void ShellSort(BenchmarkData& data) {
    std::int32_t* a = data.SortArray.data();
    int gap = kSortSize;
    do {
        // The gap halves from 40000: 20000, 10000, 5000, … 4, 2, 1; the run with gap 1 ends the
        // sort.
        gap /= 2;
        bool done;
        do {
            done = true;
            // The bubble passes at one gap repeat until a full pass makes no swap.
            for (int i = 1; i <= kSortSize - gap; ++i) {
                if (a[i + gap] < a[i]) {
                    std::swap(a[i], a[i + gap]);
                    done = false;
                }
            }
        } while (!done);
    } while (gap > 1);
}

void InsertElement(BenchmarkData& data, int i) {
    std::int32_t* a = data.SortArray.data();
    const std::int32_t x = a[i];
    int j = i;
    // The strict comparison stops at equal values, which keeps the sort stable; j > 1 stops at the
    // first element, since element 0 is never used.
    while (j > 1 && x < a[j - 1]) {
        a[j] = a[j - 1];
        --j;
    }
    a[j] = x;
}

void StraightInsertion(BenchmarkData& data, ProgressBar& bar) {
    for (int i = 2; i <= kSortSize; ++i) {
        bar.StepIt();
        InsertElement(data, i);
    }
}

}  // namespace tempest
