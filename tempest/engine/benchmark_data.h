#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tempest {

inline constexpr int kSortSize = 40000;
inline constexpr int kMatrixSize = 550;

// A square matrix stored row by row.
class Matrix {
public:
    Matrix() : cells_(std::size_t(kMatrixSize) * kMatrixSize) {}
    double* operator[](int row) { return &cells_[std::size_t(row) * kMatrixSize]; }
    const double* operator[](int row) const { return &cells_[std::size_t(row) * kMatrixSize]; }

private:
    std::vector<double> cells_;
};

// The data every kernel of both suites shares. It lives as long as the
// program and is never cleared, so each run sees what earlier runs left.
struct BenchmarkData {
    // Indexed 1 to kSortSize; element 0 is never used.
    std::vector<std::int32_t> SortArray = std::vector<std::int32_t>(kSortSize + 1);
    Matrix MatrixA, MatrixB, MatrixC;
    std::uint32_t RandomState = 0;
};

// The program's one linear congruential generator.
inline std::uint32_t AdvanceRandom(BenchmarkData& data) {
    data.RandomState = data.RandomState * 134775813u + 1u;
    return data.RandomState;
}

// A value in 0 .. n-1.
inline std::int32_t RandomInt(BenchmarkData& data, std::uint32_t n) {
    return std::int32_t((std::uint64_t(AdvanceRandom(data)) * n) >> 32);
}

// A value in [0, 1).
inline double RandomFloat(BenchmarkData& data) {
    return double(AdvanceRandom(data)) * 0x1p-32;
}

}  // namespace tempest
