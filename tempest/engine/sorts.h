#pragma once

namespace tempest {

struct BenchmarkData;
class ProgressBar;

// SortArray[1..40000] := RandomInt(40000) + 1 each.
void FillSortArray(BenchmarkData& data);

// Ascending, no early exit; one bar step per outer pass (39,999).
void BubbleSort(BenchmarkData& data, ProgressBar& bar);

// Shell's method with repeated bubble passes per gap; no bar steps.
void ShellSort(BenchmarkData& data);

// Ascending and stable, without sentinel; one bar step per element from the second on.
void StraightInsertion(BenchmarkData& data, ProgressBar& bar);

// Inserts SortArray[i] into the sorted run SortArray[1 .. i-1].
void InsertElement(BenchmarkData& data, int i);

}  // namespace tempest
