/*
 * Checks the terminal report of a finished suite. PrintRunText writes the given result line first
 * and a line about the stored record second. StepMillisecondsText turns clock units into real
 * milliseconds with a chosen decimal separator. PrintRunJson writes the whole outcome as one line
 * of JSON ending in a newline.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "shell/run_report.h"
#include "shell/step_milliseconds.h"

namespace tempest {
namespace {

// The second line of the text report: what became of the record.
TEST(RunReport, SaysWhatBecameOfTheRecord) {
    struct Case { std::optional<std::int32_t> previous; bool replaced; const char* line; };
    for (Case c : {Case{std::nullopt, true, "Neuer Rekord gespeichert (bisher kein Rekord)"},
                   Case{0, true, "Neuer Rekord gespeichert (bisher 0 teps)"},
                   Case{9500, true, "Neuer Rekord gespeichert (bisher 9500 teps)"},
                   Case{9500, false, "Kein neuer Rekord (Rekord: 9500 teps)"}}) {
        // The fields are the suite name, the steps (none here), the score, the previous record,
        // whether it was replaced, and the run seconds; only the record fields change between
        // cases.
        const SuiteOutcome outcome{"CPU-Test", {}, 9600, c.previous, c.replaced, 1.0};
        std::ostringstream out;
        PrintRunText(out, outcome, "Dein Ergebnis: 9600 teps");
        std::istringstream lines(out.str());
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        EXPECT_EQ(first, "Dein Ergebnis: 9600 teps");
        EXPECT_EQ(second, c.line);
    }
}

// The terminal's step times are real milliseconds, as the JSON's: a clock
// unit is 0.864 µs, so the table's "10605.199 ms" of TAK8 took 9,162.892 ms.
TEST(RunReport, StepTimesInRealMilliseconds) {
    struct Case { long double units; char separator; const char* text; };
    for (Case c : {Case{10605199, '.', "9162.892 ms"}, Case{10605199, ',', "9162,892 ms"}, Case{0, ',', "0,000 ms"},
                   Case{1, '.', "0.001 ms"}, Case{1e11L / 86400, '.', "1000.000 ms"}}) {
        // For TAK8, 10,605,199 × 0.864 µs = 9,162,891.936 µs, shown as 9162.892. One unit is
        // 0.000864 ms, which rounds up to 0.001. 1e11/86400 units make exactly 1,000,000 µs.
        EXPECT_EQ(StepMillisecondsText(c.units, c.separator), c.text) << double(c.units);
    }
}

TEST(RunReport, JsonHasNoPreviousRecordWhenNoneWasStored) {
    // One step of 2,345,678 units is 2,026,665.792 µs, so 2026.666 ms, and timedSeconds shows it
    // as 2.027. A missing previous record becomes JSON null.
    const SuiteOutcome outcome{"Systemtest", {{"fiTE", 2345678}}, 8640, std::nullopt, true, 50.4};
    std::ostringstream out;
    PrintRunJson(out, outcome);
    EXPECT_EQ(out.str(),
              "{\"suite\":\"Systemtest\",\"host\":\"terminal\",\"steps\":[{\"name\":\"fiTE\",\"units\":2345678,\"milliseconds\":2026.666}],"
              "\"score\":8640,\"record\":{\"previous\":null,\"replaced\":true},\"runSeconds\":50.4,"
              "\"timedSeconds\":2.027,\"cpu\":null}\n");
}

}  // namespace
}  // namespace tempest
