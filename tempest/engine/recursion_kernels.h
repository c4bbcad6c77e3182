#pragma once

#include <cstdint>

namespace tempest {

// The recursive kernels. They are built so that every call in the definition
// is a real call: no inlining, no tail-call or accumulator loops, no cloning.

// 1 for n = 0 or 1, else Fibonacci(n-1) + Fibonacci(n-2) with 32-bit wrap.
std::int32_t Fibonacci(std::int32_t n);
// 1 for k = 0 or n = k, else Binomial(n-1, k-1) + Binomial(n-1, k).
std::int32_t Binomial(std::uint8_t n, std::uint8_t k);
// The Takeuchi function.
std::int32_t Tak(std::int32_t x, std::int32_t y, std::int32_t z);

}  // namespace tempest
