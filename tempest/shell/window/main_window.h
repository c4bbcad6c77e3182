#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "engine/benchmark_data.h"
#include "engine/cpu_suite.h"
#include "engine/suite_context.h"
#include "engine/system_suite.h"
#include "engine/test_view.h"
#include "net/http_client.h"
#include "shell/window/error_reporter.h"
#include "shell/window/frame_presenter.h"
#include "shell/window/window_controls.h"
#include "shell/window/window_pump.h"
#include "sysinfo/cpu_usage_sampler.h"
#include "sysinfo/live_meters.h"
#include "sysinfo/system_info_page.h"

class QLabel;

namespace tempest {

class AboutPage;
class Clock;
class Dialogs;
class LoopsPage;
class MatixPage;
class PagePanel;
class PrimePage;
class ProfileForm;
class SyncPanel;
class TForm2;
class ResultsPage;
class SortsPage;
class FitePage;
class LiveMeterControls;
class SystemInfoPage;
class TriPasPage;
class WaveTakPage;
class TAOLButton;
class TLEDDisplay;
class TLEDMeter;

// What the window is given; tests replace the clocks, the boxes and the kernels.
struct WindowSetup {
    std::filesystem::path recordsFile;  // te3.ini
    std::filesystem::path historyFile;  // history.jsonl, each finished run is appended; none when empty
    std::filesystem::path latestReportFile;  // written and opened by "Letzter Bericht"
    std::filesystem::path dataFolder;   // the HTML pages and, below "pictures", our pictures
    std::filesystem::path rankingFolder;  // the synchronisation's downloads
    Clock* clock = nullptr;             // the suites' time
    Dialogs* dialogs = nullptr;
    std::function<double()> measureClockMHz;  // about half a second
    const CpuStepTable* cpuSteps = &CpuSteps();
    const SystemStepTable* systemSteps = &SystemSteps();
    std::optional<sysinfo::CpuUsageSources> loadSources;  // the live ones when empty
    std::optional<sysinfo::SystemInfoPageSources> pageSources;      // the live ones when empty
    std::function<std::int64_t(sysinfo::MemoryKind)> memoryMB;      // the live figures when empty
    StepObserver* observer = nullptr;                     // told each step's time
    net::HttpClientOptions httpOptions;                   // the synchronisation's time-outs
};

// TForm1, the main window: the logo, the live meters, six buttons, the status
// and record labels and the page area. It is the suites' view of the world and
// owns their data, the two suites and their context for its whole life.
class TForm1 final : public QWidget, public TestView {
public:
    explicit TForm1(WindowSetup setup);
    ~TForm1() override;

    // TestView
    Label& Label3() override { return *label3_; }
    Label& Label9() override { return *label9_; }
    Label& Label13() override { return *label13_; }
    Label& Label21() override { return *label21_; }
    Label& PageLabel(int number) override;
    ListBox& TestListBox(int number) override;
    LedMeter& LEDMeter2() override { return *meter2_; }
    LedMeter& LEDMeter3() override { return *meter3_; }
    LedMeter& LEDMeter4() override { return *meter4_; }
    Gauge& Gauge1() override { return *gauge1_; }
    Timer& Timer2() override { return timer2_; }
    Timer& Timer3() override { return timer3_; }
    ProgressBar& ProgressBar1() override { return *progressBar1_; }
    ProgressBar& ProgressBar2() override { return *progressBar2_; }
    ResultsTable& StringGrid1() override;
    Surface& PaintBox1() override;
    Surface& PaintBox2() override;
    void Repaint(Surface& surface) override;
    void ShowPage(Page page) override;
    void EnterBusyState() override;
    void LeaveBusyState() override;
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    char DecimalSeparator() const override { return decimalSeparator_; }

    // Button handlers.
    void AOLButton2Click();  // CPU-Test
    void AOLButton8Click();  // Systemtest
    void AOLButton4Click();  // About
    void AOLButton5Click();  // System-Info
    void AOLButton1Click();  // Registrierung
    void AOLButton3Click();  // Upload
    void Image1Click();
    void Label12Click();  // the processor family's pages
    void LatestReportClick();  // About's "Letzter Bericht"
    void Timer1Timer();

    // Start-up, run once from the first paint of the window.
    void RunStartUp();
    bool StartUpDone() const { return startUpDone_; }
    bool Busy() const { return busy_; }
    // Whether the user closed the window during a run that has not yet unwound.
    bool RunAbandonedByClose() const { return abandon_; }

    // For inspection and tests.
    PagePanel* ShownPage() const;
    PagePanel& PagePanelOf(Page page) const;
    AboutPage& About() const { return *about_; }
    SystemInfoPage& SysInfo() const { return *sysinfo_; }
    ProfileForm& Profile() const { return *profileForm_; }
    SyncPanel& Sync() const { return *syncPanel_; }
    TForm2& Form2() const { return *form2_; }
    TAOLButton& Button(int number) const;  // 1 to 5 and 8
    QLabel& Image1() const { return *image1_; }
    TLEDDisplay& LEDDisplay1() const { return *ledDisplay1_; }
    TLEDMeter& LEDMeter1() const { return *ledMeter1_; }
    StepBar& StepBar1() const { return *progressBar1_; }
    StepBar& StepBar2() const { return *progressBar2_; }
    WindowLabel& RecordLabel(int number) const;  // 9, 10, 13, 21 or 3
    FramePresenter& Presenter() { return presenter_; }
    const CpuSuite& Cpu() const { return *cpuTest_; }
    const SystemSuite& System() const { return *systemTest_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLogoAndMeters();
    void BuildButtons();
    void BuildStatusAndRecords();
    void BuildPages();
    void BuildRankingParts();
    void EndRun();
    void EndAfterClose();
    void ShowRecords();
    void CheckRecordPair();
    void ResetStatus(const char* status);
    template <typename Run>
    void RunSuite(Run&& run);
    template <typename Suite>
    void RunAndKeep(Suite& suite, const char* name, const char* recordKey, std::optional<int> processor);

    WindowSetup setup_;
    FramePresenter presenter_;
    ErrorReporter errors_;
    WindowPump pump_;
    char decimalSeparator_;

    QLabel* image1_ = nullptr;
    TLEDMeter* ledMeter1_ = nullptr;
    TLEDDisplay* ledDisplay1_ = nullptr;
    std::array<TAOLButton*, 6> buttons_{};
    WindowLabel* label3_ = nullptr;
    WindowLabel* label9_ = nullptr;
    WindowLabel* label10_ = nullptr;
    WindowLabel* label13_ = nullptr;
    WindowLabel* label21_ = nullptr;
    StepBar* progressBar1_ = nullptr;
    StepBar* progressBar2_ = nullptr;
    QWidget* pageArea_ = nullptr;
    std::array<PagePanel*, 12> pages_{};
    AboutPage* about_ = nullptr;
    SystemInfoPage* sysinfo_ = nullptr;
    ResultsPage* results_ = nullptr;
    LoopsPage* loops_ = nullptr;
    SortsPage* sorts_ = nullptr;
    FitePage* fite_ = nullptr;
    TriPasPage* tripas_ = nullptr;
    PrimePage* prime_ = nullptr;
    MatixPage* matix_ = nullptr;
    WaveTakPage* wavetak_ = nullptr;
    ProfileForm* profileForm_ = nullptr;
    SyncPanel* syncPanel_ = nullptr;
    TForm2* form2_ = nullptr;
    std::unique_ptr<MeterControl> meter2_, meter3_, meter4_;
    std::unique_ptr<GaugeControl> gauge1_;

    QTimer timer1_;
    WindowTimer timer2_;
    WindowTimer timer3_;
    sysinfo::CpuUsageSampler sampler_;
    sysinfo::SystemInfoPageSources pageSources_;
    sysinfo::LiveMeters meters_;
    std::unique_ptr<LiveMeterControls> meterControls_;

    BenchmarkData data_;
    std::optional<SuiteContext> context_;
    std::optional<CpuSuite> cpuTest_;
    std::optional<SystemSuite> systemTest_;

    bool startUpScheduled_ = false;
    bool startUpDone_ = false;
    bool busy_ = false;
    bool logoEnabled_ = true;
    bool abandon_ = false;
};

}  // namespace tempest
