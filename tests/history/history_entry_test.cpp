/*
 * Tests ParseHistoryLine and FlagsText on history lines. A series run yields load, the share of
 * other processes, throttle events and governors from its conditions. A single run has no
 * conditions. A table of damaged lines must all yield no entry, each made from the single-run text
 * by one targeted replacement.
 */
#include <gtest/gtest.h>

#include <string>

#include "history/history_entry.h"

namespace tempest::history {
namespace {

// A run of a series as the terminal writes it, shortened to two steps.
constexpr const char* kSeriesRun =
    R"({"schema":1,"date":"2026-12-13T15:20:01+0100","host":"terminal","version":"3.3.1","suite":"CPU-Test",)"
    R"("run":{"run":2,"suite":"CPU-Test","host":"terminal","steps":[{"name":"Eratosthenes","units":1182000,)"
    R"("milliseconds":1022.6},{"name":"TAK8","units":6500000.5,"milliseconds":5623.2}],"score":107254,)"
    R"("record":{"previous":null,"replaced":true},"runSeconds":12.5,"timedSeconds":6.6,)"
    R"("conditions":{"before":{"governors":["performance"],"frequenciesMHz":[],"loadAverage":[0.5,0.4,0.3],)"
    R"("throttleCount":null,"machineTicks":null,"ownTicks":null},"after":{"governors":["performance","powersave"],)"
    R"("frequenciesMHz":[],"loadAverage":[1.25,0.5,0.3],"throttleCount":null,"machineTicks":null,"ownTicks":null},)"
    R"("othersShare":0.25,"throttleEvents":3,"readSeconds":0.001},"flags":{"clockDropped":true,"othersBusy":true}}})";

// A single run reads no conditions.
constexpr const char* kSingleRun = R"({"schema":1,"date":"d","host":"window","version":"3.3.1","suite":"Systemtest",)"
                                   R"("run":{"steps":[{"name":"fiTE","units":-5}],"score":-2147483648}})";

TEST(HistoryEntry, ReadsARunOfASeriesWithItsConditions) {
    const std::optional<HistoryEntry> entry = ParseHistoryLine(kSeriesRun);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->date, "2026-12-13T15:20:01+0100");
    EXPECT_EQ(entry->host, "terminal");
    EXPECT_EQ(entry->version, "3.3.1");
    EXPECT_EQ(entry->suite, "CPU-Test");
    EXPECT_EQ(entry->score, 107254);
    ASSERT_EQ(entry->steps.size(), 2u);
    EXPECT_EQ(entry->steps[1].name, "TAK8");
    EXPECT_EQ(entry->steps[1].units, 6500000.5);
    // loadBefore and loadAfter are the first values of the before and after loadAverage triples.
    // The governors come from the after conditions, not the before ones.
    EXPECT_EQ(entry->loadBefore, 0.5);
    EXPECT_EQ(entry->loadAfter, 1.25);
    EXPECT_EQ(entry->othersShare, 0.25);
    EXPECT_EQ(entry->throttleEvents, 3);
    EXPECT_EQ(entry->governors, (std::vector<std::string>{"performance", "powersave"}));
    // Both flags are true in the line, so both German phrases appear, joined by a comma.
    EXPECT_EQ(FlagsText(*entry), "Takt gefallen, andere Prozesse aktiv");
}

TEST(HistoryEntry, ASingleRunHasNoConditionsAndNoFlags) {
    const std::optional<HistoryEntry> entry = ParseHistoryLine(kSingleRun);
    ASSERT_TRUE(entry);
    // The smallest 32-bit value is still accepted as a score, and negative units are accepted too.
    EXPECT_EQ(entry->score, -2147483648);
    EXPECT_EQ(entry->steps[0].units, -5);  // a step across midnight
    // Without conditions the optional fields stay empty.
    EXPECT_FALSE(entry->loadBefore);
    EXPECT_FALSE(entry->othersShare);
    EXPECT_EQ(FlagsText(*entry), "");
}

TEST(HistoryEntry, LinesThatAreNotACompleteRunAreRefused) {
    const std::string single = kSingleRun;
    // Builds a damaged line by replacing the first occurrence of one fragment of the valid single
    // run.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = single;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    // Each case breaks one requirement. These are: a complete object, schema 1 as a number, a text
    // date and suite, a run object, an integral 32-bit score, at least one step with a text name
    // and units, and a length within kMaxHistoryLineBytes.
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"cut short", single.substr(0, single.size() / 2)},
        {"not an object", "[1]"},
        {"another schema", replaced("\"schema\":1", "\"schema\":2")},
        {"schema as text", replaced("\"schema\":1", "\"schema\":\"1\"")},
        {"no schema", replaced("\"schema\":1,", "")},
        {"no date", replaced("\"date\":\"d\",", "")},
        {"suite not text", replaced("\"suite\":\"Systemtest\"", "\"suite\":7")},
        {"no run", replaced(R"("run":{)", R"("nur":{)")},
        {"fractional score", replaced("-2147483648", "1.5")},
        {"score beyond 32 bits", replaced("-2147483648", "-2147483649")},
        {"no steps", replaced(R"([{"name":"fiTE","units":-5}])", "[]")},
        {"step without units", replaced(R"("units":-5)", R"("ms":-5)")},
        {"step name not text", replaced(R"("name":"fiTE")", R"("name":null)")},
        {"too long", replaced("\"d\"", "\"" + std::string(kMaxHistoryLineBytes, 'x') + "\"")},
    };
    // Every case must be refused, and its description is printed on failure.
    for (const auto& c : cases) EXPECT_FALSE(ParseHistoryLine(c.line)) << c.what;
}

}  // namespace
}  // namespace tempest::history
