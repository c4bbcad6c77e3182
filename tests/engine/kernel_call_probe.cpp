// Runs one kernel once, so a call-counting tool can check that the built code
// makes every call of the definition.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/recursion_kernels.h"
#include "engine/regula_falsi.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int a = argc > 2 ? std::atoi(argv[2]) : 0;
    const int b = argc > 3 ? std::atoi(argv[3]) : 0;
    const int c = argc > 4 ? std::atoi(argv[4]) : 0;
    if (std::strcmp(argv[1], "fibonacci") == 0) std::printf("%d\n", tempest::Fibonacci(a));
    else if (std::strcmp(argv[1], "binomial") == 0) std::printf("%d\n", tempest::Binomial(std::uint8_t(a), std::uint8_t(b)));
    else if (std::strcmp(argv[1], "tak") == 0) std::printf("%d\n", tempest::Tak(a, b, c));
    else if (std::strcmp(argv[1], "regula_falsi") == 0) std::printf("%.17g\n", tempest::RegulaFalsi());
    else return 2;
    return 0;
}
