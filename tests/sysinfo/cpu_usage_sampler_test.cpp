/*
 * Checks CpuUsageSampler against recorded and hand-written /proc/stat texts fed through its reader
 * and clock callbacks. Each cpuN line becomes one instance, and one more instance, the total,
 * follows the processors. Usage is one minus the idle ticks over the elapsed clock time, with the
 * ticks converted by the tick rate. Whichever call first needs a sample takes it, and a failed
 * sample leaves the earlier ones in place.
 */
#include "sysinfo/cpu_usage_sampler.h"

#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "sysinfo/sysinfo_error.h"
#include "test_data.h"

namespace tempest::sysinfo {
namespace {

// Plays back recorded /proc/stat texts with their wall-clock times.
class CpuUsageSamplerTest : public ::testing::Test {
protected:
    struct Reading {
        std::optional<std::string> procStat;
        std::int64_t milliseconds;
    };

    // Each read pops the next queued reading into current_, and the returned view points into that
    // text until the next read; the clock gives that reading's milliseconds. Every test queues at
    // least one reading per sample taken, because popping an empty deque is undefined.
    CpuUsageSampler MakeSampler(std::int64_t ticksPerSecond = 100) {
        return CpuUsageSampler({[this]() -> std::optional<std::string_view> {
                                    current_ = readings_.front();
                                    readings_.pop_front();
                                    return current_.procStat;
                                },
                                [this] { return current_.milliseconds; }, ticksPerSecond});
    }

    void Queue(const char* file, std::int64_t milliseconds) {
        readings_.push_back({testing::RecordedFile(file), milliseconds});
    }
    void QueueText(std::optional<std::string> text, std::int64_t milliseconds) {
        readings_.push_back({std::move(text), milliseconds});
    }

    // Only SysInfoError is caught; any other exception escapes and fails the test through gtest.
    static void ExpectError(const std::function<void()>& action, std::string_view text) {
        try {
            action();
            ADD_FAILURE() << "no error, expected: " << text;
        } catch (const SysInfoError& error) {
            EXPECT_EQ(error.what(), text);
        }
    }

    std::deque<Reading> readings_;
    Reading current_;
};

TEST_F(CpuUsageSamplerTest, OneProcessorGivesItAndTheTotal) {
    Queue("proc_stat_1cpu_a.txt", 1'000'000);
    CpuUsageSampler sampler = MakeSampler();
    EXPECT_EQ(sampler.ProcessorCount(), 2);  // takes the first sample
    // The total is the last instance, right after the single processor.
    EXPECT_EQ(sampler.TotalIndex(), 1);
}

TEST_F(CpuUsageSamplerTest, TwoSamplesGiveTheLoadOfEachInstance) {
    const struct {
        const char* what;
        std::string first;
        std::string second;
        std::int64_t elapsedMilliseconds;
        std::int64_t ticksPerSecond;
        std::vector<double> usage;  // processors, then the total
    } cases[] = {
        // 30 idle ticks at 100 Hz = 3,000,000 over 4,000,000 hundred-nanoseconds.
        {"one processor",
         testing::RecordedFile("proc_stat_1cpu_a.txt"),
         testing::RecordedFile("proc_stat_1cpu_b.txt"),
         400,
         100,
         {0.25, 0.25}},
        {"recorded busy machine",
         testing::RecordedFile("proc_stat_2cpu_a.txt"),
         testing::RecordedFile("proc_stat_2cpu_b.txt"),
         400,
         100,
         {1.0, 1.0, 1.0}},
        {"total is all processors together",
         "cpu0 0 0 0 1000 0\ncpu1 0 0 0 1000 0\n",
         "cpu0 0 0 0 1100 0\ncpu1 100 0 0 1000 0\n",
         1000,
         100,
         {0.0, 1.0, 0.5}},
        {"kernel tick rate", "cpu0 0 0 0 0 0\n", "cpu0 0 0 0 250 0\n", 2000, 250, {0.5, 0.5}},
        {"same millisecond",
         testing::RecordedFile("proc_stat_1cpu_a.txt"),
         testing::RecordedFile("proc_stat_1cpu_b.txt"),
         0,
         100,
         {0.0, 0.0}},
        // A tick more idle than the clock saw: not clamped.
        {"jitter", "cpu0 0 0 0 0 0\n", "cpu0 0 0 0 41 0\n", 400, 100, {-0.025, -0.025}},
    };
    // Traced: cpu0 gains 100 idle ticks in 1,000 ms at 100 Hz, so it was wholly idle, while cpu1
    // gains none and was fully busy; their total averages 0.5. 250 ticks at 250 Hz over 2,000 ms
    // is one idle second of two. Zero elapsed time gives 0.
    for (const auto& c : cases) {
        QueueText(c.first, 5'000);
        QueueText(c.second, 5'000 + c.elapsedMilliseconds);
        CpuUsageSampler sampler = MakeSampler(c.ticksPerSecond);
        sampler.CollectSample();
        sampler.CollectSample();
        ASSERT_EQ(sampler.ProcessorCount(), static_cast<int>(c.usage.size())) << c.what;
        for (int index = 0; index < sampler.ProcessorCount(); ++index) {
            EXPECT_NEAR(sampler.ProcessorUsage(index), c.usage[index], 1e-12) << c.what << ", instance " << index;
        }
    }
}

TEST_F(CpuUsageSamplerTest, SingleSampleComparesWithTheWholeClockScale) {
    Queue("proc_stat_1cpu_a.txt", 1'797'082'278'000);
    CpuUsageSampler sampler = MakeSampler();
    // With only one sample, usage is judged against the clock's whole reading, so the idle ticks
    // since boot are a tiny share of it.
    const double usage = sampler.ProcessorUsage(1);  // takes the one sample itself
    EXPECT_LT(usage, 1.0);
    EXPECT_GT(usage, 0.999);
}

TEST_F(CpuUsageSamplerTest, IndexOutOfBoundsRaises) {
    Queue("proc_stat_2cpu_a.txt", 0);
    CpuUsageSampler sampler = MakeSampler();
    // Two processors and the total give valid indices 0 to 2; anything outside raises
    // kCpuIndexOutOfBounds.
    for (const int index : {-1, 3, 1000}) {
        ExpectError([&] { sampler.ProcessorUsage(index); }, kCpuIndexOutOfBounds);
    }
    EXPECT_NO_THROW(sampler.ProcessorUsage(2));
}

TEST_F(CpuUsageSamplerTest, UnreadableOrMalformedStatisticsRaiseTheirTexts) {
    const struct {
        std::optional<std::string> text;
        std::string_view error;
    } cases[] = {
        {std::nullopt, kProcessorObjectMissing},
        {"", kProcessorObjectMissing},
        {"cpu  1 2 3 4\nintr 0\n", kProcessorObjectMissing},
        {"cpu0 1 2 3\n", kUsageCounterMissing},
        {"cpu0 1 2 3 idle\n", kUsageCounterMissing},
    };
    // Only cpu lines with a number count as processors, so the aggregate cpu line on its own
    // counts as missing. Fewer than four counters, or a non-number in the fourth (idle) column,
    // count as a missing counter.
    for (const auto& c : cases) {
        QueueText(c.text, 0);
        CpuUsageSampler sampler = MakeSampler();
        ExpectError([&] { sampler.ProcessorCount(); }, c.error);
    }
}

TEST_F(CpuUsageSamplerTest, FailedSampleKeepsTheLastTwo) {
    Queue("proc_stat_1cpu_a.txt", 1'000);
    Queue("proc_stat_1cpu_b.txt", 1'400);
    QueueText(std::nullopt, 1'800);
    // A processor came online: the instance count is fixed at the first sample.
    QueueText("cpu0 0 0 0 1 0\ncpu1 0 0 0 1 0\n", 2'200);
    CpuUsageSampler sampler = MakeSampler();
    sampler.CollectSample();
    sampler.CollectSample();
    // The fourth reading has two processor lines where the first had one, and this changed count
    // raises the same error as an unreadable file.
    ExpectError([&] { sampler.CollectSample(); }, kProcessorObjectMissing);
    ExpectError([&] { sampler.CollectSample(); }, kProcessorObjectMissing);
    // No sample is taken here, and the usage still comes from the first two readings: 0.25.
    EXPECT_EQ(sampler.ProcessorCount(), 2);
    EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(1), 0.25);
}

}  // namespace
}  // namespace tempest::sysinfo
