/*
 * Checks that ParseMemInfo turns meminfo text into a status holding byte counts and that MemoryMB
 * reports it as whole megabytes. The first test reads recorded files and the second feeds inline
 * texts that must be refused or read. A status is only dereferenced after its presence has been
 * checked.
 */
#include <gtest/gtest.h>

#include "sysinfo/meminfo_parser.h"
#include "sysinfo/physical_memory.h"
#include "test_data.h"

namespace tempest::sysinfo {
namespace {

// 511.5 MB total is expected as 512, so MemoryMB rounds instead of truncating. A file without
// MemAvailable still yields an available figure, taken from MemFree.
TEST(PhysicalMemory, RecordedFilesGiveWholeMegabytes) {
    const struct {
        const char* file;
        std::int64_t totalMB;
        std::int64_t availableMB;
    } cases[] = {
        {"meminfo_511_5mb.txt", 512, 128},                   // 511.5 MB total shows as 512
        {"meminfo_24gb.txt", 24105 + 1, 23325},              // past 4 GB: no cap
        {"meminfo_linux31_without_available.txt", 512, 64},  // MemFree stands in
    };
    for (const auto& c : cases) {
        const auto status = ParseMemInfo(testing::RecordedFile(c.file));
        // ASSERT ends the test on the first unreadable file, so *status is never read from an
        // empty result.
        ASSERT_TRUE(status) << c.file;
        EXPECT_EQ(MemoryMB(*status, MemoryKind::Total), c.totalMB) << c.file;
        EXPECT_EQ(MemoryMB(*status, MemoryKind::Available), c.availableMB) << c.file;
    }
}

// A text is accepted only with both a total and a free figure in kB. The expected bytes are the kB
// value times 1024, for example 10 kB gives 10240. The key must match exactly, so MemTotalX is
// passed over.
TEST(ParseMemInfo, RefusesWhatItCannotRead) {
    const struct {
        std::string_view text;
        std::optional<std::uint64_t> totalBytes;
    } cases[] = {
        {"", std::nullopt},
        {"MemFree: 10 kB\n", std::nullopt},
        {"MemTotal: 10 kB\n", std::nullopt},                 // nothing available
        {"MemTotal: 10 MB\nMemFree: 1 kB\n", std::nullopt},  // unknown unit
        {"MemTotal: ten kB\nMemFree: 1 kB\n", std::nullopt},
        {"MemTotal: 18014398509481984 kB\nMemFree: 1 kB\n", std::nullopt},  // 2^54 kB overflows bytes
        {"MemTotal:10 kB\nMemFree:1 kB", 10240},                            // tight, no final newline
        {"MemTotalX: 99 kB\nMemTotal: 10 kB\nMemFree: 1 kB\n", 10240},
    };
    for (const auto& c : cases) {
        const auto status = ParseMemInfo(c.text);
        // Presence is compared first, and the byte count is compared only when both the result and
        // the expectation hold a value.
        EXPECT_EQ(status.has_value(), c.totalBytes.has_value()) << c.text;
        if (status && c.totalBytes) {
            EXPECT_EQ(status->totalBytes, *c.totalBytes) << c.text;
        }
    }
}

}  // namespace
}  // namespace tempest::sysinfo
