#pragma once

namespace tempest {

struct BenchmarkData;
class ProgressBar;

// Fills MatrixA and MatrixB with alternate random draws, then MatrixC := A × B,
// storing every partial sum; steps the bar once per row of each phase.
void MatrixMultiply(BenchmarkData& data, ProgressBar& bar);

}  // namespace tempest
