#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "engine/clock.h"
#include "engine/cpu_suite.h"
#include "engine/system_suite.h"
#include "shell/window/dialogs.h"
#include "shell/window/main_window.h"
#include "shell/window/open_link.h"
#include "support/file_contents.h"

namespace tempest::testing {

// Answers questions from a script (Yes when it runs out) and records every box.
class ScriptedDialogs final : public Dialogs {
public:
    bool AskYesNo(QWidget*, const std::string& caption, const std::string& text) override {
        questions.push_back(caption + "|" + text);
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool Offer(QWidget* parent, const std::string& caption, const std::string& text) override {
        return AskYesNo(parent, caption, text);
    }
    void Message(QWidget* parent, const std::string& text) override {
        messages.push_back(text);
        if (real) real->Message(parent, text);
    }
    void Error(QWidget*, const std::string& text) override {
        errors.push_back(text);
        if (whileShowingError) whileShowingError();
    }

    std::deque<bool> answers;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    Dialogs* real = nullptr;  // shows plain messages for real when set
    std::function<void()> whileShowingError;  // what the user does while the error box is open
};

// Every time-of-day reading is one second later, every tick-count reading
// 50 ms later: each step takes exactly one second and the waits pass quickly.
class FastClock final : public Clock {
public:
    double TimeOfDay() override { return (readings++ + 1) / 86400.0; }
    std::uint32_t TickCount() override { return ticks += tickMs; }
    int readings = 0;
    std::uint32_t ticks = 0;
    std::uint32_t tickMs = 50;  // 1 lets each Delay(1) of the CPU-Test pump once, as the real clock does
};

// What a tiny kernel does besides its work; set by a test, cleared by the fixture.
inline std::function<void(int step)>& DuringKernel() {
    static std::function<void(int)> hook;
    return hook;
}

template <int step>
void TinyCpuKernel(KernelArgs& k) {
    k.bar.StepIt();
    k.paintBox1.SetPixel(step, step, kBlack);
    if (DuringKernel()) DuringKernel()(step);
}

template <int step>
void TinySystemKernel(SystemSuite& run) {
    run.Context().view.ProgressBar1().StepIt();
    if (DuringKernel()) DuringKernel()(step);
}

// The real step tables with tiny kernels in place of the real ones.
inline const CpuStepTable& TinyCpuSteps() {
    static const CpuStepTable table = [] {
        CpuStepTable steps = CpuSteps();
        const auto kernels = []<int... i>(std::integer_sequence<int, i...>) {
            return std::array<void (*)(KernelArgs&), kCpuSteps>{&TinyCpuKernel<i>...};
        }(std::make_integer_sequence<int, kCpuSteps>());
        for (int i = 0; i < kCpuSteps; ++i) steps[std::size_t(i)].work = kernels[std::size_t(i)];
        return steps;
    }();
    return table;
}

inline const SystemStepTable& TinySystemSteps() {
    static const SystemStepTable table = [] {
        SystemStepTable steps = SystemSteps();
        const auto kernels = []<int... i>(std::integer_sequence<int, i...>) {
            return std::array<SystemStep::Action, kSystemSteps>{&TinySystemKernel<i>...};
        }(std::make_integer_sequence<int, kSystemSteps>());
        for (int i = 0; i < kSystemSteps; ++i) steps[std::size_t(i)].timed = kernels[std::size_t(i)];
        return steps;
    }();
    return table;
}

// Returns once every event posted before the call has been handled: a queued
// call made now runs after them. False when that takes five seconds.
inline bool PostedEventsHandled() {
    bool handled = false;
    QMetaObject::invokeMethod(qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&handled] { return handled; }, 5000);
}

// Returns once every timer already due has fired: timers fire in the order
// they fall due, and one started now falls due after them.
inline bool DueTimersFired() {
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    bool fired = false;
    QObject::connect(&marker, &QTimer::timeout, [&fired] { fired = true; });
    marker.start(1);
    return QTest::qWaitFor([&fired] { return fired; }, 5000);
}

inline std::string ReadFile(const std::filesystem::path& file) { return ReadFileBytes(file); }
inline void WriteFile(const std::filesystem::path& file, const std::string& text) { WriteFileBytes(file, text); }

// A window over a fresh folder of its own, with scripted boxes, the fast
// clock, tiny kernels and recorded links.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        SetOpenLinkHandler([this](const QString& address) { links_.push_back(address.toStdString()); });
    }
    void TearDown() override {
        DuringKernel() = nullptr;
        SetOpenLinkHandler(nullptr);
        window_.reset();
    }

    std::filesystem::path Folder() const { return folder_.path().toStdString(); }
    std::filesystem::path RecordsFile() const { return Folder() / "te3.ini"; }
    std::filesystem::path HistoryFile() const { return Folder() / "history.jsonl"; }
    // Apart from te3.ini's folder, as when installed.
    std::filesystem::path RankingFolder() const { return Folder() / "cache"; }

    // Creates and shows the window and waits for its start-up.
    TForm1& Open() {
        WindowSetup setup;
        setup.recordsFile = RecordsFile();
        setup.historyFile = HistoryFile();
        setup.latestReportFile = Folder() / "letzter-bericht.html";
        setup.dataFolder = Folder();
        setup.rankingFolder = RankingFolder();
        std::filesystem::create_directories(RankingFolder());
        setup.clock = &clock_;
        setup.dialogs = &dialogs_;
        setup.measureClockMHz = [this] {
            ++clockMeasurements_;
            return 1234.5;
        };
        setup.cpuSteps = &TinyCpuSteps();
        setup.systemSteps = &TinySystemSteps();
        if (customise_) customise_(setup);
        window_ = std::make_unique<TForm1>(std::move(setup));
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return window_->StartUpDone(); }, 5000));
        return *window_;
    }

    std::string Text(int label) const { return window_->RecordLabel(label).text().toStdString(); }

    QTemporaryDir folder_;
    ScriptedDialogs dialogs_;
    FastClock clock_;
    std::function<void(WindowSetup&)> customise_;  // applied last, before the window is made
    std::unique_ptr<TForm1> window_;
    std::vector<std::string> links_;
    int clockMeasurements_ = 0;
};

}  // namespace tempest::testing
