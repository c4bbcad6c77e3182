// Runs one recursive kernel once, so a call-counting tool can check that the
// built code makes every call of the definition.
#include <cstdlib>
#include <cstring>
#include <cstdio>

#include "engine/recursion_kernels.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int a = std::atoi(argv[2]);
    const int b = argc > 3 ? std::atoi(argv[3]) : 0;
    const int c = argc > 4 ? std::atoi(argv[4]) : 0;
    int result = 0;
    if (std::strcmp(argv[1], "fibonacci") == 0) result = tempest::Fibonacci(a);
    else if (std::strcmp(argv[1], "binomial") == 0) result = tempest::Binomial(std::uint8_t(a), std::uint8_t(b));
    else if (std::strcmp(argv[1], "tak") == 0) result = tempest::Tak(a, b, c);
    else return 2;
    std::printf("%d\n", result);
    return 0;
}
