/*
 * Checks LiveMeters, which samples processor load through a CpuUsageSampler on each Tick and sends
 * it to a LiveMetersView. The load meter is set on every tick, the page's gauge and memory figures
 * only after PageShown. An error is shown once until a tick succeeds, no tick runs while the error
 * box is up, and a change in processor count restarts the sampler.
 */
#include "sysinfo/live_meters.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

class RecordingView final : public LiveMetersView {
public:
    std::vector<std::string> calls;
    // Called from inside ShowError to stand in for the error box's own message loop firing the
    // timer.
    std::function<void()> whileErrorShown;

    void SetLoadMeter(int percent) override { calls.push_back("meter " + std::to_string(percent)); }
    void SetLoadGauge(int percent) override { calls.push_back("gauge " + std::to_string(percent)); }
    void SetFreeMemory(const std::string& text) override { calls.push_back("free " + text); }
    void SetUsedMemoryGauge(int percent) override { calls.push_back("used " + std::to_string(percent)); }
    void ShowError(const std::string& text) override {
        calls.push_back("error " + text);
        if (whileErrorShown) whileErrorShown();
    }
};

// /proc/stat readings at 1000 ticks per second, 400 ms apart, so the idle
// ticks of a processor between two readings are 400 x (1 - load).
class LiveMetersTest : public ::testing::Test {
protected:
    void QueueIdle(std::vector<int> idleTicks) {
        std::string text;
        for (std::size_t cpu = 0; cpu < idleTicks.size(); ++cpu) {
            text += "cpu" + std::to_string(cpu) + " 0 0 0 " + std::to_string(idleTicks[cpu]) + " 0\n";
        }
        readings_.push_back(std::move(text));
    }
    void QueueUnreadable() { readings_.push_back(std::nullopt); }

    std::vector<std::string> Tick() {
        view_.calls.clear();
        meters_.Tick(view_);
        return view_.calls;
    }

    std::deque<std::optional<std::string>> readings_;
    std::optional<std::string> current_;
    // Each clock reading adds 400 ms, so at 1,000 ticks per second, 400 idle ticks between
    // readings mean no load.
    std::int64_t milliseconds_ = 10'000;
    // Declared after readings_ and current_, which its callbacks use, and before meters_, which is
    // built from it, so each member is ready before it is needed.
    CpuUsageSampler sampler_{{[this]() -> std::optional<std::string_view> {
                                  current_ = readings_.front();
                                  readings_.pop_front();
                                  return current_;
                              },
                              [this] { return milliseconds_ += 400; }, 1000}};
    // 536,346,624 bytes total and 134,217,728 available.
    LiveMeters meters_{sampler_, [](MemoryKind kind) { return kind == MemoryKind::Total ? 512 : 128; }};
    RecordingView view_;
};

using Calls = std::vector<std::string>;

TEST_F(LiveMetersTest, PageMetersFollowOnceThePageWasShown) {
    QueueIdle({1000});
    QueueIdle({1300});  // 0.25
    QueueIdle({1600});
    // Takes the first reading as the baseline, so each tick then consumes exactly one reading.
    sampler_.ProcessorCount();
    EXPECT_EQ(Tick(), (Calls{"meter 25"}));
    meters_.PageShown();
    // 1,600 − 1,300 = 300 idle of 400 again gives 25. With 512 total and 128 available, used is
    // 384/512 = 75.
    EXPECT_EQ(Tick(), (Calls{"meter 25", "gauge 25", "free 128 MB RAM frei", "used 75"}));
}

// The total's load rounds ties to even and reaches the controls unclamped.
TEST_F(LiveMetersTest, LoadOfAllProcessorsTogetherRoundsTiesToEven) {
    QueueIdle({0, 0});
    sampler_.ProcessorCount();
    const struct {
        int idleEach;  // both processors, so the total is the same
        int percent;
    } cases[] = {{350, 12}, {250, 38}, {408, -2}, {-12, 103}, {0, 100}};
    int idle = 0;
    for (const auto& c : cases) {
        idle += c.idleEach;
        QueueIdle({idle, idle});
        // The idle counters accumulate. 350 idle of 400 is 12.5 %, rounded to the even 12, and 250
        // gives 37.5, rounded to 38. 408 and −12 go past the ends, to −2 and 103.
        EXPECT_EQ(Tick(), (Calls{"meter " + std::to_string(c.percent)})) << c.idleEach;
    }
}

TEST_F(LiveMetersTest, LastingErrorIsShownOnceUntilATickSucceeds) {
    QueueIdle({0});
    sampler_.ProcessorCount();
    QueueUnreadable();
    QueueUnreadable();
    QueueIdle({200});
    QueueUnreadable();
    const std::string error = "error " + std::string(kProcessorObjectMissing);
    // A second failure in a row shows nothing. After that, 200 idle of 400 gives 50, and the next
    // failure shows the error again.
    EXPECT_EQ(Tick(), (Calls{error}));
    EXPECT_EQ(Tick(), (Calls{}));
    EXPECT_EQ(Tick(), (Calls{"meter 50"}));
    EXPECT_EQ(Tick(), (Calls{error}));
}

// The error box runs a message loop of its own, where the timer fires on.
TEST_F(LiveMetersTest, NoTickRunsWhileAnErrorIsShown) {
    QueueIdle({0});
    sampler_.ProcessorCount();
    QueueUnreadable();
    QueueIdle({200});
    int nestedTicks = 0;
    view_.whileErrorShown = [&] {
        ++nestedTicks;
        meters_.Tick(view_);
    };
    EXPECT_EQ(Tick(), (Calls{"error " + std::string(kProcessorObjectMissing)}));
    EXPECT_EQ(nestedTicks, 1);
    // The nested tick left the {200} reading queued and made no call.
    EXPECT_EQ(readings_.size(), 1u);  // the nested tick took no sample
}

TEST_F(LiveMetersTest, ChangedProcessorCountRestartsTheSampler) {
    QueueIdle({0, 0});
    QueueIdle({200, 200});
    QueueIdle({200});       // one processor taken offline
    QueueIdle({300});       // 0.75 from here on
    QueueIdle({300, 300});  // and back online
    QueueIdle({400, 400});
    sampler_.ProcessorCount();
    const Calls expected[] = {{"meter 50"}, {"meter 0"}, {"meter 75"}, {"meter 0"}, {"meter 75"}};
    // The reading with the changed count becomes the restarted sampler's first sample, so that
    // tick shows 0 and the next one shows the real load: 100 idle of 400 is 75.
    for (const Calls& calls : expected) EXPECT_EQ(Tick(), calls);
    // Two processors plus the total.
    EXPECT_EQ(sampler_.ProcessorCount(), 3);
}

}  // namespace
}  // namespace tempest::sysinfo
