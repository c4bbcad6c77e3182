/*
 * Runs one meter tick: samples the processors, puts the total load on the meter and, once the page
 * has been shown, on its gauge along with the memory label and gauge. inTick_ with ReentryGuard
 * makes a tick that starts inside another, such as while ShowError's modal box is open, return at
 * once; shownError_ holds the last error shown, so the same error is not shown again until a tick
 * succeeds.
 */
#include "sysinfo/live_meters.h"

#include <utility>

#include "sysinfo/page_texts.h"
#include "sysinfo/sysinfo_error.h"

namespace tempest::sysinfo {
namespace {

// The widgets clamp as well; this only keeps the conversion to int defined.
int ClampToInt(std::int64_t value) {
    constexpr std::int64_t kLimit = 1'000'000;
    return static_cast<int>(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
}

class ReentryGuard {
public:
    explicit ReentryGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReentryGuard() { flag_ = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

LiveMeters::LiveMeters(CpuUsageSampler& sampler, std::function<std::int64_t(MemoryKind)> memoryMB)
    : sampler_(sampler), memoryMB_(std::move(memoryMB)) {}

void LiveMeters::Tick(LiveMetersView& view) {
    if (inTick_) return;
    ReentryGuard guard(inTick_);

    int load = 0;
    try {
        sampler_.CollectSample();
        load = ClampToInt(LoadPercent(sampler_.ProcessorUsage(sampler_.TotalIndex())));
    } catch (const SysInfoError& error) {
        // A repeated error also ends the tick without touching the meters, so they keep their last
        // values.
        if (shownError_ == error.what()) return;
        shownError_ = error.what();
        view.ShowError(error.what());
        return;
    }
    shownError_.reset();

    view.SetLoadMeter(load);
    if (!pageShown_) return;
    view.SetLoadGauge(load);
    view.SetFreeMemory(FreeMemoryLabelText(memoryMB_(MemoryKind::Available)));
    const std::int64_t total = memoryMB_(MemoryKind::Total);
    const std::int64_t free = memoryMB_(MemoryKind::Available);
    view.SetUsedMemoryGauge(UsedMemoryPercent(total, free));
}

}  // namespace tempest::sysinfo
