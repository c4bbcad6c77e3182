/*
 * Checks the system information report in its text and JSON forms against a snapshot with known
 * values, then runs the whole report on the real machine. AthlonSnapshot fills every field, so the
 * text and JSON tests can compare the complete output. The clamping test copies that snapshot and
 * changes only the load readings. The last test goes through RunSystemInfoReport and checks only
 * the exit code, the error stream and the field names.
 */
#include "sysinfo/system_info_report.h"

#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

// The numbers are chosen to trace: 90,061,000 ms is 90,061 s, which is 25 h (90,000 s) plus 61 s,
// so 25h 1m 1s; 128 MB free of 512 leaves 384 MB used, which is 75 %.
SystemInfoSnapshot AthlonSnapshot() {
    SystemInfoSnapshot snapshot;
    snapshot.computerName = "werkbank";
    snapshot.operatingSystem = "Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64";
    snapshot.uptimeMilliseconds = 90'061'000;
    snapshot.totalMemoryMB = 512;
    snapshot.freeMemoryMB = 128;
    snapshot.processorName = "AMD Athlon XP 2000+";
    snapshot.clockMHz = 1666.7;
    snapshot.signature = {6, 8, 1};
    // The outputs below expect a load of 0.64, which is both the mean of these three readings
    // (1.92 / 3) and the last one.
    snapshot.instanceUsage = {0.25, 1.03, 0.64};
    return snapshot;
}

// Captions are padded to 18 columns, and the family line is indented by the same 18 spaces; the
// clock of 1666.7 MHz is rounded to 1667 in the text.
TEST(SystemInfoReport, TextShowsThePageUnderItsCaptions) {
    std::ostringstream out;
    WriteSystemInfoText(out, AthlonSnapshot());
    EXPECT_EQ(out.str(),
              "Computername:     werkbank\n"
              "Betriebssystem:   Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64\n"
              "Windows-Uptime:   25h 1m 1s\n"
              "Arbeitsspeicher:  512 MB RAM total  |  128 MB RAM frei\n"
              "Belegt:           75%\n"
              "Prozessor:        AMD Athlon XP 2000+ @ 1667 MHz\n"
              "                  Family: 6  |  Model: 8  |  Stepping: 1\n"
              "Auslastung:       64%\n");
}

TEST(SystemInfoReport, TextClampsTheLoadLikeTheGauge) {
    // Both instances get the same reading, so the load is that reading however the instances are
    // combined; 1.03 must show as 100 % and -0.02 as 0 %.
    for (const auto& [usage, text] : {std::pair{1.03, "100%"}, std::pair{-0.02, "0%"}}) {
        SystemInfoSnapshot snapshot = AthlonSnapshot();
        snapshot.instanceUsage = {usage, usage};
        std::ostringstream out;
        WriteSystemInfoText(out, snapshot);
        EXPECT_NE(out.str().find(std::string("Auslastung:       ") + text + "\n"), std::string::npos) << out.str();
    }
}

// JSON keeps the raw values that the text rounds (clockMHz 1666.7, the millisecond count, the
// instance list) and escapes the quote in the name as a backslash and a quote.
TEST(SystemInfoReport, JsonCarriesRawValuesAndEscapedTexts) {
    SystemInfoSnapshot snapshot = AthlonSnapshot();
    snapshot.computerName = "a\"b";
    std::ostringstream out;
    WriteSystemInfoJson(out, snapshot);
    EXPECT_EQ(out.str(),
              "{\n"
              "  \"computerName\": \"a\\\"b\",\n"
              "  \"operatingSystem\": \"Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64\",\n"
              "  \"uptime\": \"25h 1m 1s\",\n"
              "  \"uptimeMilliseconds\": 90061000,\n"
              "  \"memory\": {\"totalMB\": 512, \"freeMB\": 128, \"usedPercent\": 75},\n"
              "  \"processor\": {\"name\": \"AMD Athlon XP 2000+\", \"clockMHz\": 1666.7, \"family\": 6, "
              "\"model\": 8, \"stepping\": 1},\n"
              "  \"load\": {\"total\": 0.64, \"percent\": 64, \"instances\": [0.25, 1.03, 0.64]}\n"
              "}\n");
}

// The whole path on this machine: only the shape is checked, not the values.
TEST(SystemInfoReport, RunsOnThisMachine) {
    for (const bool json : {false, true}) {
        std::ostringstream out, err;
        // Each form must return 0 and leave the error stream empty.
        EXPECT_EQ(RunSystemInfoReport(out, err, json), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        const std::vector<std::string_view> fields =
            json ? std::vector<std::string_view>{"\"computerName\"", "\"load\"", "\"instances\""}
                 : std::vector<std::string_view>{
                       "Computername:", "Betriebssystem:", "Windows-Uptime:", "Arbeitsspeicher:",
                       "Prozessor:",    "Family: ",        "Auslastung:"};
        for (const std::string_view field : fields) {
            EXPECT_NE(out.str().find(field), std::string::npos) << field << " missing in\n" << out.str();
        }
    }
}

}  // namespace
}  // namespace tempest::sysinfo
