/*
 * Checks two readers of /proc/stat text. ParseProcessorIdleTicks fills a caller's vector with one
 * idle count per "cpuN" line and returns a result code. ParseIdleTicksByProcessor returns numbered
 * entries and passes over lines it cannot read. Both ignore the aggregate "cpu" line, and each
 * idle count is the fourth counter plus the fifth (iowait).
 */
#include "sysinfo/proc_stat_parser.h"

#include <gtest/gtest.h>

#include "test_data.h"

namespace tempest::sysinfo {
namespace {

using Ticks = std::vector<std::uint64_t>;

// For example, 66570 idle plus 16 iowait gives the first processor's 66586. Linux 2.4 lines stop
// before iowait, so their idle column stands alone.
TEST(ParseProcessorIdleTicks, AddsIowaitToIdleForEachProcessorOfRecordedFiles) {
    const struct {
        const char* file;
        Ticks idle;
    } cases[] = {
        {"proc_stat_2cpu_a.txt", {66570 + 16, 66297 + 278}},
        {"proc_stat_1cpu_a.txt", {10100 + 20}},
        {"proc_stat_linux24.txt", {410, 440}},  // no iowait column yet
    };
    for (const auto& c : cases) {
        Ticks idle;
        EXPECT_EQ(ParseProcessorIdleTicks(testing::RecordedFile(c.file), idle), ProcStatResult::Ok) << c.file;
        EXPECT_EQ(idle, c.idle) << c.file;
    }
}

// On failure the vector keeps only the entries read before the bad line, as {4} shows. A counter
// must be a plain unsigned decimal that fits 64 bits, so a sign, a trailing letter or 2^64 fails.
// "cpux" and a bare "cpu" do not count as processor lines. In the last case, 2^64 - 1 plus 2 wraps
// to 1.
TEST(ParseProcessorIdleTicks, JudgesMalformedTexts) {
    const struct {
        std::string_view text;
        ProcStatResult result;
        Ticks idle;
    } cases[] = {
        {"", ProcStatResult::NoProcessorLines, {}},
        {"cpu  1 2 3 4 5\nintr 7\n", ProcStatResult::NoProcessorLines, {}},  // aggregate line only
        {"cpux 1 2 3 4\ncpu 1 2 3 4", ProcStatResult::NoProcessorLines, {}},
        {"cpu0 1 2 3 4 5", ProcStatResult::Ok, {9}},                       // no final newline
        {"cpu0  1   2 3 4 5 6 7\n", ProcStatResult::Ok, {9}},              // extra blanks
        {"cpu3 0 0 0 7 0\ncpu1 0 0 0 8 1\n", ProcStatResult::Ok, {7, 9}},  // listed order, gaps allowed
        {"cpu0 1 2 3\n", ProcStatResult::MissingIdleCounter, {}},
        {"cpu0 1 2 3 x 5\n", ProcStatResult::MissingIdleCounter, {}},
        {"cpu0 1 2 3 4 5x\n", ProcStatResult::MissingIdleCounter, {}},
        {"cpu0 1 2 3 -4\n", ProcStatResult::MissingIdleCounter, {}},
        {"cpu0 1 2 3 18446744073709551616\n", ProcStatResult::MissingIdleCounter, {}},  // 2^64
        {"cpu0 1 2 3 4\ncpu1 1 2\n", ProcStatResult::MissingIdleCounter, {4}},
        // Near the top of the range the sum wraps, as counters do.
        {"cpu0 0 0 0 18446744073709551615 2\n", ProcStatResult::Ok, {1}},
    };
    for (const auto& c : cases) {
        // The vector starts filled with 99s to show that the parser replaces its contents rather
        // than appending.
        Ticks idle{99, 99, 99};
        EXPECT_EQ(ParseProcessorIdleTicks(c.text, idle), c.result) << c.text;
        EXPECT_EQ(idle, c.idle) << c.text;
    }
}

// A missing iowait column counts as zero, so "cpu1 0 0 0 8" gives 8. A processor number too large
// to read, or letters after it, drops that line only.
TEST(ParseIdleTicksByProcessor, NamesEachProcessorAndSkipsDamagedLines) {
    const struct {
        std::string_view text;
        std::vector<std::pair<int, std::uint64_t>> idle;
    } cases[] = {
        {"", {}},
        {"cpu  1 2 3 4 5\ncpu0 0 0 0 7 1\ncpu1 0 0 0 8\n", {{0, 8}, {1, 8}}},
        {"cpu3 0 0 0 7 0\ncpu1 0 0 0 8 1", {{3, 7}, {1, 9}}},  // listed order, gaps allowed
        {"cpu0 1 2 3\ncpu1 0 0 0 5 0\n", {{1, 5}}},             // a damaged line leaves the others
        {"cpu99999999999 0 0 0 5 0\ncpu2x 0 0 0 5 0\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, std::uint64_t>> idle;
        // Entries are flattened to (number, ticks) pairs so they can be compared with the expected
        // table in one step.
        for (const ProcessorIdle& processor : ParseIdleTicksByProcessor(c.text))
            idle.emplace_back(processor.number, processor.idleTicks);
        EXPECT_EQ(idle, c.idle) << c.text;
    }
}

}  // namespace
}  // namespace tempest::sysinfo
