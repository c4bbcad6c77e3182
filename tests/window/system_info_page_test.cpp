/*
 * Checks the main window's system-information page and its load meters, with every reading
 * injected. The customise_ hook replaces the page sources, the clock measurement, the memory
 * figures and the CPU-usage sampler before the window is made. Solid-coloured JPEG logos are
 * written into a logos folder, so ShownLogo can tell which file the page loaded from its centre
 * pixel. Tests set processorName_, load_ or samplerFails_, then click the system button or call
 * Timer1Timer, and each of those calls reads the sampler once.
 */
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "shell/window/pages/system_info_page.h"
#include "support/jpeg_test_files.h"
#include "widgets/aol_button.h"
#include "widgets/gauge.h"
#include "widgets/led_meter.h"
#include "window_fixture.h"

namespace tempest::testing {
namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

// One colour per logo, so the picture on show tells which file was loaded.
const std::map<std::string, Rgb>& LogoColours() {
    // The colours lie far enough apart that the tolerance of 12 per channel in ShownLogo cannot
    // confuse two of them after JPEG compression.
    static const std::map<std::string, Rgb> colours = {
        {"x.jpg", {128, 128, 128}}, {"ath.jpg", {0, 160, 0}},      {"xp.jpg", {0, 0, 200}},
        {"ryzen.jpg", {200, 0, 0}}, {"core13.jpg", {200, 200, 0}},
    };
    return colours;
}

// A window whose page reads injected values and whose load comes from a
// synthetic /proc/stat: each reading is 400 ms after the last, and the one
// processor was busy for the fraction `load_` of it.
class SystemInfoWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Made inside the fixture's fresh folder, so a logo that one test removes or breaks does
        // not reach the next test.
        std::filesystem::create_directory(Folder() / "logos");
        for (const auto& [file, colour] : LogoColours()) WriteLogo(file, colour);
        // Stored rather than applied: Open runs it last, after its own defaults, so these sources
        // replace the fixture's.
        customise_ = [this](WindowSetup& setup) {
            setup.measureClockMHz = [] { return 1666.7; };
            // The fourth source gives 90,061,000 ms, which is 25 h 1 min 1 s, the uptime text the
            // page shows.
            setup.pageSources = sysinfo::SystemInfoPageSources{
                [] { return std::string("rechner"); },
                [] { return std::string("Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64"); },
                [] { return std::int64_t{90'061'000}; },
                [] { return std::int64_t{512}; },
                [this] { return processorName_; },
                [] { return sysinfo::ProcessorSignature{6, 8, 1}; }};
            setup.loadSources = sysinfo::CpuUsageSources{
                [this]() -> std::optional<std::string_view> {
                    // Counts every read, failing ones included, for the test of merged ticks.
                    ++samples_;
                    if (samplerFails_) return std::nullopt;
                    // Each reading moves the clock 400 ms on; at load 0.25 the idle counter grows
                    // by 300 of those 400, so the one processor shows as 25% busy.
                    milliseconds_ += 400;
                    idleTicks_ += std::llround(400 * (1.0 - load_));
                    // A one-processor line in which only the idle counter changes.
                    procStat_ = "cpu0 0 0 0 " + std::to_string(idleTicks_) + " 0\n";
                    // The returned view points into the member procStat_, so it stays valid after
                    // the lambda returns.
                    return procStat_;
                },
                [this] { return milliseconds_; }, 1000};
            // 536,346,624 bytes total and 134,217,728 available.
            setup.memoryMB = [](sysinfo::MemoryKind kind) { return kind == sysinfo::MemoryKind::Total ? 512 : 128; };
        };
    }

    void WriteLogo(const std::string& file, Rgb colour) {
        sysinfo::testing::WriteFile((Folder() / "logos" / file).string(),
                           sysinfo::testing::EncodeJpeg(64, 48, colour.red, colour.green, colour.blue));
    }

    SystemInfoPage& Page() { return window_->SysInfo(); }
    std::string PageText(WindowLabel& label) { return label.text().toStdString(); }

    // Which logo is on show, told by its colour.
    std::string ShownLogo() {
        // An empty pixmap, before any logo has loaded, gives an empty name.
        const QImage shown = Page().Image5().pixmap().toImage();
        if (shown.isNull()) return "";
        // The centre pixel is read because it lies clear of any artefacts at the edges of the
        // compressed image.
        const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        for (const auto& [file, colour] : LogoColours()) {
            if (std::abs(centre.red() - colour.red) < 12 && std::abs(centre.green() - colour.green) < 12 &&
                std::abs(centre.blue() - colour.blue) < 12) {
                return file;
            }
        }
        // A distinct answer for a picture that matches none of the logos.
        return "unknown colour";
    }

    // A real mouse click, so it passes through both the button's enabled state and its handler.
    void ClickSystemInfo() { QTest::mouseClick(&window_->Button(5), Qt::LeftButton, {}, QPoint(5, 5)); }

    // The page source reads this at every fill, so a test changes it before clicking.
    std::string processorName_ = "AMD Athlon XP 2000+";
    double load_ = 0.25;
    bool samplerFails_ = false;
    int samples_ = 0;
    // Arbitrary starting values; each successful reading adds to them.
    std::int64_t milliseconds_ = 1'000'000;
    std::int64_t idleTicks_ = 1'000'000;
    std::string procStat_;
};

TEST_F(SystemInfoWindowTest, FillsThePageForEachProcessor) {
    const struct {
        std::string name;
        std::string logo;
        std::string link;
        std::vector<std::string> opened;
    } cases[] = {
        {"AMD Athlon XP 2000+",
         "xp.jpg",
         "www.amd.com: Athlon XP",
         {"https://www.amd.com/en/products/processors/desktops/athlon.html",
          "https://www.amd.com/en/search.html#q=Athlon%20XP"}},
        {"Unbekannter Prozessor", "x.jpg", "Keine offizielle Information vorhanden", {}},
        {"AMD Ryzen 9 7950X 16-Core Processor",
         "ryzen.jpg",
         "www.amd.com: Ryzen",
         {"https://www.amd.com/en/products/processors/desktops/ryzen.html"}},
        {"13th Gen Intel Core i7-13700H",
         "core13.jpg",
         "www.intel.com: Core 13. Generation",
         {"https://www.intel.com/content/www/us/en/search.html#q=13th%20Gen%20Intel%20Core"}},
    };
    Open();
    // A leftover result, which showing the page must clear, as the checks on label 21 show.
    window_->RecordLabel(21).SetText("Ergebnis: 433494437");
    for (const auto& c : cases) {
        processorName_ = c.name;
        links_.clear();
        ClickSystemInfo();
        EXPECT_EQ(window_->ShownPage(), &Page()) << c.name;
        EXPECT_EQ(Text(3), "Bereit") << c.name;
        EXPECT_EQ(Text(21), "") << c.name;
        EXPECT_EQ(window_->StepBar1().Position(), 0) << c.name;
        EXPECT_EQ(PageText(Page().Label17()), "rechner");
        EXPECT_EQ(PageText(Page().Label18()), "Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64");
        EXPECT_EQ(PageText(Page().Label19()), "25h 1m 1s");
        // The clock of 1666.7 MHz appears rounded to 1667.
        EXPECT_EQ(PageText(Page().Label20()), c.name + " @ 1667 MHz");
        EXPECT_EQ(PageText(Page().Label28()), "512 MB RAM total  |  ");
        EXPECT_EQ(PageText(Page().Label8()), "Family: 6  |  Model: 8  |  Stepping: 1");
        EXPECT_EQ(ShownLogo(), c.logo) << c.name;
        EXPECT_EQ(PageText(Page().Label12()), c.link) << c.name;
        // Clicking the link label opens the case's addresses in order; the unknown processor opens
        // none.
        QTest::mouseClick(&Page().Label12(), Qt::LeftButton);
        EXPECT_EQ(links_, c.opened) << c.name;
    }
    EXPECT_TRUE(dialogs_.errors.empty());
    EXPECT_EQ(clockMeasurements_, 0);  // the injected clock is the start-up's, measured once
}

// The fill stops at the logo that fails; the page keeps what it had.
TEST_F(SystemInfoWindowTest, LogoThatCannotBeOpenedStopsTheFill) {
    Open();
    processorName_ = "Unbekannter Prozessor";
    ClickSystemInfo();
    ASSERT_EQ(ShownLogo(), "x.jpg");

    // Removing the logo this processor's row needs makes the fill fail there.
    std::filesystem::remove(Folder() / "logos" / "xp.jpg");
    processorName_ = "AMD Athlon XP 2000+";
    ClickSystemInfo();
    const std::string missing = (Folder() / "logos" / "xp.jpg").string();
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(dialogs_.errors[0], "Datei " + missing + " kann nicht geöffnet werden.");
    EXPECT_EQ(PageText(Page().Label20()), "AMD Athlon XP 2000+ @ 1667 MHz");  // set before the logos
    EXPECT_EQ(Text(3), "Bereit");
    EXPECT_EQ(ShownLogo(), "ath.jpg");  // row 3 came before the failing row 4
    EXPECT_EQ(PageText(Page().Label12()), "www.amd.com: Athlon");

    // A file that exists but holds no valid picture gives the same error as a missing one.
    testing::WriteFile(Folder() / "logos" / "x.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture"));
    ClickSystemInfo();
    ASSERT_EQ(dialogs_.errors.size(), 2u);
    EXPECT_EQ(dialogs_.errors[1], "Datei " + (Folder() / "logos" / "x.jpg").string() + " kann nicht geöffnet werden.");
    // The fill fails at the broken file, and the page keeps the picture and link of the previous
    // fill.
    EXPECT_EQ(ShownLogo(), "ath.jpg");
    EXPECT_EQ(PageText(Page().Label12()), "www.amd.com: Athlon");
}

TEST_F(SystemInfoWindowTest, PageMetersFollowOnceThePageWasShown) {
    Open();
    // Before the page has ever been shown, a tick moves only the window's LED meter; the page's
    // label and gauge stay empty.
    window_->Timer1Timer();
    EXPECT_EQ(window_->LEDMeter1().Position(), 25);
    EXPECT_EQ(PageText(Page().Label14()), "");
    EXPECT_EQ(Page().Gauge5().Progress(), 0);

    ClickSystemInfo();
    window_->Timer1Timer();
    // 25%, from the default load_.
    EXPECT_EQ(Page().Gauge4().Progress(), 25);
    EXPECT_EQ(PageText(Page().Label14()), "128 MB RAM frei");
    // 75 is the share of memory in use: 384 MB of 512.
    EXPECT_EQ(Page().Gauge5().Progress(), 75);
    // The free memory continues the total's line.
    EXPECT_EQ(Page().Label14().x(), Page().Label28().geometry().right() + 1);
    EXPECT_EQ(Page().Label14().y(), Page().Label28().y());

    window_->ShowPage(Page::about);  // hidden again, still driven
    load_ = 0.5;
    window_->Timer1Timer();
    EXPECT_EQ(Page().Gauge4().Progress(), 50);
}

// Loads of 0.125 and 0.375 give 12.5 and 37.5, which round to their even neighbours 12 and 38.
// Loads below 0 or above 1 clamp to 0 and 100.
TEST_F(SystemInfoWindowTest, MetersRoundTiesToEvenAndClamp) {
    Open();
    ClickSystemInfo();
    const struct {
        double load;
        int shown;
    } cases[] = {{0.125, 12}, {0.375, 38}, {-0.02, 0}, {1.03, 100}};
    for (const auto& c : cases) {
        load_ = c.load;
        window_->Timer1Timer();
        EXPECT_EQ(window_->LEDMeter1().Position(), c.shown) << c.load;
        EXPECT_EQ(Page().Gauge4().Progress(), c.shown) << c.load;
    }
}

TEST_F(SystemInfoWindowTest, LastingSamplerErrorIsShownOnce) {
    Open();
    samplerFails_ = true;
    // Three failing ticks in a row raise one box, because the same lasting error is not repeated.
    for (int tick = 0; tick < 3; ++tick) window_->Timer1Timer();
    const std::string error = "Unable to locate the \"Processor\" performance object.";
    EXPECT_EQ(dialogs_.errors, std::vector<std::string>{error});
    samplerFails_ = false;
    // One good reading ends the failure, so the next failure counts as new and shows its box
    // again.
    window_->Timer1Timer();
    samplerFails_ = true;
    window_->Timer1Timer();
    EXPECT_EQ(dialogs_.errors, (std::vector<std::string>{error, error}));
}

// The meter timer's ticks that fall due while the thread is busy come as one.
TEST_F(SystemInfoWindowTest, TicksDueDuringBusyTimeAreMerged) {
    Open();
    // Lets any ticks already due fire first, so the count starts from a settled point.
    ASSERT_TRUE(DueTimersFired());
    const int before = samples_;
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // busy while three ticks fall due
    ASSERT_TRUE(DueTimersFired());
    // The ticks that fell due during the sleep produce one sample between them, not one each.
    EXPECT_EQ(samples_ - before, 1);
}

}  // namespace
}  // namespace tempest::testing
