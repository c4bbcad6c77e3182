#pragma once

namespace tempest {

class Gauge;
class LedMeter;
class ProgressBar;

// The three counters of WaveTAK. Each round computes all three from their
// values before it; a, not b, returns to 1 when b was 15.
struct WaveTakCounters {
    int a = 0, b = 0, c = 0;
    void Advance() {
        const int oldA = a, oldB = b, oldC = c;
        c = oldC == 6 ? 1 : oldC + 1;
        a = (oldA == 20 || oldB == 15) ? 1 : oldA + 1;
        b = oldB + 1;
    }
};

inline constexpr int kWaveTakRounds = 5000;

// 5,000 rounds of bar and gauge steps, meter updates and a Tak call that returns at once.
void WaveTak(ProgressBar& bar, Gauge& gauge, LedMeter& meter2, LedMeter& meter3, LedMeter& meter4);

}  // namespace tempest
