#pragma once

#include <filesystem>

namespace tempest {

struct BenchmarkData;
class Clock;
class Pump;
class Surface;
class TestView;

// Told about each step right after its timed window, before anything else
// changes; optional.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    // `drawing` is the surface the step drew on, or null.
    virtual void StepTimed(const char* name, long double units, const Surface* drawing) = 0;
};

// Everything a suite run works with, owned by the host for the program's lifetime.
struct SuiteContext {
    TestView& view;
    BenchmarkData& data;
    Clock& clock;
    Pump& pump;
    std::filesystem::path recordsFile;  // te3.ini
    StepObserver* observer = nullptr;
};

// The surface a step draws on.
enum class Drawing { none, paintBox1, paintBox2 };
const Surface* DrawnSurface(TestView& view, Drawing drawing);

// Asks the question both suites start with; true only for Yes.
bool ConfirmTestStart(TestView& view);

// "Dein Ergebnis: <score> teps" into Label21.
void ShowResult(TestView& view, int score);

}  // namespace tempest
