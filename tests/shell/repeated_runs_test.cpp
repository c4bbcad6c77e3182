/*
 * Drives RunRepeatedly through scripted hooks and checks what it prints for a series of runs. It
 * covers the per-step and score medians, ranges and coefficients of variation, the conditions read
 * around each run, the runs flagged for other load, the JSON object, and how a declined start or a
 * failing run ends the series. ScriptedRuns hands out a RepeatHooks whose run hook pops one
 * scripted Run per call and whose condition hook alternates between two fixed /proc/stat samples.
 * Its clock and time hooks count or advance on every call, so tests can assert how often the code
 * under test reads them. RunScript keeps the result stream and the prompt stream apart, and Lines
 * and HasLine let tests look for whole lines in any order.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "history/history_entry.h"
#include "shell/repeated_runs.h"
#include "shell/run_history.h"
#include "shell/run_report.h"
#include "sysinfo/run_conditions_parser.h"

namespace tempest {
namespace {

// The aggregate lines of two /proc/stat samples recorded 0.82 s apart on two
// processors: 82 ticks, none of them idle.
constexpr const char* kProcStatBefore = "cpu  11399 0 2958 132868 294 0 392 107 0 0\n";
// The fields sum to 148018 ticks before and 148100 after, and the idle and iowait fields are equal
// in both; the JSON test expects the first total back as machineTicks.
constexpr const char* kProcStatAfter = "cpu  11476 0 2962 132868 294 0 392 108 0 0\n";

// Runs whose step times and scores are scripted, and conditions that are.
class ScriptedRuns {
public:
    // Each run: its step times in clock units and its score.
    struct Run {
        // Indexed against the two step names in the run hook, so a Run may hold at most two
        // entries.
        std::vector<long double> units;
        std::int32_t score;
        // When unset, the JSON carries cpu as null and the text says the run was not pinned.
        std::optional<int> cpu = std::nullopt;  // where the run was kept
        std::int32_t multiCoreScore = 0;        // of a parallel run on two threads after it; 0: none
        bool recordFails = false;  // the score is shown, then storing it fails
    };
    // Copied into a deque so the run hook can take runs front first; an empty list makes the very
    // first run hook call report a declined start.
    explicit ScriptedRuns(std::vector<Run> runs) : runs_(runs.begin(), runs.end()) {}

    // Own ticks of this process in each reading, in order; the machine
    // alternates between the two recorded samples.
    void OwnTicks(std::vector<std::uint64_t> ticks) { ownTicks_.assign(ticks.begin(), ticks.end()); }

    // The lambdas fill RepeatHooks positionally: run, result text, condition reading, clock
    // measurement and elapsed seconds, with finished left as its default. Each captures this, so
    // the ScriptedRuns must outlive every use of the hooks.
    RepeatHooks Hooks() {
        return {[this]() -> std::optional<SuiteOutcome> {
                    if (runs_.empty()) return std::nullopt;  // the user declined
                    const Run run = runs_.front();
                    runs_.pop_front();
                    // Stored before the failure below is thrown, so the result-text hook still
                    // reports this run's score; ScoreComesBeforeTheError depends on that order.
                    lastScore_ = run.score;
                    if (run.recordFails) throw Error("nach /x/te3.ini kann nicht geschrieben werden");
                    SuiteOutcome outcome{"CPU-Test", {}, run.score, 90000, run.score > 90000, 40.0};
                    outcome.cpu = run.cpu;
                    const char* names[] = {"Eratosthenes", "TAK8"};
                    for (std::size_t i = 0; i < run.units.size(); ++i)
                        outcome.steps.push_back({names[i], run.units[i]});
                    // A zero multiCoreScore leaves multiCore unset; otherwise the efficiency is
                    // the parallel score over twice the single score, e.g. 170000 / (2 × 100000) =
                    // 0.85.
                    if (run.multiCoreScore) {
                        outcome.multiCore = MultiCoreOutcome{2, {0, 1}, {}, run.multiCoreScore,
                                                             run.multiCoreScore / (2.0 * run.score)};
                    }
                    return outcome;
                },
                [this] { return "Dein Ergebnis: " + std::to_string(lastScore_) + " teps"; },
                [this] {
                    // Counted so tests can check that a single run reads no conditions and a
                    // series reads two per run.
                    ++conditionReads;
                    sysinfo::RunConditions conditions;
                    // Odd-numbered readings get the earlier sample and even ones the later, so
                    // each run's before/after pair spans the 82 ticks.
                    conditions.machine =
                        sysinfo::ParseMachineTicks(conditionReads % 2 ? kProcStatBefore : kProcStatAfter);
                    if (!ownTicks_.empty()) {
                        conditions.ownTicks = ownTicks_.front();
                        ownTicks_.pop_front();
                    }
                    return conditions;
                },
                [this] {
                    // A fixed 2620.8 MHz; the count shows that the clock is measured once per
                    // series and never for a single run.
                    ++clockMeasurements;
                    return 2620.8;
                },
                [this] { return seconds_ += 0.0005; }};
    }

    // How often the condition and clock hooks were called since Hooks was built.
    int conditionReads = 0;
    int clockMeasurements = 0;

private:
    std::deque<Run> runs_;
    std::deque<std::uint64_t> ownTicks_;
    // Score of the latest run hook call, read by the result-text hook.
    std::int32_t lastScore_ = 0;
    // Advanced by half a millisecond on every time-hook call, so any span taken from it is a whole
    // multiple of 0.0005 s; the JSON test expects 0.001 s for reading conditions.
    double seconds_ = 0;
};

// What one RunRepeatedly call returned and wrote: results go to out, while messages such as a
// declined start or an error go to prompt.
struct Output {
    int exitCode;
    std::string out;
    std::string prompt;
};

Output RunScript(ScriptedRuns& script, int runs, bool json) {
    std::ostringstream out, prompt;
    // The options are the run count, JSON or text, the host name that shows up in condition lines
    // and the JSON, and the decimal separator.
    const int code = RunRepeatedly({runs, json, "terminal", ','}, script.Hooks(), out, prompt);
    return {code, out.str(), prompt.str()};
}

// getline drops each newline; a last line without one is still kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Matches whole lines only, so a figure cannot be found inside a longer line.
bool HasLine(const std::string& text, const std::string& line) {
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A series of one must print exactly what the single-run printers print for the same outcome, in
// both formats, and must not touch the condition or clock hooks.
TEST(RepeatedRuns, OneRunReportsExactlyAsBeforeAndReadsNoConditions) {
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        ScriptedRuns script({{{1182000, 6500000}, 107254}});
        const Output output = RunScript(script, 1, json);

        const SuiteOutcome expected{"CPU-Test", {{"Eratosthenes", 1182000}, {"TAK8", 6500000}}, 107254, 90000, true,
                                    40.0};
        std::ostringstream today;
        if (json) {
            PrintRunJson(today, expected);
        } else {
            PrintRunText(today, expected, "Dein Ergebnis: 107254 teps");
        }
        EXPECT_EQ(output.exitCode, 0);
        EXPECT_EQ(output.out, today.str());
        EXPECT_EQ(script.conditionReads, 0);
        EXPECT_EQ(script.clockMeasurements, 0);
    }
}

// With no scripted runs the first run hook returns nothing; whatever the run count, the exit code
// is 1 and only the refusal goes to the prompt.
TEST(RepeatedRuns, DeclinedStartRunsNothing) {
    for (const int runs : {1, 3}) {
        ScriptedRuns script({});
        const Output output = RunScript(script, runs, false);
        EXPECT_EQ(output.exitCode, 1);
        EXPECT_EQ(output.prompt, "Test nicht gestartet.\n");
    }
}

// Step times chosen so that the figures can be checked by hand: the text
// shows real milliseconds (a clock unit is 0.864 µs), with the user's separator.
TEST(RepeatedRuns, MedianRangeAndVariationOfEachStepAndTheScore) {
    struct Case {
        const char* what;
        std::vector<ScriptedRuns::Run> runs;
        std::vector<std::string> lines;
    };
    // Odd count: Eratosthenes sorted is 1182000, 1300000, 1477000, so the median is 1300000 units
    // = 1123.200 ms, and the variation is the sample standard deviation over the mean, 148480 /
    // 1319667 ≈ 11.25 %. Even count: the median is the mean of the middle two, (20000 + 30000) / 2
    // = 25000 units = 21.600 ms, and the scores give (107000 + 108000) / 2 = 107500.
    const Case cases[] = {
        {"odd count",
         {{{1477000, 6712000}, 100000}, {{1182000, 6369000}, 100000}, {{1300000, 6500000}, 100000}},
         {" Eratosthenes: 1123,200 ms (1021,248 - 1276,128 ms, VK 11,25 %)",
          " TAK8: 5616,000 ms (5502,816 - 5799,168 ms, VK 2,65 %)",
          "Ergebnis (Median): 100000 teps (100000 - 100000 teps, VK 0,00 %)"}},
        {"even count",
         {{{40000, 6500000}, 108000},
          {{10000, 6500000}, 106000},
          {{30000, 6500000}, 107000},
          {{20000, 6500000}, 109000}},
         {" Eratosthenes: 21,600 ms (8,640 - 34,560 ms, VK 51,64 %)",
          " TAK8: 5616,000 ms (5616,000 - 5616,000 ms, VK 0,00 %)",
          "Ergebnis (Median): 107500 teps (106000 - 109000 teps, VK 1,20 %)"}},
        {"to the microsecond",
         {{{1182001, 6500000}, 100000}, {{1182002, 6500000}, 100000}},
         {" Eratosthenes: 1021,249 ms (1021,249 - 1021,250 ms, VK 0,00 %)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRuns script(c.runs);
        const Output output = RunScript(script, int(c.runs.size()), false);
        EXPECT_EQ(output.exitCode, 0);
        // In the third case 1182001 and 1182002 units are 1021248.864 and 1021249.728 µs, shown as
        // 1021,249 and 1021,250 ms, so figures are rounded to the nearest microsecond.
        for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(output.out, line)) << line << "\n" << output.out;
        // The progress line of the last run, e.g. "Lauf 3/3".
        EXPECT_TRUE(HasLine(output.out, "Lauf " + std::to_string(c.runs.size()) + "/" + std::to_string(c.runs.size())));
        // Two condition readings per run, but one clock measurement for the whole series.
        EXPECT_EQ(script.conditionReads, 2 * int(c.runs.size()));
        EXPECT_EQ(script.clockMeasurements, 1);
    }
}

TEST(RepeatedRuns, WarnsWhenTheScoreVariesMoreThanThreeAndAHalfPercent) {
    struct Case {
        std::vector<std::int32_t> scores;
        bool warned;
    };
    // The CV is the sample standard deviation over the mean: 100000, 103400, 96600 gives 3400 /
    // 100000 = 3.4 %, below the threshold, while 3600 / 100000 crosses it.
    const Case cases[] = {
        {{106573, 107254, 109957}, false},  // CV 1.6 %
        {{100000, 103400, 96600}, false},   // CV 3.4 %
        {{100000, 103600, 96400}, true},    // CV 3.6 %
        {{60000, 107000}, true},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedRuns::Run> runs;
        // Step times are the same in every run, so only the score's variation can raise the
        // warning.
        for (const std::int32_t score : c.scores) runs.push_back({{1182000, 6500000}, score});
        ScriptedRuns script(runs);
        const Output output = RunScript(script, int(runs.size()), false);
        EXPECT_EQ(output.out.find("Achtung: Das Ergebnis schwankt um mehr als 3,5 %.") != std::string::npos, c.warned)
            << output.out;
    }
}

TEST(RepeatedRuns, FlagsTheRunsDuringWhichOthersTookMoreThanATenth) {
    // The third field of each Run is the processor it was kept on: 1, 0, and none for the last.
    ScriptedRuns script(
        {{{1182000, 6500000}, 100000, 1}, {{1182000, 6500000}, 100000, 0}, {{1182000, 6500000}, 100000}});
    // Of the 82 ticks between the samples: the run took all, 41, and 80.
    script.OwnTicks({1000, 1082, 2000, 2041, 3000, 3080});
    const Output output = RunScript(script, 3, false);
    const auto lines = Lines(output.out);
    std::vector<std::string> conditions;
    // Keeps only condition and flag lines, in printed order, so a flag line must follow the run it
    // marks.
    for (const std::string& line : lines) {
        if (line.starts_with("Bedingungen:") || line.starts_with("Markiert")) conditions.push_back(line);
    }
    const std::string common =
        ", Takt 2620,8 MHz (Start), Regler unbekannt, Frequenzen "
        "unbekannt -> unbekannt, Last unbekannt -> unbekannt, andere Prozesse ";
    // Others' shares come from own ticks over the 82 machine ticks: 82 gives 0 %, 41 gives 50 %
    // and is flagged, and 80 gives 2/82 ≈ 2.44 %. The last line lists the flagged run numbers.
    EXPECT_EQ(conditions, (std::vector<std::string>{
                              "Bedingungen: terminal, Prozessor 1" + common + "0,00 %, Drosselungen unbekannt",
                              "Bedingungen: terminal, Prozessor 0" + common + "50,00 %, Drosselungen unbekannt",
                              "Markiert: Andere Prozesse nahmen mehr als ein Zehntel des Rechners.",
                              "Bedingungen: terminal, Prozessor nicht gebunden" + common +
                                  "2,44 %, Drosselungen unbekannt",
                              "Markierte Läufe: 2",
                          }));
}

TEST(RepeatedRuns, JsonCarriesEachRunWithItsConditionsAndTheSummary) {
    // Run 1 is kept on processor 1 and shares the machine (41 of 82 own ticks, othersShare 0.5);
    // run 2 has no processor and gets all 82 ticks.
    ScriptedRuns script({{{1182000, 6500000}, 100000, 1}, {{1477000, 6712000}, 96000}});
    script.OwnTicks({1000, 1041, 2000, 2082});
    const Output output = RunScript(script, 2, true);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << output.out;
    const QJsonObject root = document.object();
    EXPECT_EQ(root["suite"].toString(), "CPU-Test");
    EXPECT_EQ(root["host"].toString(), "terminal");
    EXPECT_DOUBLE_EQ(root["clockMHz"].toDouble(), 2620.8);

    const QJsonArray runs = root["runs"].toArray();
    ASSERT_EQ(runs.size(), 2);
    const QJsonObject first = runs[0].toObject();
    EXPECT_EQ(first["run"].toInt(), 1);
    EXPECT_EQ(first["score"].toInt(), 100000);
    EXPECT_EQ(first["cpu"].toInt(), 1);
    EXPECT_TRUE(runs[1].toObject()["cpu"].isNull());
    EXPECT_EQ(first["steps"].toArray()[0].toObject()["units"].toDouble(), 1182000);
    EXPECT_TRUE(first["record"].toObject()["replaced"].toBool());
    const QJsonObject conditions = first["conditions"].toObject();
    EXPECT_EQ(conditions["before"].toObject()["machineTicks"].toObject()["total"].toDouble(), 148018);
    EXPECT_EQ(conditions["before"].toObject()["ownTicks"].toDouble(), 1000);
    // Readings the hooks leave unset appear as null or as an empty array rather than being left
    // out.
    EXPECT_TRUE(conditions["before"].toObject()["loadAverage"].isNull());
    EXPECT_TRUE(conditions["after"].toObject()["frequenciesMHz"].toArray().isEmpty());
    EXPECT_DOUBLE_EQ(conditions["othersShare"].toDouble(), 0.5);
    EXPECT_TRUE(conditions["throttleEvents"].isNull());
    EXPECT_DOUBLE_EQ(conditions["readSeconds"].toDouble(), 0.001);
    EXPECT_TRUE(first["flags"].toObject()["othersBusy"].toBool());
    EXPECT_FALSE(first["flags"].toObject()["clockDropped"].toBool());
    EXPECT_FALSE(runs[1].toObject()["flags"].toObject()["othersBusy"].toBool());

    const QJsonObject summary = root["summary"].toObject();
    EXPECT_EQ(summary["runs"].toInt(), 2);
    const QJsonObject eratosthenes = summary["steps"].toArray()[0].toObject();
    EXPECT_EQ(eratosthenes["name"].toString(), "Eratosthenes");
    // The median of two step times is their mean, (1182000 + 1477000) / 2 = 1329500. The score's
    // CV, 2828.4 / 98000 ≈ 0.028861, is a fraction here and not a percentage.
    EXPECT_DOUBLE_EQ(eratosthenes["units"].toObject()["median"].toDouble(), 1329500);
    EXPECT_DOUBLE_EQ(eratosthenes["units"].toObject()["min"].toDouble(), 1182000);
    EXPECT_DOUBLE_EQ(eratosthenes["units"].toObject()["max"].toDouble(), 1477000);
    EXPECT_DOUBLE_EQ(summary["score"].toObject()["median"].toDouble(), 98000);
    EXPECT_NEAR(summary["score"].toObject()["cv"].toDouble(), 0.028861, 1e-6);
    EXPECT_FALSE(summary["tooBusy"].toBool());
    // Runs are numbered from 1 in flaggedRuns.
    EXPECT_EQ(summary["flaggedRuns"].toArray(), QJsonArray{1});
}

// A record that cannot be written must not hide the score: the terminal
// shows the result line before the error, as the window shows its label
// before the error box.
TEST(RepeatedRuns, ScoreComesBeforeTheError) {
    for (const int runs : {1, 2}) {
        SCOPED_TRACE(runs);
        // runs - 1 runs that succeed, then a last one whose storing fails.
        std::vector<ScriptedRuns::Run> script(std::size_t(runs - 1), {{1182000, 6500000}, 100000});
        script.push_back({.units = {1182000, 6500000}, .score = 107254, .recordFails = true});
        ScriptedRuns scripted(script);
        std::ostringstream out, prompt;
        // In text mode the failure leaves RunRepeatedly as an exception, whereas in JSON mode the
        // same failure returns exit code 1.
        EXPECT_THROW(RunRepeatedly({runs, false, "terminal", ','}, scripted.Hooks(), out, prompt), Error);
        // The score line must be the last thing written before the throw.
        EXPECT_TRUE(Lines(out.str()).back() == "Dein Ergebnis: 107254 teps") << out.str();
    }
}

// Hours of runs are not lost to a failure in a later one: the one object
// still comes, with the runs so far and the error, and the exit code says so.
TEST(RepeatedRuns, JsonAfterAFailureKeepsTheFinishedRuns) {
    ScriptedRuns script({{{1182000, 6500000}, 100000},
                         {{1477000, 6712000}, 96000},
                         {.units = {1182000, 6500000}, .score = 99000, .recordFails = true}});
    const Output output = RunScript(script, 3, true);
    // The third run fails, so the object holds the two finished runs and a summary over them
    // alone.
    EXPECT_EQ(output.exitCode, 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << output.out;
    const QJsonObject root = document.object();
    EXPECT_EQ(root["suite"].toString(), "CPU-Test");
    const QJsonArray runs = root["runs"].toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1].toObject()["score"].toInt(), 96000);
    EXPECT_EQ(root["summary"].toObject()["runs"].toInt(), 2);
    EXPECT_DOUBLE_EQ(root["summary"].toObject()["score"].toObject()["median"].toDouble(), 98000);
    // The reported text ends with a full stop that the thrown message lacks, in the JSON and on
    // the prompt alike.
    EXPECT_EQ(root["error"].toString(), "nach /x/te3.ini kann nicht geschrieben werden.");
    EXPECT_EQ(output.prompt, "nach /x/te3.ini kann nicht geschrieben werden.\n");
}

TEST(RepeatedRuns, SummariseTheParallelRunsBesideTheSingleThreadOnes) {
    // Efficiencies are 190000/200000 = 0.95, 0.85 and 0.90, with median 0.900; the parallel scores
    // from 170000 to 190000 have a CV of 10000 / 180000 ≈ 5.56 %.
    ScriptedRuns script({{{1182000, 6500000}, 100000, 0, 190000}, {{1182000, 6500000}, 100000, 1, 170000},
                         {{1182000, 6500000}, 100000, 1, 180000}});
    const Output text = RunScript(script, 3, false);
    EXPECT_TRUE(HasLine(text.out, "Mehrkern-Ergebnis (Median): 180000 teps (170000 - 190000 teps, VK 5,56 %), "
                                  "Effizienz (Median) 0,900"))
        << text.out;
    // The per-run line of the second run gives the efficiency to two decimals, against three in
    // the summary.
    EXPECT_TRUE(HasLine(text.out, "Mehrkern-Ergebnis: 170000 teps, Einzelkern: 100000 teps, Effizienz 0,85"));

    // With two runs the median is the mean, (170000 + 190000) / 2 = 180000, and the lowest
    // efficiency is 0.85.
    ScriptedRuns again({{{1182000, 6500000}, 100000, 0, 190000}, {{1182000, 6500000}, 100000, 1, 170000}});
    const Output json = RunScript(again, 2, true);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    const QJsonObject summary = root["summary"].toObject();
    EXPECT_DOUBLE_EQ(summary["multiCoreScore"].toObject()["median"].toDouble(), 180000);
    EXPECT_DOUBLE_EQ(summary["efficiency"].toObject()["min"].toDouble(), 0.85);
    EXPECT_EQ(root["runs"].toArray()[1].toObject()["multiCoreScore"].toInt(), 170000);
}

// Without any parallel run, the summary leaves out the multi-core keys altogether instead of
// writing them empty.
TEST(RepeatedRuns, NoMultiCoreSummaryWithoutParallelRuns) {
    ScriptedRuns script({{{1182000, 6500000}, 100000}, {{1182000, 6500000}, 100000}});
    const Output json = RunScript(script, 2, true);
    const QJsonObject summary =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["summary"].toObject();
    EXPECT_FALSE(summary.contains("multiCoreScore"));
    EXPECT_FALSE(summary.contains("efficiency"));
}

// What the history keeps of each run: the terminal's JSON for it, after the
// run was reported, in a line the history's reader takes back.
TEST(RepeatedRuns, EachFinishedRunIsHandedOnForTheHistory) {
    // A single run reads no conditions, so its entry is not othersBusy; with two runs, the first
    // shared the machine and is flagged.
    for (const int runs : {1, 2}) {
        SCOPED_TRACE(runs);
        ScriptedRuns script({{{1182000, 6500000}, 100000}, {{1477000, 6712000}, 96000}});
        script.OwnTicks({1000, 1041, 2000, 2082});  // the first run shared the machine
        RepeatHooks hooks = script.Hooks();
        std::ostringstream out, prompt;
        std::vector<history::HistoryEntry> kept;
        // Replaces the default finished hook; by the time it is called, the run's result line is
        // already in out.
        hooks.finished = [&](const std::string& runJson) {
            EXPECT_NE(out.str().find("Dein Ergebnis: " + std::to_string(kept.empty() ? 100000 : 96000)),
                      std::string::npos);
            // Wraps the per-run JSON in a history line and parses it back, so what is handed on
            // must be readable as a history entry.
            const std::optional<history::HistoryEntry> entry =
                history::ParseHistoryLine(HistoryLine("2026-12-13T15:20:01+0100", "terminal", "CPU-Test", runJson));
            ASSERT_TRUE(entry) << runJson;
            kept.push_back(*entry);
        };
        ASSERT_EQ(RunRepeatedly({runs, false, "terminal", ','}, hooks, out, prompt), 0);
        ASSERT_EQ(kept.size(), std::size_t(runs));
        EXPECT_EQ(kept[0].score, 100000);
        EXPECT_EQ(kept[0].steps[1].name, "TAK8");
        EXPECT_EQ(kept[0].steps[1].units, 6500000);
        // The version comes from HistoryLine, since the run JSON carries none.
        EXPECT_EQ(kept[0].version, "3.3.1");
        EXPECT_EQ(kept[0].othersBusy, runs > 1);
        if (runs > 1) {
            EXPECT_EQ(kept[1].score, 96000);
        }
    }
}

}  // namespace
}  // namespace tempest
