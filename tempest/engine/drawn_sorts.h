#pragma once

namespace tempest {

struct BenchmarkData;
class ListBox;
class ProgressBar;
class Surface;

// 351 black vertical lines from the bottom edge up to SortArray[1 + 114·x] / 200.
void DrawSortArray(Surface& surface, const BenchmarkData& data);

// Black becomes the page colour and everything else black, pixel by pixel, row by row.
void InvertImage(Surface& surface);

// The candidates 99,999,983 .. 100,000,000 into `candidates`, then the sieve
// (100 bar steps) and the primes from 99,999,600 on into `primes`.
void PrimeListing(ListBox& candidates, ListBox& primes, ProgressBar& bar);

// TECsort I: the array drawn before and after a plain bubble sort.
void BubbleSortDrawn(BenchmarkData& data, Surface& surface, ProgressBar& bar);

// TECsort II: a Hoare-shaped partition whose scans both skip elements smaller
// than the pivot, so those never move; draws the array on every call.
// Returns the number of calls, this one included.
int QuickSortDrawn(BenchmarkData& data, Surface& surface, int lo, int hi);

// TECsort III: straight insertion drawing the array before every insertion,
// 40,001 drawings in all.
void StraightInsertionDrawn(BenchmarkData& data, Surface& surface, ProgressBar& bar);

}  // namespace tempest
