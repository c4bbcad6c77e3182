/*
 * Checks the readers behind the run conditions and the comparison of two samples. Small parsers
 * read /proc/stat, /proc/self/stat, /proc/loadavg and single-value /sys files. ReadRunConditions
 * gathers them through a path-to-text function, so a test can stand in a made-up machine.
 * CompareRunConditions takes a sample before and after a run plus a start-up clock in MHz, and it
 * returns a RunWindow. That window gives the share of busy ticks used by other processes, whether
 * that share flags the run, whether the clock dropped, and how many throttle events occurred.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sysinfo/run_conditions.h"
#include "sysinfo/run_window.h"
#include "test_data.h"

namespace tempest::sysinfo {
namespace {

// Total sums the counters without the two guest columns, because guest time is already counted in
// user time. For "cpu  10 0 5 80 5 0 0 0 7 3" that is 10+0+5+80+5+0+0+0 = 100. Idle is idle plus
// iowait, 80 + 5 = 85. Only the aggregate "cpu" line is read, and fewer than four counters or a
// non-number gives no result.
TEST(RunConditionsParser, MachineTicksFromTheAggregateLine) {
    struct Case {
        const char* what;
        std::string procStat;
        std::optional<std::uint64_t> total;
        std::uint64_t idle;
    };
    const Case cases[] = {
        // user 11399 + system 2958 + idle 132868 + iowait 294 + softirq 392 + steal 107
        {"recorded, two processors", testing::RecordedFile("proc_stat_2cpu_a.txt"), 148018, 133162},
        {"Linux 2.4: four columns", testing::RecordedFile("proc_stat_linux24.txt"), 1000, 850},
        {"guest time is inside user time", "cpu  10 0 5 80 5 0 0 0 7 3\n", 100, 85},
        {"no aggregate line", "cpu0 1 2 3 4\n", std::nullopt, 0},
        {"a counter that is no number", "cpu  1 2 x 4\n", std::nullopt, 0},
        {"idle missing", "cpu  1 2 3\n", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ticks = ParseMachineTicks(c.procStat);
        // A mismatch in presence ends the test, so *c.total is read only when both sides hold a
        // value.
        ASSERT_EQ(ticks.has_value(), c.total.has_value());
        if (!ticks) continue;
        EXPECT_EQ(ticks->total, *c.total);
        EXPECT_EQ(ticks->idle, c.idle);
    }
}

// Only "cpu" followed by a readable processor number counts. The aggregate line, "cpufoo", "cpu-1"
// and "cpu99999" are all left out, and the numbers come back in listed order.
TEST(RunConditionsParser, ProcessorNumbersOfTheOnlineProcessors) {
    EXPECT_EQ(ParseProcessorNumbers(testing::RecordedFile("proc_stat_2cpu_a.txt")), (std::vector<int>{0, 1}));
    EXPECT_EQ(ParseProcessorNumbers("cpu  1 1 1 1\ncpu0 1 1 1 1\ncpu3 1 1 1 1\ncpufoo 1\ncpu-1 1\ncpu99999 1\n"),
              (std::vector<int>{0, 3}));
}

// The counters must be found past a process name that itself contains blanks and parentheses. The
// recorded file gives user 3517 plus system 41. Text that ends before the counters, or has no
// parenthesised name, gives nullopt.
TEST(RunConditionsParser, ProcessTicksBehindANameWithBlanksAndParentheses) {
    EXPECT_EQ(ParseProcessTicks(testing::RecordedFile("pid_stat_spaced_name.txt")), 3517u + 41u);
    EXPECT_EQ(ParseProcessTicks("4242 (cut) R 1 2"), std::nullopt);
    EXPECT_EQ(ParseProcessTicks("no name at all"), std::nullopt);
}

// Load figures need a dot as the decimal mark, so "1,52" fails, and "nan" is refused. A sys
// counter is one unsigned number, and a sys word is one non-blank token. A bare newline or blanks
// give nullopt for either.
TEST(RunConditionsParser, LoadAverageAndSysValues) {
    const auto load = ParseLoadAverage(testing::RecordedFile("loadavg.txt"));
    ASSERT_TRUE(load);
    EXPECT_DOUBLE_EQ(load->one, 1.52);
    EXPECT_DOUBLE_EQ(load->five, 0.98);
    EXPECT_DOUBLE_EQ(load->fifteen, 0.61);
    EXPECT_EQ(ParseLoadAverage("1,52 0,98 0,61 3/214 1"), std::nullopt);
    EXPECT_EQ(ParseLoadAverage("nan 1 1"), std::nullopt);
    EXPECT_EQ(ParseSysCounter("2400000\n"), 2400000u);
    EXPECT_EQ(ParseSysCounter("\n"), std::nullopt);
    EXPECT_EQ(ParseSysWord("powersave\n"), "powersave");
    EXPECT_EQ(ParseSysWord(" \n"), std::nullopt);
}

// Files of a made-up machine; a path not listed does not exist.
FileText Files(std::map<std::string, std::string> files) {
    // The map is moved into the lambda, so the returned function keeps its own copy after the
    // argument is gone. An unlisted path answers nullopt, just as an unreadable file would.
    return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
}

// Two identical governors collapse to one entry. Frequencies are read in kHz and stored in MHz, so
// 3400000 becomes 3400. The throttle count sums the core and package counters of every processor:
// 2+5+1+5 = 13. Own ticks are 3517 + 41 = 3558.
TEST(RunConditions, ReadsWhatProcAndSysOffer) {
    const std::string cpu0 = "/sys/devices/system/cpu/cpu0/";
    const std::string cpu1 = "/sys/devices/system/cpu/cpu1/";
    const RunConditions full = ReadRunConditions(Files({
        {"/proc/stat", testing::RecordedFile("proc_stat_2cpu_a.txt")},
        {"/proc/self/stat", testing::RecordedFile("pid_stat_spaced_name.txt")},
        {"/proc/loadavg", testing::RecordedFile("loadavg.txt")},
        {cpu0 + "cpufreq/scaling_governor", "powersave\n"},
        {cpu1 + "cpufreq/scaling_governor", "powersave\n"},
        {cpu0 + "cpufreq/scaling_cur_freq", "3400000\n"},
        {cpu1 + "cpufreq/scaling_cur_freq", "800000\n"},
        {cpu0 + "thermal_throttle/core_throttle_count", "2\n"},
        {cpu0 + "thermal_throttle/package_throttle_count", "5\n"},
        {cpu1 + "thermal_throttle/core_throttle_count", "1\n"},
        {cpu1 + "thermal_throttle/package_throttle_count", "5\n"},
    }));
    ASSERT_TRUE(full.machine);
    EXPECT_EQ(full.machine->total, 148018u);
    EXPECT_EQ(full.ownTicks, 3558u);
    ASSERT_TRUE(full.load);
    EXPECT_DOUBLE_EQ(full.load->one, 1.52);
    EXPECT_EQ(full.governors, std::vector<std::string>{"powersave"});
    EXPECT_EQ(full.frequenciesMHz, (std::vector<double>{3400, 800}));
    EXPECT_EQ(full.throttleCount, 13u);

    // A virtual machine without cpufreq and throttle counters.
    const RunConditions bare = ReadRunConditions(Files({
        {"/proc/stat", testing::RecordedFile("proc_stat_2cpu_a.txt")},
    }));
    // With only /proc/stat present, the machine ticks are still read. Every other reading is
    // absent or empty, and the throttle count stays nullopt rather than zero.
    EXPECT_TRUE(bare.machine);
    EXPECT_EQ(bare.ownTicks, std::nullopt);
    EXPECT_EQ(bare.load, std::nullopt);
    EXPECT_TRUE(bare.governors.empty());
    EXPECT_TRUE(bare.frequenciesMHz.empty());
    EXPECT_EQ(bare.throttleCount, std::nullopt);
}

// Between the recorded samples a and b the machine ran 82 ticks, none idle.
RunConditions Sample(const char* file, std::uint64_t ownTicks) {
    // The sample carries only machine ticks and own ticks, and every other reading keeps its
    // default.
    RunConditions conditions;
    conditions.machine = ParseMachineTicks(testing::RecordedFile(file));
    conditions.ownTicks = ownTicks;
    return conditions;
}

// Busy machine ticks are the change in total minus the change in idle, here 82. The others' share
// is (82 - own) / 82. With 74 own ticks that is 8/82 ≈ 0.098, which is not flagged. With 73 it is
// 9/82 ≈ 0.110, which is flagged, so the threshold lies above one tenth. Own ticks beyond 82 give
// a share of 0, never a negative one.
TEST(RunWindow, OtherProcessesTakingMoreThanATenthFlagTheRun) {
    struct Case {
        const char* what;
        std::uint64_t ownTicks;  // of the 82 busy ticks
        double othersShare;
        bool busy;
    };
    const Case cases[] = {
        {"the run took every busy tick", 82, 0.0, false},
        {"more own ticks than the machine counted", 84, 0.0, false},
        {"others took 8 of 82 ticks", 74, 8.0 / 82, false},
        {"others took 9 of 82 ticks", 73, 9.0 / 82, true},
        {"others took half", 41, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Own ticks start at 1000 in both samples, so only their difference counts. A start-up
        // clock of 0 keeps the clock check out of these cases.
        const RunWindow window = CompareRunConditions(Sample("proc_stat_2cpu_a.txt", 1000),
                                                      Sample("proc_stat_2cpu_b.txt", 1000 + c.ownTicks), 0);
        ASSERT_TRUE(window.othersShare);
        EXPECT_DOUBLE_EQ(*window.othersShare, c.othersShare);
        EXPECT_EQ(window.othersBusy, c.busy);
        EXPECT_FALSE(window.clockDropped);
    }
}

// Without own ticks in the later sample no share is given and nothing is flagged. Machine counters
// that decrease between samples also give no share.
TEST(RunWindow, NoShareWithoutReadingsThatBelongTogether) {
    RunConditions missing = Sample("proc_stat_2cpu_b.txt", 1082);
    missing.ownTicks.reset();
    const RunWindow noOwnTicks = CompareRunConditions(Sample("proc_stat_2cpu_a.txt", 1000), missing, 0);
    EXPECT_EQ(noOwnTicks.othersShare, std::nullopt);
    EXPECT_FALSE(noOwnTicks.othersBusy);
    // Swapped samples: the counters went backwards.
    const RunWindow backwards =
        CompareRunConditions(Sample("proc_stat_2cpu_b.txt", 1000), Sample("proc_stat_2cpu_a.txt", 1082), 0);
    EXPECT_EQ(backwards.othersShare, std::nullopt);
}

// The cases fit this reading: the fastest core after the run is compared with the start-up clock
// and with the fastest core before it. 2860 stays within five percent of 3000, where the limit is
// 2850, and 2800 falls below it. 3500 is more than five percent under an earlier 3900. Throttle
// events are after minus before, so 14 - 12 = 2, which marks a drop. A counter that went backwards
// gives no count and no drop.
TEST(RunWindow, ClockDropFromFrequenciesAndThrottleCounters) {
    struct Case {
        const char* what;
        std::vector<double> before, after;
        std::optional<std::uint64_t> throttleBefore, throttleAfter;
        double startupMHz;
        bool dropped;
        std::optional<std::uint64_t> events;
    };
    const Case cases[] = {
        {"nothing to go by", {}, {}, std::nullopt, std::nullopt, 3000, false, std::nullopt},
        {"the busy core kept its clock", {800, 3400}, {3400, 800}, 0, 0, 3000, false, 0},
        {"idle cores before do not count",
         {800, 800},
         {3000, 1200},
         std::nullopt,
         std::nullopt,
         3000,
         false,
         std::nullopt},
        {"within five percent of the start-up clock",
         {3000, 3000},
         {2860, 2000},
         std::nullopt,
         std::nullopt,
         3000,
         false,
         std::nullopt},
        {"below the start-up clock", {3000, 3000}, {2800, 2000}, std::nullopt, std::nullopt, 3000, true, std::nullopt},
        {"below the boost it had before",
         {3900, 800},
         {3500, 800},
         std::nullopt,
         std::nullopt,
         3000,
         true,
         std::nullopt},
        {"no start-up measurement", {3000, 800}, {2800, 800}, std::nullopt, std::nullopt, 0, true, std::nullopt},
        {"throttled without cpufreq", {}, {}, 12, 14, 3000, true, 2},
        {"counters that went backwards say nothing", {}, {}, 14, 12, 3000, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only frequencies and throttle counters are set, so machine and own ticks stay empty and
        // othersBusy must remain false.
        RunConditions before, after;
        before.frequenciesMHz = c.before;
        after.frequenciesMHz = c.after;
        before.throttleCount = c.throttleBefore;
        after.throttleCount = c.throttleAfter;
        const RunWindow window = CompareRunConditions(before, after, c.startupMHz);
        EXPECT_EQ(window.clockDropped, c.dropped);
        EXPECT_EQ(window.throttleEvents, c.events);
        EXPECT_FALSE(window.othersBusy);
    }
}

}  // namespace
}  // namespace tempest::sysinfo
