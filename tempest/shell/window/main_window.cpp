/*
 * Builds the main window at fixed positions: the logo and meters, the button column, the status
 * and record labels, and the pages, followed by the suite context and both suites. Button, timer,
 * link and logo handlers all run through the error reporter, so no exception crosses Qt's event
 * dispatch. During a run busy_ is set and the buttons and logo are off. The run ends through
 * EndRun, which either brings the buttons back or, if the window was closed meanwhile (abandon_),
 * stops the timers and quits. Start-up work is deferred until after the first paint.
 */
#include "shell/window/main_window.h"

#include <chrono>
#include <cmath>
#include <iostream>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QScreen>

#include "engine/clock.h"
#include "ranking/ranking_addresses.h"
#include "ranking/synchronisation.h"
#include "records/records.h"
#include "shell/ranking_ui/password_dialog.h"
#include "shell/ranking_ui/profile_form.h"
#include "shell/ranking_ui/sync_panel.h"
#include "shell/history_commands.h"
#include "shell/run_history.h"
#include "shell/run_report.h"
#include "shell/pinning/processor_sampling.h"
#include "shell/pinning/thread_affinity.h"
#include "shell/version.h"
#include "shell/window/decimal_separator.h"
#include "shell/window/dialogs.h"
#include "shell/window/fonts.h"
#include "shell/window/line_list.h"
#include "shell/window/open_link.h"
#include "shell/window/pages/about_page.h"
#include "shell/window/pages/drawing_pages.h"
#include "shell/window/pages/fite_page.h"
#include "shell/window/pages/matix_page.h"
#include "shell/window/pages/prime_page.h"
#include "shell/window/pages/profile_page.h"
#include "shell/window/pages/results_page.h"
#include "shell/window/pages/sync_page.h"
#include "shell/window/pages/system_info_page.h"
#include "shell/window/pages/tripas_page.h"
#include "shell/window/pages/wavetak_page.h"
#include "shell/window/qt_colour.h"
#include "shell/window/results_grid.h"
#include "shell/window/system_info_controls.h"
#include "shell/window/surface_view.h"
#include "shell/window/window_records.h"
#include "widgets/aol_button.h"
#include "widgets/gauge.h"
#include "widgets/led_display.h"
#include "widgets/led_meter.h"

namespace tempest {

namespace {

// The fixed client area: the 483-pixel-wide logo and page area on the left, and a 140-pixel column
// from x 489 on the right, ending at 629 of 633.
constexpr QSize kClientSize(633, 399);
constexpr QRect kLogo(0, 0, 483, 89);
constexpr QRect kPageArea(0, 89, 483, 310);
constexpr int kColumnLeft = 489;
constexpr int kColumnWidth = 140;
// The load meter's cells have a whole width each, so a meter as wide as the
// column would end in a strip of background: it is as wide as its cells,
// their outlines and its bevel.
constexpr int kLoadLeds = 20;
// With the 140-pixel column, (140 − 3) / 20 = 6 pixels per cell by integer division, so the meter
// is 6 × 20 + 3 = 123 pixels wide.
constexpr int kLoadMeterWidth = (kColumnWidth - 3) / kLoadLeds * kLoadLeds + 3;
constexpr QPoint kRankingFormPlace(20, 4);
// "Letzter Bericht" shows the spread of this many recent runs of one suite.
constexpr std::size_t kLatestReportRuns = 10;

// The enumerator's value is used directly as its slot in pages_.
std::size_t PageIndex(Page page) { return std::size_t(page); }

// The buttons' Tahoma, narrowed where a caption would run into the bevel:
// two pixels of it on each side, a pixel of space and the pressed caption's
// shift of two.
QFont CaptionFont(const QString& caption, int buttonWidth) {
    // For the 80-pixel buttons a caption may take 80 − 6 − 2 = 72 pixels; for the 58-pixel
    // Systemtest button it may take 50.
    return NarrowedToFit(TahomaPx(11), caption, buttonWidth - 2 * (2 + 1) - 2);
}

}  // namespace

// The Linux readers are used when setup leaves loadSources, pageSources or memoryMB unset. The
// pump gets a predicate that reads abandon_ each time it is asked, so it sees a close made during
// a run. timer2_ and timer3_ report their failures through errors_.
TForm1::TForm1(WindowSetup setup)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      setup_(std::move(setup)),
      errors_(*setup_.dialogs, this),
      pump_(presenter_, [this] { return abandon_; }),
      decimalSeparator_(DecimalSeparatorOf(QLocale::system())),
      timer2_(100, errors_),
      timer3_(100, errors_),
      sampler_(setup_.loadSources ? *setup_.loadSources : sysinfo::LinuxCpuUsageSources()),
      pageSources_(setup_.pageSources ? *setup_.pageSources : sysinfo::LinuxSystemInfoPageSources()),
      meters_(sampler_, setup_.memoryMB ? setup_.memoryMB : sysinfo::PhysicalMemoryMB) {
    setObjectName("TForm1");
    setWindowTitle("Tempest III");
    setFixedSize(kClientSize);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(kWindowBackground));
    colours.setColor(QPalette::WindowText, ToQColor(kWhite));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(TahomaPx(11));
    // Centred in the primary screen's available area. Without a screen the window keeps Qt's
    // placement, and the presenter keeps its default interval.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
        // The frame interval follows the refresh rate: at 60 Hz it is llround(1e6 / 60) = 16667
        // µs. A reported rate of 1 or less is treated as 60.
        presenter_.SetFrameInterval(std::chrono::microseconds(
            std::llround(1e6 / (screen->refreshRate() > 1 ? screen->refreshRate() : 60.0))));
    }

    // The order matters: BuildPages dereferences ledMeter1_ from BuildLogoAndMeters when it builds
    // the live meter controls.
    BuildLogoAndMeters();
    BuildButtons();
    BuildStatusAndRecords();
    BuildPages();

    timer1_.setInterval(400);
    // Every 400 ms the load meters tick. A throw during the tick is shown in the error box rather
    // than leaving the timer's slot.
    connect(&timer1_, &QTimer::timeout, this, [this] { errors_.Guarded([this] { Timer1Timer(); }); });
    timer1_.start();

    // Made only after every control is built; cpuTest_ and systemTest_ share this one context.
    context_.emplace(SuiteContext{*this, data_, *setup_.clock, pump_, setup_.recordsFile, setup_.observer});
    cpuTest_.emplace(*context_, *setup_.cpuSteps);
    systemTest_.emplace(*context_, *setup_.systemSteps);
}

TForm1::~TForm1() {
    // The timers are switched off first, so no tick runs while the members are being destroyed.
    timer1_.stop();
    timer2_.SetEnabled(false);
    timer3_.SetEnabled(false);
}

void TForm1::BuildLogoAndMeters() {
    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setGeometry(kLogo);
    // Loaded from the data folder's pictures subfolder; if the file is missing, the pixmap is null
    // and the label shows no picture.
    image1_->setPixmap(QPixmap(QString::fromStdString((setup_.dataFolder / "pictures" / "logo.png").string())));
    image1_->setCursor(Qt::PointingHandCursor);
    // The label has no click signal of its own, so eventFilter turns a mouse release on it into
    // Image1Click.
    image1_->installEventFilter(this);
    new WindowLabel(this, "Label4", 392, 68, QString("Version ") + kVersionText, TahomaPx(11));

    new WindowLabel(this, "Label1", kColumnLeft, 4, "Auslastung", TahomaPx(11));
    ledMeter1_ = new TLEDMeter(this);
    ledMeter1_->setObjectName("LEDMeter1");
    ledMeter1_->setGeometry(kColumnLeft, 19, kLoadMeterWidth, 14);
    ledMeter1_->SetNumDigits(kLoadLeds);
    ledMeter1_->SetStartColor2(75);
    ledMeter1_->SetStartColor3(90);
    new WindowLabel(this, "Label2", kColumnLeft, 38, "Taktfrequenz", TahomaPx(11));
    ledDisplay1_ = new TLEDDisplay(this);
    ledDisplay1_->setObjectName("LEDDisplay1");
    ledDisplay1_->setGeometry(kColumnLeft, 53, kColumnWidth, 30);
    ledDisplay1_->SetNumDigits(7);
    ledDisplay1_->SetFractionDigits(1);
    ledDisplay1_->SetLeadingZeros(false);
    // Digits smaller than their cells leave room for the comma and the bevel.
    ledDisplay1_->SetDigitHeight(22);
    ledDisplay1_->SetDigitWidth(12);
    ledDisplay1_->SetDigitLineWidth(2);
}

void TForm1::BuildButtons() {
    struct ButtonPlace {
        // Gives the button its object name AOLButtonN; Button(number) finds it by that name, not
        // by its slot.
        int number;
        const char* caption;
        QRect geometry;
        void (TForm1::*handler)();
    };
    const ButtonPlace places[] = {
        {5, "System-Info", {kColumnLeft, 92, 80, 23}, &TForm1::AOLButton5Click},
        {1, "Registrierung", {kColumnLeft, 117, 80, 23}, &TForm1::AOLButton1Click},
        {4, "About", {kColumnLeft, 142, 80, 23}, &TForm1::AOLButton4Click},
        {3, "Upload", {kColumnLeft, 167, 80, 23}, &TForm1::AOLButton3Click},
        {2, "CPU-Test", {kColumnLeft, 192, 80, 23}, &TForm1::AOLButton2Click},
        {8, "Systemtest", {kColumnLeft + 82, 167, 58, 48}, &TForm1::AOLButton8Click},
    };
    std::size_t slot = 0;
    // buttons_ is filled in table order, so slot 0 holds AOLButton5 and the Systemtest button is
    // last.
    for (const ButtonPlace& place : places) {
        auto* button = new TAOLButton(this);
        button->setObjectName(QString("AOLButton%1").arg(place.number));
        button->setGeometry(place.geometry);
        button->setFont(CaptionFont(place.caption, place.geometry.width()));
        button->SetCaption(place.caption);
        button->SetColor(ToQColor(kButtonColour));
        button->SetRaiseColor(ToQColor(kButtonRaiseColour));
        const auto handler = place.handler;
        // The member pointer is copied into the lambda, and each click runs its handler under the
        // error reporter.
        connect(button, &TAOLButton::OnClick, this, [this, handler] { errors_.Guarded([this, handler] { (this->*handler)(); }); });
        buttons_[slot++] = button;
    }
}

void TForm1::BuildStatusAndRecords() {
    label3_ = new WindowLabel(this, "Label3", kColumnLeft, 224, "", TahomaPx(11));
    progressBar1_ = new StepBar(this, "ProgressBar1", presenter_, 1000);
    progressBar1_->setGeometry(kColumnLeft, 241, kColumnWidth, 12);
    progressBar2_ = new StepBar(this, "ProgressBar2", presenter_, 12);
    progressBar2_->setGeometry(kColumnLeft, 256, kColumnWidth, 12);
    label10_ = new WindowLabel(this, "Label10", kColumnLeft, 284, "Weltrekord:", TahomaPx(11));
    label9_ = new WindowLabel(this, "Label9", kColumnLeft, 302, "Dein Rekord:", TahomaPx(11));
    label21_ = new WindowLabel(this, "Label21", kColumnLeft, 326, "", TahomaPx(11, true));
    label13_ = new WindowLabel(this, "Label13", kColumnLeft, 350, "CPU-Test:", TahomaPx(11));
    // Today's scores have six digits or more; they stay whole in the column.
    for (WindowLabel* label : {label3_, label10_, label9_, label21_, label13_})
        label->KeepLeftOf(kColumnLeft + kColumnWidth);
}

void TForm1::BuildPages() {
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName("PageArea");
    pageArea_->setGeometry(kPageArea);
    const std::filesystem::path pictures = setup_.dataFolder / "pictures";
    about_ = new AboutPage(pageArea_);
    about_->ShowRecordsFile(setup_.recordsFile);
    about_->SetOnLatestReport([this] { errors_.Guarded([this] { LatestReportClick(); }); });
    results_ = new ResultsPage(pageArea_);
    loops_ = new LoopsPage(pageArea_, presenter_);
    sorts_ = new SortsPage(pageArea_, presenter_);
    fite_ = new FitePage(pageArea_, pictures);
    tripas_ = new TriPasPage(pageArea_, pictures);
    prime_ = new PrimePage(pageArea_, pictures, presenter_);
    matix_ = new MatixPage(pageArea_, presenter_);
    wavetak_ = new WaveTakPage(pageArea_);
    sysinfo_ = new SystemInfoPage(pageArea_);
    sysinfo_->SetOnLinkClick([this] { errors_.Guarded([this] { Label12Click(); }); });
    // ShowPage, ShownPage and RunStartUp call through every entry of pages_, so each slot must
    // receive a panel here.
    pages_[PageIndex(Page::sysi)] = sysinfo_;
    pages_[PageIndex(Page::reg)] = new ProfilePage(pageArea_);
    pages_[PageIndex(Page::about)] = about_;
    pages_[PageIndex(Page::sync)] = new SyncPage(pageArea_);
    pages_[PageIndex(Page::cpumain)] = results_;
    pages_[PageIndex(Page::cpupb)] = loops_;
    pages_[PageIndex(Page::systak)] = wavetak_;
    pages_[PageIndex(Page::matix)] = matix_;
    pages_[PageIndex(Page::prime)] = prime_;
    pages_[PageIndex(Page::fite)] = fite_;
    pages_[PageIndex(Page::tripas)] = tripas_;
    pages_[PageIndex(Page::syspb)] = sorts_;

    meter2_ = std::make_unique<MeterControl>(wavetak_->LEDMeter2(), presenter_);
    meter3_ = std::make_unique<MeterControl>(wavetak_->LEDMeter3(), presenter_);
    meter4_ = std::make_unique<MeterControl>(wavetak_->LEDMeter4(), presenter_);
    gauge1_ = std::make_unique<GaugeControl>(wavetak_->Gauge1(), presenter_);
    // Dereferences ledMeter1_ and sysinfo_, so it needs both to exist already.
    meterControls_ = std::make_unique<LiveMeterControls>(*ledMeter1_, *sysinfo_, errors_);
    BuildRankingParts();
}

// The profile form, the synchronisation and the password dialog live as long
// as the window; the synchronisation reads the te3.ini in use when it starts
// and puts its downloads into the ranking folder.
void TForm1::BuildRankingParts() {
    // The profile form's messages go to a plain box and its failures to the error box, which shows
    // one error at a time.
    profileForm_ = new ProfileForm(
        pages_[PageIndex(Page::reg)], ProfileFile(setup_.recordsFile),
        [this](const std::string& text) { setup_.dialogs->Message(this, text); },
        [this](const std::string& text) { errors_.Show(text); });
    profileForm_->move(kRankingFormPlace);
    // The lambda reads form2_ when it is called, by which time the assignment has completed; the
    // box is parented to the password dialog.
    form2_ = new TForm2(this, [this](const std::string& text) { setup_.dialogs->Message(form2_, text); });

    SyncWindow window;
    window.setStatus = [this](const std::string& text) { label3_->SetText(text); };
    window.enterBusyState = [this] { EnterBusyState(); };
    // Leaving the busy state goes through EndRun, so a window closed during a synchronisation also
    // ends by quitting.
    window.leaveBusyState = [this] { EndRun(); };
    window.showWorldRecord = [this](const std::string& text) { label10_->SetText(text); };
    window.askPassword = [this] { return form2_->Ask(); };
    // The box has no owner window, like the question it stands for.
    window.offerUpdate = [this](const std::string& text) { return setup_.dialogs->Offer(nullptr, "Update", text); };
    window.openLink = [](const std::string& address) { OpenLink(QString::fromStdString(address)); };
    // Synchronisation failures arrive as exception pointers and are shown with the same texts as
    // the window's own errors.
    window.showError = [this](std::exception_ptr error) { errors_.Show(ExceptionText(error)); };
    window.setup = [this] {
        ProfileFile records(setup_.recordsFile);
        RankingAddresses addresses = LoadRankingAddresses(records);
        return SynchronisationSetup{std::move(records), setup_.rankingFolder, std::move(addresses), kVersionNumber};
    };
    syncPanel_ = new SyncPanel(pages_[PageIndex(Page::sync)], std::move(window), setup_.httpOptions);
    syncPanel_->move(kRankingFormPlace);
}

// Any number other than 30, 31, 33, 38 and 43 gives Label45 on the sorts page.
Label& TForm1::PageLabel(int number) {
    switch (number) {
        case 30: return tripas_->Label30();
        case 31: return tripas_->Label31();
        case 33: return tripas_->Label33();
        case 38: return fite_->Label38();
        case 43: return prime_->Label43();
        default: return sorts_->Label45();
    }
}

// Lists 16 and 17 are on the prime page; every other number goes to the Matix page's lookup.
ListBox& TForm1::TestListBox(int number) {
    if (number == 16) return prime_->ListBox16();
    if (number == 17) return prime_->ListBox17();
    return matix_->ListBox(number);
}

ResultsTable& TForm1::StringGrid1() { return results_->StringGrid1(); }
Surface& TForm1::PaintBox1() { return loops_->PaintBox1().Drawing(); }
Surface& TForm1::PaintBox2() { return sorts_->PaintBox2().Drawing(); }

void TForm1::Repaint(Surface& surface) {
    surface.Clear();
    // Compared by address: any surface other than PaintBox1's is taken to be PaintBox2's.
    SurfaceView& view = &surface == &PaintBox1() ? loops_->PaintBox1() : sorts_->PaintBox2();
    presenter_.Changed(&view);
}

void TForm1::ShowPage(Page page) {
    // All other pages are hidden first, so only one panel is visible at a time.
    for (PagePanel* panel : pages_) {
        if (panel != pages_[PageIndex(page)]) panel->hide();
    }
    PagePanel* shown = pages_[PageIndex(page)];
    // Resized on each show so that it fills the 483 × 310 page area.
    shown->setGeometry(pageArea_->rect());
    shown->show();
}

// isVisibleTo(pageArea_) ignores whether the window itself is shown, so this also answers while
// the window is hidden. Before any page is shown (RunStartUp hides them all), it returns nullptr.
PagePanel* TForm1::ShownPage() const {
    for (PagePanel* panel : pages_) {
        if (panel->isVisibleTo(pageArea_)) return panel;
    }
    return nullptr;
}

PagePanel& TForm1::PagePanelOf(Page page) const { return *pages_[PageIndex(page)]; }

// Looks the button up by its object name; an unknown number gives slot 0, AOLButton5.
TAOLButton& TForm1::Button(int number) const {
    for (TAOLButton* button : buttons_) {
        if (button->objectName() == QString("AOLButton%1").arg(number)) return *button;
    }
    return *buttons_[0];
}

// Any other number gives label3_, the status line.
WindowLabel& TForm1::RecordLabel(int number) const {
    switch (number) {
        case 9: return *label9_;
        case 10: return *label10_;
        case 13: return *label13_;
        case 21: return *label21_;
        default: return *label3_;
    }
}

void TForm1::EnterBusyState() {
    busy_ = true;
    for (TAOLButton* button : buttons_) button->SetEnabled(false);
    // The logo has no enabled state of its own; Image1Click checks this flag.
    logoEnabled_ = false;
    progressBar1_->SetPosition(0);
    label21_->SetText("");
}

// Clicks made during the run are still queued: they are delivered once while
// the buttons are off, so they are dropped rather than replayed.
void TForm1::LeaveBusyState() {
    pump_.ProcessMessages();
    for (TAOLButton* button : buttons_) button->SetEnabled(true);
    logoEnabled_ = true;
    busy_ = false;
}

bool TForm1::AskYesNo(const std::string& caption, const std::string& text) {
    return setup_.dialogs->AskYesNo(this, caption, text);
}

// The suites raise what goes wrong; the box comes first, then the buttons come
// back. A run the user abandoned by closing the window ends without a box.
template <typename Run>
void TForm1::RunSuite(Run&& run) {
    // The suites run on this thread; it stays on one processor for the run.
    const RunPin pin(PinSetting{}, SystemThreadAffinity(), SampledProcessorRanking(sysinfo::SystemFileText()));
    // Pinning reports its note on stderr only, and the run goes ahead either way.
    if (!pin.Note().empty()) std::cerr << pin.Note() << std::endl;
    try {
        run(pin.Processor());
    } catch (const RunAbandoned&) {
        // The window was closed during the run, so the application quits without showing a box.
        EndAfterClose();
    } catch (...) {
        errors_.ShowCurrentException();
        // Only a run that reached the busy state is ended here. EndRun is guarded because it pumps
        // messages and can raise errors of its own.
        if (busy_) errors_.Guarded([this] { EndRun(); });
    }
}

// A finished run goes to the history after te3.ini has its record; a history
// that cannot be written is said in a box and takes nothing from the result.
template <typename Suite>
void TForm1::RunAndKeep(Suite& suite, const char* name, const char* recordKey, std::optional<int> processor) {
    // Read before the run, so that afterwards a change in the stored record can be detected.
    const std::optional<std::int32_t> previous = StoredRecord(setup_.recordsFile, recordKey);
    const auto start = std::chrono::steady_clock::now();
    // If Run() returns false, or no history file is configured, nothing is written to the history.
    if (!suite.Run() || setup_.historyFile.empty()) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The stored record is read again. Any difference from previous, including a first record
    // where there was none, goes into the outcome.
    SuiteOutcome outcome{name, {}, suite.Score(), previous, StoredRecord(setup_.recordsFile, recordKey) != previous,
                         elapsed.count()};
    outcome.host = "window";
    outcome.cpu = processor;
    for (std::size_t i = 0; i < suite.StepTimes().size(); ++i) {
        outcome.steps.push_back({Suite::StepName(int(i)), static_cast<long double>(suite.StepTimes()[i])});
    }
    const std::string line = HistoryLine(LocalDateText(), outcome.host, name, RunJson(outcome));
    // A failed append returns a warning text, which is shown in the error box; te3.ini already
    // holds the result.
    if (const std::optional<std::string> warning = AppendToHistory(setup_.historyFile, line)) errors_.Show(*warning);
}

void TForm1::AOLButton2Click() {
    RunSuite([this](std::optional<int> processor) { RunAndKeep(*cpuTest_, kCpuSuiteName, kCpuRecordKey, processor); });
}

void TForm1::AOLButton8Click() {
    RunSuite(
        [this](std::optional<int> processor) { RunAndKeep(*systemTest_, kSystemSuiteName, kSystemRecordKey, processor); });
}

void TForm1::ResetStatus(const char* status) {
    label3_->SetText(status);
    label21_->SetText("");
    progressBar1_->SetPosition(0);
    progressBar2_->SetPosition(0);
}

void TForm1::AOLButton4Click() {
    ResetStatus("Bereit");
    about_->ShowFreshly(setup_.dataFolder);
    ShowPage(Page::about);
}

void TForm1::AOLButton5Click() {
    // The last control is a callback that switches to the System-Info page and tells meters_ that
    // the page is shown.
    SystemInfoFillControls controls({*label3_, *label21_, *progressBar1_, *progressBar2_, [this] {
                                         ShowPage(Page::sysi);
                                         meters_.PageShown();
                                     }},
                                    *sysinfo_);
    // The clock measured at start-up, not measured again.
    sysinfo::FillSystemInfoPage(controls, pageSources_, double(ledDisplay1_->Value()),
                                (setup_.dataFolder / "logos").string());
}

void TForm1::LatestReportClick() {
    // Writes the report on recent runs to latestReportFile, with diagnostics on stderr, then opens
    // that file.
    ReportFromHistory(setup_.historyFile, setup_.recordsFile, setup_.latestReportFile, kLatestReportRuns, "",
                      std::cerr);
    OpenLink(QString::fromStdString(setup_.latestReportFile.string()));
}

void TForm1::Label12Click() {
    sysinfo::OpenFamilyPages(pageSources_.processorName(),
                             [](const std::string& address) { OpenLink(QString::fromStdString(address)); });
}

void TForm1::AOLButton1Click() {
    // Unlike ResetStatus, this leaves label3_ and label21_ as they are.
    progressBar1_->SetPosition(0);
    progressBar2_->SetPosition(0);
    profileForm_->Load();
    ShowPage(Page::reg);
}

void TForm1::AOLButton3Click() {
    ResetStatus("Bereit");
    // Each visit starts with an empty log and the status "Bereit".
    syncPanel_->ClearLog();
    ShowPage(Page::sync);
}

// After a run the buttons come back, unless the user closed the window
// during it, during its error box or while the buttons come back.
void TForm1::EndRun() {
    try {
        // LeaveBusyState pumps messages, and a close handled there can raise RunAbandoned. That
        // case falls through to quitting, just like an abandoned run.
        if (!abandon_) {
            LeaveBusyState();
            return;
        }
    } catch (const RunAbandoned&) {
    }
    EndAfterClose();
}

void TForm1::EndAfterClose() {
    // closeEvent has already hidden the window. Stopping the timers keeps ticks from running while
    // the application quits.
    busy_ = false;
    timer1_.stop();
    timer2_.SetEnabled(false);
    timer3_.SetEnabled(false);
    QCoreApplication::quit();
}

void TForm1::Image1Click() {
    // The flag is off during a run, so logo clicks made then are ignored.
    if (logoEnabled_) OpenLink(kHomePage);
}

void TForm1::Timer1Timer() { meters_.Tick(*meterControls_); }

// Each step is guarded on its own, so a failure in one, such as the clock measurement, does not
// skip the rest.
void TForm1::RunStartUp() {
    startUpDone_ = true;
    errors_.Guarded([this] { ledDisplay1_->SetValue(setup_.measureClockMHz()); });
    errors_.Guarded([this] { sampler_.ProcessorCount(); });
    label3_->SetText("Bereit");
    // Start-up leaves no page visible; ShownPage returns nullptr until a button shows one.
    for (PagePanel* panel : pages_) panel->hide();
    errors_.Guarded([this] { ShowRecords(); });
    errors_.Guarded([this] { CheckRecordPair(); });
}

void TForm1::ShowRecords() {
    const StartUpRecords records = ReadStartUpRecords(setup_.recordsFile);
    label9_->SetText(records.personal);
    label10_->SetText(records.world);
    label13_->SetText(records.cpu);
    about_->Label49().SetText(records.registeredFor);
}

void TForm1::CheckRecordPair() {
    // A damaged system record is reported in a plain box, then reset in the records file and on
    // screen.
    if (!SystemRecordDamaged(setup_.recordsFile)) return;
    setup_.dialogs->Message(this, kDamagedRecordMessage);
    ResetSystemRecord(setup_.recordsFile);
    label9_->SetText("Dein Rekord: -");
}

// The first paint means the window is on screen: start-up follows once that
// paint is done, so the window is seen during the clock measurement.
void TForm1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // startUpScheduled_ keeps later paints from scheduling start-up again.
    if (startUpScheduled_) return;
    startUpScheduled_ = true;
    // A zero-delay single shot runs once control is back in the event loop, after this paint has
    // finished.
    QTimer::singleShot(0, this, [this] { RunStartUp(); });
}

// During a run the window only hides; the run ends at its next wait.
void TForm1::closeEvent(QCloseEvent* event) {
    // While busy, the close is refused. abandon_ is set for the pump's predicate, the sync panel
    // is told to stop, and the window hides, so the run ends through EndAfterClose.
    if (busy_) {
        abandon_ = true;
        syncPanel_->Abandon();
        hide();
        event->ignore();
        return;
    }
    // When idle, the timers stop before the close is accepted.
    timer1_.stop();
    timer2_.SetEnabled(false);
    timer3_.SetEnabled(false);
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image1_ && event->type() == QEvent::MouseButtonRelease) {
        errors_.Guarded([this] { Image1Click(); });
        // Returning true consumes the release, so the label itself never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tempest
