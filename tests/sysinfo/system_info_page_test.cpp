/*
 * Drives FillSystemInfoPage against a view that records each call as text. The sources are fixed,
 * and small JPEG logos are written into a temporary folder. The tests check the exact order of
 * view calls, and that logos and captions of later matching families are written after earlier
 * ones. They also check that an unusable logo throws SysInfoError naming the file's path. A last
 * test checks that OpenFamilyPages hands each matching row's address to a callback in table order.
 */
#include "sysinfo/system_info_page.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/jpeg_test_files.h"
#include "support/temp_folder.h"
#include "sysinfo/sysinfo_error.h"

namespace tempest::sysinfo {
namespace {

// Records every call as one line; a logo is recorded by its width, which
// tells the test's pictures apart.
class RecordingView final : public SystemInfoPageView {
public:
    // One entry per view call in call order, so a test can compare the whole sequence at once.
    std::vector<std::string> calls;

    void SetStatusText(const std::string& text) override { calls.push_back("status " + text); }
    void ClearResultText() override { calls.push_back("clear result"); }
    void ResetProgressBars() override { calls.push_back("bars 0"); }
    void ShowSystemInfoPage() override { calls.push_back("show page"); }
    void SetComputerName(const std::string& text) override { calls.push_back("computer " + text); }
    void SetOperatingSystem(const std::string& text) override { calls.push_back("os " + text); }
    void SetUptime(const std::string& text) override { calls.push_back("uptime " + text); }
    void SetProcessor(const std::string& text) override { calls.push_back("processor " + text); }
    void SetTotalMemory(const std::string& text) override { calls.push_back("memory " + text); }
    void SetSignature(const std::string& text) override { calls.push_back("signature " + text); }
    // Only the width is recorded, because each test picture is written with its own width.
    void SetLogo(const RgbImage& image) override { calls.push_back("logo " + std::to_string(image.width)); }
    void SetLinkCaption(const std::string& text) override { calls.push_back("link " + text); }
};

class SystemInfoPageTest : public ::testing::Test {
protected:
    // Each picture a different width: x.jpg 10, ath.jpg 13, xp.jpg 14.
    void SetUp() override {
        // x.jpg is the fallback logo shown before any family row. ath.jpg and xp.jpg belong to the
        // two rows that match the Athlon XP name.
        WriteLogo("x.jpg", 10);
        WriteLogo("ath.jpg", 13);
        WriteLogo("xp.jpg", 14);
    }
    void WriteLogo(const std::string& file, int width) {
        // Only the width differs between the three pictures, so a recorded width identifies which
        // file was shown.
        testing::WriteFile((folder_ / file).string(), testing::EncodeJpeg(width, 8, 50, 60, 70));
    }

    // The six callables supply computer name, system text, uptime, memory in MB, processor name
    // and signature, in that order. The uptime 90,061,000 shows as "25h 1m 1s", because 90061
    // seconds is 90000 + 60 + 1.
    SystemInfoPageSources Sources(std::string processorName) {
        return {[] { return std::string("rechner"); },
                [] { return std::string("Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64"); },
                [] { return std::int64_t{90'061'000}; },
                [] { return std::int64_t{512}; },
                [name = std::move(processorName)] { return name; },
                [] { return ProcessorSignature{6, 8, 1}; }};
    }

    // The folder is returned without a trailing separator, and one test adds "/" to show that form
    // works as well.
    std::string Logos() const { return folder_.Path().string(); }

    tempest::testing::TempFolder folder_;
    RecordingView view_;
};

// The page is prepared first: status, cleared result, reset bars and the page shown. Then the
// fields are filled, "Bereit" is set, and the logos follow. The fallback logo and caption come
// first, then each matching row's logo and caption in table order. Each later row therefore
// overwrites what the earlier one showed, and the clock 1666.7 appears as 1667 MHz.
TEST_F(SystemInfoPageTest, FillsInOrderAndLaterFamiliesOverride) {
    FillSystemInfoPage(view_, Sources("AMD Athlon XP 2000+"), 1666.7, Logos());
    const std::vector<std::string> expected = {
        "status Bitte warten",
        "clear result",
        "bars 0",
        "show page",
        "computer rechner",
        "os Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64",
        "uptime 25h 1m 1s",
        "processor AMD Athlon XP 2000+ @ 1667 MHz",
        "memory 512 MB RAM total  |  ",
        "signature Family: 6  |  Model: 8  |  Stepping: 1",
        "status Bereit",
        "logo 10",
        "link Keine offizielle Information vorhanden",
        "logo 13",
        "link www.amd.com: Athlon",
        "logo 14",
        "link www.amd.com: Athlon XP",
    };
    EXPECT_EQ(view_.calls, expected);
}

// The processor line is the eighth call, at index 7. With no matching row, the fallback logo and
// caption are the last calls.
TEST_F(SystemInfoPageTest, UnknownProcessorKeepsTheFallback) {
    FillSystemInfoPage(view_, Sources("Unbekannter Prozessor"), 1000.5, Logos());
    ASSERT_GE(view_.calls.size(), 2u);
    EXPECT_EQ(view_.calls[7], "processor Unbekannter Prozessor @ 1000 MHz");
    EXPECT_EQ(view_.calls[view_.calls.size() - 2], "logo 10");
    EXPECT_EQ(view_.calls.back(), "link Keine offizielle Information vorhanden");
}

// A logo that cannot be used stops the fill before the view is touched.
TEST_F(SystemInfoPageTest, UnusableLogoStopsTheFillWithItsPath) {
    // xp.jpg stays missing in both cases. In the second case the corrupt fallback fails first, so
    // the error names x.jpg.
    std::filesystem::remove(folder_ / "xp.jpg");
    const struct {
        const char* what;
        const char* brokenFile;  // written corrupt; nullptr: xp.jpg stays missing
        const char* processor;
        std::string failingFile;
        std::string lastCall;
    } cases[] = {
        {"missing row logo", nullptr, "AMD Athlon XP 2000+", "xp.jpg", "link www.amd.com: Athlon"},
        {"corrupt fallback", "x.jpg", "AMD Athlon XP 2000+", "x.jpg", "status Bereit"},
    };
    for (const auto& c : cases) {
        if (c.brokenFile) testing::WriteFile((folder_ / c.brokenFile).string(), {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J'});
        // Clearing the calls keeps the last recorded call local to the current case.
        view_.calls.clear();
        try {
            FillSystemInfoPage(view_, Sources(c.processor), 1666.7, Logos() + "/");
            // Reaching this line means no exception was thrown, which counts as a failure.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const SysInfoError& error) {
            // The message must carry the full path of the file that failed. In the first case the
            // calls stop at the Athlon caption, which shows that earlier rows are already written
            // when a later logo fails.
            EXPECT_EQ(std::string(error.what()),
                      "Datei " + (folder_ / c.failingFile).string() + " kann nicht geöffnet werden")
                << c.what;
        }
        ASSERT_FALSE(view_.calls.empty());
        EXPECT_EQ(view_.calls.back(), c.lastCall) << c.what;
    }
}

// Each matching row's address is passed to the callback in table order. A name that matches no row
// never calls it.
TEST(OpenFamilyPages, OpensEveryMatchingRowInOrder) {
    const struct {
        const char* name;
        std::vector<std::string> opened;
    } cases[] = {
        {"AMD Athlon XP 2000+",
         {"https://www.amd.com/en/products/processors/desktops/athlon.html",
          "https://www.amd.com/en/search.html#q=Athlon%20XP"}},
        {"Intel Pentium 4 CPU 2.40GHz", {"https://www.intel.com/content/www/us/en/search.html#q=Pentium%204"}},
        {"Unbekannter Prozessor", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> opened;
        OpenFamilyPages(c.name, [&](const std::string& address) { opened.push_back(address); });
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

}  // namespace
}  // namespace tempest::sysinfo
