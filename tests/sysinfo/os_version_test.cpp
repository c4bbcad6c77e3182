/*
 * Checks three pieces of the operating-system text. WindowsVersionName picks a name from platform
 * and version numbers, OperatingSystemLabelText builds the label shown for Windows or Linux, and
 * ParsePrettyName reads PRETTY_NAME from os-release text. Each test walks a case table and prints
 * the inputs on failure.
 */
#include "sysinfo/os_version.h"

#include <gtest/gtest.h>

#include "sysinfo/os_release_parser.h"
#include "test_data.h"

namespace tempest::sysinfo {
namespace {

// The name depends on the platform together with the exact major and minor pair. A known pair on
// the other platform, or any other platform, gives "Unbekannte Version". A non-empty service pack
// is appended after one space exactly as given. For example, " A " gives "Windows Me" + " " + " A
// ". NT 4.0 shows as "Windows NT 4".
TEST(WindowsVersionName, FollowsTheVersionTable) {
    constexpr auto k9x = PlatformId::Windows9x;
    constexpr auto kNt = PlatformId::WindowsNt;
    const struct {
        PlatformId platform;
        int major;
        int minor;
        std::string_view servicePack;
        std::string_view name;
    } cases[] = {
        {k9x, 4, 0, "", "Windows 95"},
        {k9x, 4, 10, "", "Windows 98"},
        {k9x, 4, 90, " A ", "Windows Me  A "},  // the service-pack text exactly as given
        {kNt, 3, 51, "", "Windows NT 3.51"},
        {kNt, 4, 0, "Service Pack 6", "Windows NT 4 Service Pack 6"},
        {kNt, 5, 0, "", "Windows 2000"},
        {kNt, 5, 1, "", "Windows XP"},
        {kNt, 5, 1, "Service Pack 1", "Windows XP Service Pack 1"},
        {kNt, 5, 2, "", "Windows .NET Server"},
        {kNt, 6, 0, "", "Unbekannte Version"},
        {kNt, 4, 10, "", "Unbekannte Version"},  // a 9x version on the NT platform
        {k9x, 5, 1, "", "Unbekannte Version"},
        {kNt, 6, 0, "Service Pack 2", "Unbekannte Version Service Pack 2"},
        {PlatformId::Linux, 5, 1, "", "Unbekannte Version"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsVersionName(c.platform, c.major, c.minor, c.servicePack), c.name)
            << c.major << '.' << c.minor << " \"" << c.servicePack << '"';
    }
}

// Windows labels are "Microsoft " plus the version name. Linux labels use the fifth field, or
// "Linux" when it is empty, and add ", Kernel " plus the sixth field only when that field is
// non-empty.
TEST(OperatingSystemLabelText, NamesLinuxWithoutTheMicrosoftPrefix) {
    const struct {
        OsVersionInfo version;
        std::string_view text;
    } cases[] = {
        {{PlatformId::WindowsNt, 5, 1, "Service Pack 1", "", ""}, "Microsoft Windows XP Service Pack 1"},
        {{PlatformId::Windows9x, 4, 3, "", "", ""}, "Microsoft Unbekannte Version"},
        {{PlatformId::Linux, 0, 0, "", "Debian GNU/Linux 12 (bookworm)", "6.1.0-9-amd64"},
         "Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64"},
        {{PlatformId::Linux, 0, 0, "", "", "6.1.0"}, "Linux, Kernel 6.1.0"},
        {{PlatformId::Linux, 0, 0, "", "Alpine Linux v3.19", ""}, "Alpine Linux v3.19"},
    };
    for (const auto& c : cases) EXPECT_EQ(OperatingSystemLabelText(c.version), c.text);
}

// The last PRETTY_NAME line wins, and lines starting with # are ignored. A value wrapped in
// matching double or single quotes loses the quotes, and inside double quotes a backslash escapes
// the next character. Blanks after the closing quote are dropped. An empty value counts as absent.
TEST(ParsePrettyName, ReadsQuotedAndPlainValues) {
    const struct {
        std::string_view text;
        std::optional<std::string> name;
    } cases[] = {
        {"NAME=\"Fedora Linux\"\nPRETTY_NAME=\"Fedora Linux 39 (Workstation Edition)\"\n",
         "Fedora Linux 39 (Workstation Edition)"},
        {"PRETTY_NAME='Arch Linux'", "Arch Linux"},
        {"PRETTY_NAME=Gentoo\n", "Gentoo"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"", "Say \"hi\" \\ $HOME"},
        {"PRETTY_NAME=\"A\"  \n", "A"},  // trailing blanks after the quote
        {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"\n", "second"},
        {"#PRETTY_NAME=\"commented\"\nNAME=X\n", std::nullopt},
        {"PRETTY_NAME=\"\"\n", std::nullopt},
        {"PRETTY_NAME=\"", "\""},  // a lone quote is no quoting
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePrettyName(c.text), c.name) << c.text;
    // A recorded os-release file must give the same result as the inline texts.
    EXPECT_EQ(ParsePrettyName(testing::RecordedFile("os-release_debian12.txt")), "Debian GNU/Linux 12 (bookworm)");
}

}  // namespace
}  // namespace tempest::sysinfo
