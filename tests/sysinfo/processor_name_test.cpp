#include "sysinfo/processor_name.h"

#include <gtest/gtest.h>

#include "test_data.h"

namespace tempest::sysinfo {
namespace {

TEST(CleanProcessorName, RemovesMarksAndTrims) {
    const struct {
        std::string_view raw;
        std::string_view cleaned;
    } cases[] = {
        {"              Intel(R) Pentium(R) 4 CPU 2.40GHz", "Intel Pentium 4 CPU 2.40GHz"},
        {"AMD Athlon(tm) XP 2000+", "AMD Athlon XP 2000+"},
        {"AMD Athlon(TM) 64 Processor 3200+", "AMD Athlon 64 Processor 3200+"},
        {"Intel(r) Celeron(r) CPU", "Intel Celeron CPU"},
        {"(R)", ""},
        {"Intel(R) Xeon(R) Processor", "Intel Xeon Processor"},
        // Blanks around a mark stay; only the ends are trimmed.
        {"VIA (tm) C3  Nehemiah", "VIA  C3  Nehemiah"},
        {"\t\x01 Name \r\n", "Name"},
        // Mixed case is no mark.
        {"Foo(Tm)(tM)", "Foo(Tm)(tM)"},
        // One pass per mark kind: a deletion does not form a new mark...
        {"(t(tm)m)", "(tm)"},
        // ...but the second pass sees what the first one left.
        {"((tm)R)", ""},
        {"(T", "(T"},
        {"", ""},
        // Bytes above 127 are no blanks.
        {"\xe2\x84\xa2 Chip \xc2\xae", "\xe2\x84\xa2 Chip \xc2\xae"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanProcessorName(c.raw), c.cleaned) << "raw: \"" << c.raw << '"';
    }
}

TEST(ProcessorNameFromCpuInfo, TakesTheFirstModelNameOfRecordedFiles) {
    const struct {
        const char* file;
        std::string_view name;
    } cases[] = {
        {"cpuinfo_xeon_2cpu.txt", "Intel Xeon Processor"},
        {"cpuinfo_pentium4_padded.txt", "Intel Pentium 4 CPU 2.40GHz"},
        {"cpuinfo_athlon_2cpu_different_names.txt", "AMD Athlon XP 2000+"},
        {"cpuinfo_arm_without_model_name.txt", kUnknownProcessor},
        {"cpuinfo_empty_model_name.txt", kUnknownProcessor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProcessorNameFromCpuInfo(testing::RecordedFile(c.file)), c.name) << c.file;
    }
}

TEST(ProcessorNameFromCpuInfo, HandlesTextsWithoutTheUsualShape) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::string_view name;
    } cases[] = {
        {"", kUnknownProcessor},
        {"model name", kUnknownProcessor},                 // no colon
        {"model name\t:", kUnknownProcessor},              // no value, no newline
        {"model names\t: X\n", kUnknownProcessor},         // another key
        {"model name\t: \0hidden\n"s, kUnknownProcessor},  // empty before the NUL
        {"model name\t: AMD\0 Duron\n"s, "AMD"},
        {"model name\t: (R)\n", ""},  // read succeeded: no default
        {"model name\t:Intel(R) Xeon(R)", "Intel Xeon"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProcessorNameFromCpuInfo(c.text), c.name) << "text: \"" << c.text << '"';
    }
}

}  // namespace
}  // namespace tempest::sysinfo
