/*
 * Checks the processor family table and MatchingFamilies. The first eleven rows must keep a fixed
 * order and fixed logo files. Every row needs an https address and a non-empty short address.
 * MatchingFamilies returns every row whose prefix starts the given name, in table order, and the
 * tests compare the result by logo file names.
 */
#include "sysinfo/processor_families.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

// Turns the matched rows into their logo file names, so each case can be stated as a plain list of
// strings.
std::vector<std::string> LogoFiles(std::string_view processorName) {
    std::vector<std::string> files;
    for (const ProcessorFamily* family : MatchingFamilies(processorName)) files.emplace_back(family->logoFile);
    return files;
}

// The ASSERT stops the test before reading rows that do not exist. It also requires at least one
// row after the fixed ones.
TEST(ProcessorFamilies, HistoricRowsComeFirstInTheirOrder) {
    const std::vector<std::pair<std::string, std::string>> historic = {
        {"VIA C3", "c3.jpg"},           {"AMD Duron", "duron.jpg"},         {"AMD Athlon", "ath.jpg"},
        {"AMD Athlon XP", "xp.jpg"},    {"AMD Athlon MP", "mp.jpg"},        {"AMD Athlon 64", "64.jpg"},
        {"Intel Celeron", "cel.jpg"},   {"Intel Pentium 3", "p3.jpg"},      {"Intel Pentium 4", "p4.jpg"},
        {"Intel Pentium M", "p4m.jpg"}, {"Intel Xeon", "xeon.jpg"},
    };
    const auto table = ProcessorFamilies();
    ASSERT_GT(table.size(), historic.size());
    for (std::size_t row = 0; row < historic.size(); ++row) {
        // Row order matters because a name can match several rows, and later rows are reported
        // after earlier ones.
        EXPECT_EQ(table[row].prefix, historic[row].first) << row;
        EXPECT_EQ(table[row].logoFile, historic[row].second) << row;
    }
    for (const ProcessorFamily& family : table) {
        EXPECT_TRUE(family.address.starts_with("https://")) << family.prefix;
        EXPECT_FALSE(family.shortAddress.empty()) << family.prefix;
    }
}

// Names as the kernel's "model name" gives them after the marks are removed.
TEST(ProcessorFamilies, RealModelNamesMatchTheirRowsInOrder) {
    // "AMD Athlon XP 2000+" matches both "AMD Athlon" and "AMD Athlon XP", in that order. "11th
    // Gen Intel Core ..." does not start with "Intel Core", so it matches only its own row.
    // Matching is case-sensitive and needs the whole prefix: "AMD Athlo" is shorter than every
    // row's prefix.
    const struct {
        const char* name;
        std::vector<std::string> logos;
    } cases[] = {
        {"AMD Athlon XP 2000+", {"ath.jpg", "xp.jpg"}},
        {"AMD Athlon 64 Processor 3200+", {"ath.jpg", "64.jpg"}},
        {"AMD Athlon Silver 3050U with Radeon Graphics", {"ath.jpg"}},
        {"Intel Pentium 4 CPU 2.40GHz", {"p4.jpg"}},
        {"Intel Xeon CPU E5-2680 v4 @ 2.40GHz", {"xeon.jpg"}},
        {"AMD Ryzen 7 5800X 8-Core Processor", {"ryzen.jpg"}},
        {"AMD EPYC 7763 64-Core Processor", {"epyc.jpg"}},
        {"Intel Core i7-8700K CPU @ 3.70GHz", {"core.jpg"}},
        {"Intel Core Ultra 7 155H", {"core.jpg"}},
        {"11th Gen Intel Core i7-1165G7 @ 2.80GHz", {"core11.jpg"}},
        {"12th Gen Intel Core i5-12400", {"core12.jpg"}},
        {"13th Gen Intel Core i9-13900K", {"core13.jpg"}},
        {"14th Gen Intel Core i7-14700K", {"core14.jpg"}},
        // Case-sensitive, and the whole prefix must be there.
        {"amd ryzen 5 3600", {}},
        {"AMD Athlo", {}},
        {"Unbekannter Prozessor", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LogoFiles(c.name), c.logos) << c.name;
}

}  // namespace
}  // namespace tempest::sysinfo
