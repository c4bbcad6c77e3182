#pragma once

#include <filesystem>

namespace tempest {

struct BenchmarkData;
class Clock;
class Pump;
class TestView;

// Everything a suite run works with, owned by the host for the program's lifetime.
struct SuiteContext {
    TestView& view;
    BenchmarkData& data;
    Clock& clock;
    Pump& pump;
    std::filesystem::path recordsFile;  // te3.ini
};

// Asks the question both suites start with; true only for Yes.
bool ConfirmTestStart(TestView& view);

// "Dein Ergebnis: <score> teps" into Label21.
void ShowResult(TestView& view, int score);

}  // namespace tempest
