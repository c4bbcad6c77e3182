/*
 * Marks the primes up to kSieveLimit in a byte table that is allocated anew on every call.
 */
#include "engine/sieve.h"

#include <cmath>
#include <cstring>

#include "engine/controls.h"
#include "engine/kept_work.h"

namespace tempest {

SieveTable MarkPrimes(ProgressBar& bar) {
    SieveTable table(new std::uint8_t[kSieveLimit + 1]);
    // Entries 1 .. kSieveLimit start as 1; entry 0 is not set.
    std::memset(&table[1], 1, kSieveLimit);
    // sqrt(100,000,000) rounds to 10,000, the largest factor that still needs crossing out.
    const auto limit = std::uint32_t(std::lround(std::sqrt(static_cast<long double>(kSieveLimit))));
    for (std::uint32_t j = 2; j <= limit; ++j) {
        // j runs from 2 to 10,000, and its multiples of 100, from 100 to 10,000, give exactly 100
        // steps.
        if (j % 100 == 0) bar.StepIt();
        if (table[j] == 1) {
            const std::uint32_t last = kSieveLimit / j;
            // j·m never exceeds kSieveLimit, so it fits in 32 bits and stays inside the table.
            for (std::uint32_t m = 2; m <= last; ++m) table[j * m] = 0;
        }
    }
    // SieveOfEratosthenes frees the table unread: its stores are the work.
    KeepStores(table.get());
    return table;
}

void SieveOfEratosthenes(ProgressBar& bar) { MarkPrimes(bar); }

}  // namespace tempest
