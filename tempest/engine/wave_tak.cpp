/*
 * Runs the WaveTAK step's 5,000 rounds; each one steps the bar and gauge, sets three LED meters to
 * multiples of counter a and calls Tak with all three counters.
 */
#include "engine/wave_tak.h"

#include "engine/controls.h"
#include "engine/recursion_kernels.h"

namespace tempest {

void WaveTak(ProgressBar& bar, Gauge& gauge, LedMeter& meter2, LedMeter& meter3, LedMeter& meter4) {
    WaveTakCounters counters;
    for (int round = 0; round < kWaveTakRounds; ++round) {
        bar.StepIt();
        gauge.AddToProgress(1);
        counters.Advance();
        meter3.SetPosition(5 * counters.a);
        meter2.SetPosition(7 * counters.a);
        meter4.SetPosition(17 * counters.a);
        Tak(counters.a, counters.b, counters.c);
    }
}

}  // namespace tempest
