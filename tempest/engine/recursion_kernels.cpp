// Compiled with -fno-optimize-sibling-calls (see CMakeLists.txt): otherwise the
// compiler turns the last call of each function into a loop and the kernels
// would make far fewer calls than they measure.
#include "engine/recursion_kernels.h"

#include "engine/kept_work.h"

namespace tempest {

TEMPEST_KEPT_FUNCTION std::int32_t Fibonacci(std::int32_t n) {
    KeepCalls();
    if (n == 0 || n == 1) return 1;
    std::uint32_t first = std::uint32_t(Fibonacci(n - 1));
    std::uint32_t second = std::uint32_t(Fibonacci(n - 2));
    return std::int32_t(first + second);
}

TEMPEST_KEPT_FUNCTION std::int32_t Binomial(std::uint8_t n, std::uint8_t k) {
    KeepCalls();
    if (k == 0 || n == k) return 1;
    std::uint32_t first = std::uint32_t(Binomial(std::uint8_t(n - 1), std::uint8_t(k - 1)));
    std::uint32_t second = std::uint32_t(Binomial(std::uint8_t(n - 1), k));
    return std::int32_t(first + second);
}

TEMPEST_KEPT_FUNCTION std::int32_t Tak(std::int32_t x, std::int32_t y, std::int32_t z) {
    KeepCalls();
    if (x <= y) return z;
    std::int32_t a = Tak(z - 1, x, y);
    std::int32_t b = Tak(y - 1, z, x);
    std::int32_t c = Tak(x - 1, y, z);
    return Tak(c, b, a);
}

}  // namespace tempest
