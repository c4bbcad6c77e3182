#pragma once

#include <cstdint>
#include <memory>

namespace tempest {

class ProgressBar;

inline constexpr std::uint32_t kSieveLimit = 100000000;

// Entries 0 .. kSieveLimit; after marking, entry n >= 2 is 1 exactly when n is prime.
using SieveTable = std::unique_ptr<std::uint8_t[]>;

// Allocates and marks the table, stepping the bar 100 times.
SieveTable MarkPrimes(ProgressBar& bar);

// Marks the primes up to 100,000,000 and frees the table again.
void SieveOfEratosthenes(ProgressBar& bar);

}  // namespace tempest
