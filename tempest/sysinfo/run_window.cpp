#include "sysinfo/run_window.h"

#include <algorithm>

namespace tempest::sysinfo {
namespace {

std::optional<double> OthersShare(const RunConditions& before, const RunConditions& after) {
    if (!before.machine || !after.machine || !before.ownTicks || !after.ownTicks) return std::nullopt;
    // Counters only grow; a smaller one after means the readings do not belong together.
    if (after.machine->total <= before.machine->total || after.machine->idle < before.machine->idle ||
        after.ownTicks < before.ownTicks) {
        return std::nullopt;
    }
    const double total = double(after.machine->total - before.machine->total);
    const double busy = total - double(after.machine->idle - before.machine->idle);
    const double own = double(*after.ownTicks - *before.ownTicks);
    // The process's own times are exact, the machine's sampled per tick, so
    // the difference can fall slightly below zero on an idle machine.
    return std::clamp((busy - own) / total, 0.0, 1.0);
}

double Highest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

bool ClockDropped(const RunConditions& before, const RunConditions& after, double startupClockMHz,
                  std::optional<std::uint64_t> throttleEvents) {
    if (throttleEvents && *throttleEvents > 0) return true;
    if (after.frequenciesMHz.empty()) return false;
    const double reference = std::max(startupClockMHz, Highest(before.frequenciesMHz));
    return Highest(after.frequenciesMHz) < reference * (1 - kClockDropShare);
}

}  // namespace

RunWindow CompareRunConditions(const RunConditions& before, const RunConditions& after, double startupClockMHz) {
    RunWindow window;
    window.othersShare = OthersShare(before, after);
    if (before.throttleCount && after.throttleCount && *after.throttleCount >= *before.throttleCount) {
        window.throttleEvents = *after.throttleCount - *before.throttleCount;
    }
    window.othersBusy = window.othersShare && *window.othersShare > kBusyMachineShare;
    window.clockDropped = ClockDropped(before, after, startupClockMHz, window.throttleEvents);
    return window;
}

}  // namespace tempest::sysinfo
