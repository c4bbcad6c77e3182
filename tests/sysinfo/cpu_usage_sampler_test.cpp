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
  Queue("proc_stat_1cpu_b.txt", 1'000'400);
  CpuUsageSampler sampler = MakeSampler();
  EXPECT_EQ(sampler.ProcessorCount(), 2);  // takes the first sample
  EXPECT_EQ(sampler.TotalIndex(), 1);
  sampler.CollectSample();
  // 30 idle ticks at 100 Hz = 3,000,000 over 4,000,000 hundred-nanoseconds.
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(0), 0.25);
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(1), 0.25);
}

TEST_F(CpuUsageSamplerTest, TotalIsTheLoadOfAllProcessorsTogether) {
  QueueText("cpu0 0 0 0 1000 0\ncpu1 0 0 0 1000 0\n", 0);
  // cpu0 fully idle, cpu1 fully busy over one second at 100 Hz.
  QueueText("cpu0 0 0 0 1100 0\ncpu1 100 0 0 1000 0\n", 1000);
  CpuUsageSampler sampler = MakeSampler();
  sampler.CollectSample();
  sampler.CollectSample();
  ASSERT_EQ(sampler.ProcessorCount(), 3);
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(0), 0.0);
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(1), 1.0);
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(2), 0.5);
}

TEST_F(CpuUsageSamplerTest, RecordedBusyMachineReadsFullyLoaded) {
  Queue("proc_stat_2cpu_a.txt", 5'000);
  Queue("proc_stat_2cpu_b.txt", 5'400);
  CpuUsageSampler sampler = MakeSampler();
  sampler.CollectSample();
  sampler.CollectSample();
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(sampler.TotalIndex()), 1.0);
}

TEST_F(CpuUsageSamplerTest, ConvertsTicksWithTheKernelsTickRate) {
  QueueText("cpu0 0 0 0 0 0\n", 0);
  QueueText("cpu0 0 0 0 250 0\n", 2000);  // 250 ticks at 250 Hz: idle 1 s of 2 s
  CpuUsageSampler sampler = MakeSampler(250);
  sampler.CollectSample();
  sampler.CollectSample();
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(0), 0.5);
}

TEST_F(CpuUsageSamplerTest, TwoSamplesWithinOneMillisecondGiveZero) {
  Queue("proc_stat_1cpu_a.txt", 7'000);
  Queue("proc_stat_1cpu_b.txt", 7'000);
  CpuUsageSampler sampler = MakeSampler();
  sampler.CollectSample();
  sampler.CollectSample();
  EXPECT_EQ(sampler.ProcessorUsage(0), 0.0);
  EXPECT_EQ(sampler.ProcessorUsage(1), 0.0);
}

TEST_F(CpuUsageSamplerTest, SingleSampleComparesWithTheWholeClockScale) {
  Queue("proc_stat_1cpu_a.txt", 1'797'082'278'000);
  CpuUsageSampler sampler = MakeSampler();
  const double usage = sampler.ProcessorUsage(1);  // takes the one sample itself
  EXPECT_LT(usage, 1.0);
  EXPECT_GT(usage, 0.999);
}

TEST_F(CpuUsageSamplerTest, JitterIsNotClamped) {
  QueueText("cpu0 0 0 0 0 0\n", 0);
  QueueText("cpu0 0 0 0 41 0\n", 400);  // a tick more idle than the clock saw
  CpuUsageSampler sampler = MakeSampler();
  sampler.CollectSample();
  sampler.CollectSample();
  EXPECT_NEAR(sampler.ProcessorUsage(0), -0.025, 1e-12);
}

TEST_F(CpuUsageSamplerTest, IndexOutOfBoundsRaises) {
  Queue("proc_stat_2cpu_a.txt", 0);
  CpuUsageSampler sampler = MakeSampler();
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
  ExpectError([&] { sampler.CollectSample(); }, kProcessorObjectMissing);
  ExpectError([&] { sampler.CollectSample(); }, kProcessorObjectMissing);
  EXPECT_EQ(sampler.ProcessorCount(), 2);
  EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(1), 0.25);
}

}  // namespace
}  // namespace tempest::sysinfo
