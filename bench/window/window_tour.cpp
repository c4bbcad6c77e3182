// Runs the suites in the real window and reports each step's time together
// with what showing the drawing cost, as one JSON object per suite. With
// --shots FOLDER it takes screenshots of the display (ImageMagick's import):
// at the start, after the CPU-Test, during the first drawn sort, after the
// Systemtest and of the pages.
//
//   window_tour [--cpu] [--system] [--shots FOLDER] [--stay MS]

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "engine/cpu_suite.h"
#include "engine/step_time.h"
#include "engine/suite_context.h"
#include "engine/system_suite.h"
#include "shell/system_clock.h"
#include "shell/window/dialogs.h"
#include "shell/window/fonts.h"
#include "shell/window/main_window.h"
#include "sysinfo/clock_measurement.h"

using namespace tempest;

namespace {

// Answers every question yes and declines every offer. Messages and errors go to stderr, so the
// suites run without anyone clicking.
class AnswerYes final : public Dialogs {
public:
    bool AskYesNo(QWidget*, const std::string&, const std::string&) override { return true; }
    bool Offer(QWidget*, const std::string&, const std::string&) override { return false; }
    void Message(QWidget*, const std::string& text) override { std::cerr << text << "\n"; }
    void Error(QWidget*, const std::string& text) override { std::cerr << "Fehler: " << text << "\n"; }
};

void Shot(const std::filesystem::path& file) {
    // ImageMagick's import captures the whole root window. The single quotes keep paths with
    // spaces intact, and a failure is only logged.
    const std::string command = "import -window root '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) std::cerr << "screenshot failed: " << file << "\n";
}

// Keeps the Qt event loop running for ms milliseconds, in slices of at most 10 ms, so pending
// paints and page changes reach the display. With 0 it returns at once.
void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Set in main from the window before any suite runs, and read at every window start and every step
// end.
FramePresenter* gPresenter = nullptr;
long gFramesAtStart = 0;
std::chrono::steady_clock::duration gPresentingAtStart{};

// Notes the presenter's counts as a timed window starts, so that a step's
// figures hold only what was shown inside its window.
void TimedWindowStarts() {
    gFramesAtStart = gPresenter->FramesPresented();
    gPresentingAtStart = gPresenter->TimePresenting();
}

template <int step>
void CountedCpuWork(KernelArgs& args) {
    // Takes the baseline immediately before the real work, so counts from earlier waits and
    // drawing stay out of the step.
    TimedWindowStarts();
    CpuSteps()[step].work(args);
}

// The step number as a template argument turns each wrapper into a distinct plain function, which
// fits the table's function-pointer type without captures.
template <int step>
void CountedSystemWork(SystemSuite& run) {
    TimedWindowStarts();
    SystemSteps()[step].timed(run);
}

// The real steps, each telling the log when its timed work begins.
template <typename Table, typename Work>
Table Counted(Table steps, Work Table::value_type::*work, const std::array<Work, std::tuple_size_v<Table>>& counted) {
    // Only the `work` member of each entry is replaced, and the other fields are kept. The array's
    // size is tied to the table's size by its type.
    for (std::size_t n = 0; n < counted.size(); ++n) steps[n].*work = counted[n];
    return steps;
}

// Each step's time and the frames the presenter showed inside its timed window.
class StepLog final : public StepObserver {
public:
    explicit StepLog(const std::filesystem::path& shots) : shots_(shots) {}

    void StepTimed(const char* name, long double units, const Surface*) override {
        const long frames = gPresenter->FramesPresented();
        const auto presenting = gPresenter->TimePresenting();
        // units / kUnitsPerSecond gives seconds, and × 1e3 gives milliseconds. Frames and
        // presenting time are differences from the baseline of the step's window.
        steps_.push_back({name, double(units / kUnitsPerSecond) * 1e3, frames - gFramesAtStart,
                          std::chrono::duration<double, std::milli>(presenting - gPresentingAtStart).count()});
        // The next step is the first drawn sort; it starts after 2.1 s of waits.
        if (!shots_.empty() && std::string(name) == "LupinX") {
            // 2600 ms is the 2.1 s of waits plus 0.5 s, so the shot lands inside the sort. A
            // separate thread lets the suite keep running meanwhile.
            shotThread_ = std::thread([file = shots_ / "system-sort.png"] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2600));
                Shot(file);
            });
        }
    }

    void Print(const char* suite, const char* platform) {
        // Joining here ensures the shot has finished before printing. A std::thread destroyed
        // while still joinable would terminate the program.
        if (shotThread_.joinable()) shotThread_.join();
        std::printf("{\"suite\":\"%s\",\"host\":\"window\",\"platform\":\"%s\",\"steps\":[", suite, platform);
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const Step& s = steps_[i];
            std::printf("%s{\"name\":\"%s\",\"milliseconds\":%.3f,\"frames\":%ld,\"presentingMilliseconds\":%.3f}",
                        i ? "," : "", s.name.c_str(), s.ms, s.frames, s.presentingMs);
        }
        std::printf("]}\n");
        std::fflush(stdout);
        // Cleared so that the next suite's line holds only its own steps.
        steps_.clear();
    }

private:
    struct Step {
        std::string name;
        double ms;
        long frames;
        double presentingMs;
    };
    std::filesystem::path shots_;
    std::vector<Step> steps_;
    std::thread shotThread_;
};

}  // namespace

int main(int argc, char** argv) {
    bool cpu = false, system = false;
    std::filesystem::path shots;
    int stayMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cpu") cpu = true;
        if (arg == "--system") system = true;
        // --shots and --stay take the following argument and are ignored when they are last.
        // Unknown arguments are ignored.
        if (arg == "--shots" && i + 1 < argc) shots = argv[++i];
        if (arg == "--stay" && i + 1 < argc) stayMs = std::atoi(argv[++i]);
    }
    // Must be set before the QApplication is constructed for Qt to apply it.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication application(argc, argv);
    RegisterTahoma();

    // A records file of its own: the user's te3.ini stays as it is.
    char folder[] = "/tmp/window_tour.XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so `folder` then holds the created path.
    if (!mkdtemp(folder)) return 1;
    SystemClock clock;
    AnswerYes dialogs;
    StepLog log(shots);
    // The window keeps pointers to these tables. The lambda expands indices 0 … kCpuSteps − 1 into
    // CountedCpuWork<0>, CountedCpuWork<1> and so on.
    static const CpuStepTable cpuSteps = Counted(
        CpuSteps(), &CpuStep::work,
        []<int... i>(std::integer_sequence<int, i...>) {
            return std::array<void (*)(KernelArgs&), kCpuSteps>{&CountedCpuWork<i>...};
        }(std::make_integer_sequence<int, kCpuSteps>()));
    static const SystemStepTable systemSteps = Counted(
        SystemSteps(), &SystemStep::timed,
        []<int... i>(std::integer_sequence<int, i...>) {
            return std::array<SystemStep::Action, kSystemSteps>{&CountedSystemWork<i>...};
        }(std::make_integer_sequence<int, kSystemSteps>()));
    WindowSetup setup;
    setup.recordsFile = std::filesystem::path(folder) / "te3.ini";
    setup.historyFile = std::filesystem::path(folder) / "history.jsonl";
    setup.dataFolder = TEMPEST_DATA_FOLDER;
    setup.clock = &clock;
    setup.dialogs = &dialogs;
    setup.measureClockMHz = [] { return sysinfo::MeasureClockMHz(); };
    setup.observer = &log;
    setup.cpuSteps = &cpuSteps;
    setup.systemSteps = &systemSteps;
    TForm1 window(std::move(setup));
    // Assigned before any step can run, since every wrapper dereferences it.
    gPresenter = &window.Presenter();
    window.show();
    while (!window.StartUpDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Lets the start-up drawing settle before the first shot or suite.
    Settle(300);
    const QByteArray platform = QGuiApplication::platformName().toUtf8();
    if (!shots.empty()) {
        std::filesystem::create_directories(shots);
        Shot(shots / "start.png");
    }
    if (cpu) {
        window.AOLButton2Click();
        Settle(300);
        // Printed after the suite's click and a settle, as one JSON line.
        log.Print("CPU-Test", platform.constData());
        if (!shots.empty()) Shot(shots / "cpu-table.png");
    }
    if (system) {
        window.AOLButton8Click();
        Settle(300);
        log.Print("Systemtest", platform.constData());
        if (!shots.empty()) Shot(shots / "system-wavetak.png");
    }
    if (!shots.empty()) {
        window.AOLButton1Click();
        Settle(300);
        Shot(shots / "profile.png");
        window.AOLButton3Click();
        Settle(300);
        Shot(shots / "sync.png");
        window.AOLButton5Click();
        Settle(1500);
        Shot(shots / "system-info.png");
        window.AOLButton4Click();
        Settle(300);
        Shot(shots / "about.png");
        // This page has no button here and is shown directly.
        window.ShowPage(Page::fite);
        Settle(300);
        Shot(shots / "fite.png");
    }
    // --stay keeps the window open afterwards. Without it the value is 0 and this returns at once.
    Settle(stayMs);
    // Removes the private records and history, leaving the user's files untouched.
    std::filesystem::remove_all(folder);
    return 0;
}
