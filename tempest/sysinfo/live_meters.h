#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sysinfo/cpu_usage_sampler.h"
#include "sysinfo/physical_memory.h"

namespace tempest::sysinfo {

// The controls one meter tick sets.
class LiveMetersView {
public:
    virtual ~LiveMetersView() = default;
    virtual void SetLoadMeter(int percent) = 0;  // LEDMeter1, clamps itself
    virtual void SetLoadGauge(int percent) = 0;  // Gauge4, clamps itself
    virtual void SetFreeMemory(const std::string& text) = 0;  // Label14
    virtual void SetUsedMemoryGauge(int percent) = 0;         // Gauge5
    // Shows a sampler error; modal, so further ticks may fire meanwhile.
    virtual void ShowError(const std::string& text) = 0;
};

// One tick of the meter timer: the load of all processors together on the
// meter and, once the system information page has been shown, on its gauges
// with the memory figures.
class LiveMeters {
public:
    LiveMeters(CpuUsageSampler& sampler, std::function<std::int64_t(MemoryKind)> memoryMB);

    // From the first time the page is shown, for the rest of the program.
    void PageShown() { pageShown_ = true; }
    bool IsPageShown() const { return pageShown_; }

    // A sampler error ends the tick. It is shown once until a tick succeeds,
    // and a tick that falls due while its box is open does nothing.
    void Tick(LiveMetersView& view);

private:
    CpuUsageSampler& sampler_;
    std::function<std::int64_t(MemoryKind)> memoryMB_;
    bool pageShown_ = false;
    bool inTick_ = false;
    std::optional<std::string> shownError_;
};

}  // namespace tempest::sysinfo
