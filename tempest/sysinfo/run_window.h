#pragma once

#include <cstdint>
#include <optional>

#include "sysinfo/run_conditions.h"

namespace tempest::sysinfo {

// Another process taking more than this share of the whole machine during a
// run flags it as run on a busy machine.
inline constexpr double kBusyMachineShare = 0.10;
// A processor clock this far below where it stood flags a run as slowed.
inline constexpr double kClockDropShare = 0.05;

// What happened during a run, from the conditions before and after it.
struct RunWindow {
    // Share of all processors' time that other processes took (0..1);
    // empty when /proc/stat or this process's times could not be read.
    std::optional<double> othersShare;
    // Thermal throttle events during the run; empty without the counters.
    std::optional<std::uint64_t> throttleEvents;
    bool othersBusy = false;  // othersShare above kBusyMachineShare
    // Throttled, or the highest current frequency after the run below the
    // start-up clock or the highest before it by more than kClockDropShare.
    bool clockDropped = false;
};

// `startupClockMHz` is the time-stamp counter's measurement at start-up (0
// when there was none).
RunWindow CompareRunConditions(const RunConditions& before, const RunConditions& after, double startupClockMHz);

}  // namespace tempest::sysinfo
