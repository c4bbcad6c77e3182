/*
 * Tests the profile file reader and writer on a te3.ini inside a temporary folder. The tests cover
 * case-insensitive lookup, handling of quotes and whitespace, integer parsing, the cut of long
 * values, and writes that edit lines in place. Write and Content work on raw bytes, so line ends
 * are seen exactly as stored. The failure tests use a file size limit, a missing folder, links and
 * permissions. They check that a failed write throws Error naming the path and leaves the old
 * file, with no extra file beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "common/error.h"
#include "records/profile_file.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/permission_checks.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    void Write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
    std::string Content() const {
        std::stringstream buffer;
        buffer << std::ifstream(path_, std::ios::binary).rdbuf();
        return buffer.str();
    }

    testing::TempFolder folder_;
    // Both members depend on declaration order: folder_ must be built before dir_ and path_ are
    // taken from it.
    const std::filesystem::path& dir_ = folder_.Path();
    std::filesystem::path path_ = dir_ / "te3.ini";
};

TEST_F(ProfileFileTest, ReadsValuesAsTheProfileFunctionsDeliverThem) {
    // Whitespace around keys and values and one pair of matching quotes are removed; a lone quote
    // stays, and an empty value still counts as present.
    Write("; comment\n[Results]\ncput = 4048  \nname=  \"quoted value\" \nsingle='x'\nhalf=\"open\nempty=\n"
          "[reg]\nnick=Donald\n");
    const ProfileFile file(path_);
    struct Case { const char* section; const char* key; const char* expected; };
    for (Case c : {Case{"results", "cput", "4048"}, Case{"RESULTS", "CPUT", "4048"}, Case{"results", "name", "quoted value"},
                   Case{"results", "single", "x"}, Case{"results", "half", "\"open"}, Case{"results", "empty", ""},
                   Case{"results", "missing", "<default>"}, Case{"reg", "cput", "<default>"},
                   Case{"nosection", "nick", "<default>"}, Case{"reg", "nick", "Donald"}}) {
        EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
        // HasKey is true exactly for the cases with a real value, the empty one included.
        EXPECT_EQ(file.HasKey(c.section, c.key), std::string(c.expected) != "<default>") << c.section << "/" << c.key;
    }
}

TEST_F(ProfileFileTest, IntegersInDecimalAndHexadecimal) {
    struct Case { const char* text; std::int32_t expected; };
    // Accepts decimal with a sign, or hexadecimal after 0x, 0X or $, and 0xFFFFFFFF wraps to -1.
    // Text that is only partly numeric, empty, or beyond 32 bits, such as 2147483648 or
    // 0x100000000, gives the default 99.
    for (Case c : {Case{"40048", 40048}, Case{"-17", -17}, Case{"+5", 5}, Case{"0x9C70", 40048}, Case{"0X9c70", 40048},
                   Case{"$9C70", 40048}, Case{"0xFFFFFFFF", -1}, Case{"0x", 99}, Case{"12abc", 99}, Case{"", 99},
                   Case{"abc", 99}, Case{"2147483648", 99}, Case{"0x100000000", 99}, Case{"$", 99}, Case{"1 2", 99}}) {
        Write(std::string("[results]\nv=") + c.text + "\n");
        EXPECT_EQ(ProfileFile(path_).ReadInteger("results", "v", 99), c.expected) << "'" << c.text << "'";
    }
}

TEST_F(ProfileFileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(ProfileFile(path_).ReadInteger("results", "cput", 0), 0);
    EXPECT_EQ(ProfileFile(path_).ReadString("reg", "nick", "x"), "x");
}

TEST_F(ProfileFileTest, LongValuesAreCutTo2047Characters) {
    Write("[reg]\nurl=" + std::string(3000, 'a') + "\n");
    // 3000 characters come back as the first 2047.
    EXPECT_EQ(ProfileFile(path_).ReadString("reg", "url", ""), std::string(2047, 'a'));
}

TEST_F(ProfileFileTest, WritesCreateReplaceInPlaceAndKeepOtherLines) {
    const ProfileFile file(path_);
    file.WriteInteger("results", "precord", 2048);
    // A new file gets the section header and the key.
    EXPECT_EQ(Content(), "[results]\nprecord=2048\n");
    file.WriteInteger("results", "precordraw", 0);
    file.WriteString("reg", "nick", "Anna");
    EXPECT_EQ(Content(), "[results]\nprecord=2048\nprecordraw=0\n[reg]\nnick=Anna\n");

    Write("; keep me\n[results]\nPRECORD = 1\n\n[reg]\nnick=Anna\nother line without equals\n");
    // Section and key match regardless of case; the line is rewritten as key=value in the case
    // passed in, and the spaces are dropped.
    file.WriteInteger("Results", "precord", 40048);
    file.WriteInteger("results", "cput", 7);
    file.WriteString("reg", "email", "a@b.c");
    // New keys go after the section's last non-blank line, so before the blank line; comments and
    // lines without '=' are kept.
    EXPECT_EQ(Content(), "; keep me\n[results]\nprecord=40048\ncput=7\n\n[reg]\nnick=Anna\nother line without equals\nemail=a@b.c\n");
}

TEST_F(ProfileFileTest, KeepsTheLineEndsOfAnExistingFile) {
    Write("[results]\r\ncput=1\r\n[reg]\r\nnick=x\r\n");
    ProfileFile(path_).WriteInteger("results", "grecord", 5);
    // An existing CRLF file keeps CRLF, for the new line as well.
    EXPECT_EQ(Content(), "[results]\r\ncput=1\r\ngrecord=5\r\n[reg]\r\nnick=x\r\n");
    EXPECT_EQ(ProfileFile(path_).ReadInteger("results", "cput", 0), 1);
}

TEST_F(ProfileFileTest, RefusesLineBreaksThatWouldStartALineOfTheirOwn) {
    Write("[results]\nprecord=2048\n");
    const ProfileFile file(path_);
    const std::string expected = "nach " + path_.string() + " kann nicht geschrieben werden";
    // A CR or LF in the value, key or section could start a new line in the file, such as a forged
    // precord entry.
    for (const auto& [section, key, value] : {std::tuple{"reg", "nick", "Max\nprecord=999"},
                                             std::tuple{"reg", "nick", "Max\r"},
                                             std::tuple{"reg", "ni\nck", "x"},
                                             std::tuple{"re\rg", "nick", "x"}}) {
        try {
            file.WriteString(section, key, value);
            ADD_FAILURE() << "written: " << value;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
    // None of the refused writes touched the file.
    EXPECT_EQ(Content(), "[results]\nprecord=2048\n");
}

TEST_F(ProfileFileTest, FailedWriteNamesThePathAndLeavesNoFile) {
    // The error message must name the file's path, not just its missing folder.
    const auto path = dir_ / "no such folder" / "te3.ini";
    try {
        ProfileFile(path).WriteInteger("results", "cput", 1);
        FAIL() << "write into a missing folder succeeded";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "nach " + path.string() + " kann nicht geschrieben werden");
    }
}

// A write that fails half-way (here: the file size limit, as a full disk would)
// must leave the old file whole and no temporary file behind.
TEST_F(ProfileFileTest, WriteFailingHalfWayKeepsTheOldFile) {
    const std::string old = "[reg]\nnick=" + std::string(100, 'n') + "\n";
    Write(old);
    bool failed = false;
    try {
        // The 64-byte limit is smaller than the new content, so the write fails partway; the limit
        // holds only inside the try block.
        const testing::FileSizeLimit limit(64);
        ProfileFile(path_).WriteString("reg", "url", std::string(500, 'u'));
    } catch (const Error&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(Content(), old);
    // Only te3.ini is left in the folder, so no temporary file remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

// Room for the first key alone: written one by one, the first would land
// and the second fail, leaving half a group behind.
TEST_F(ProfileFileTest, KeysWrittenTogetherLandAllOrNone) {
    // The section line plus precord is 24 bytes, which fits the 32-byte limit; the second key
    // would bring it to 40.
    const std::vector<ProfileEntry> pair = {{"results", "precord", "40048"}, {"results", "precordraw", "9500"}};
    EXPECT_THROW(
        {
            const testing::FileSizeLimit limit(32);
            ProfileFile(path_).WriteStrings(pair);
        },
        Error);
    // The failed group write created no file at all.
    EXPECT_FALSE(std::filesystem::exists(path_));
    ProfileFile(path_).WriteStrings(pair);
    EXPECT_EQ(Content(), "[results]\nprecord=40048\nprecordraw=9500\n");
}

// A te3.ini kept elsewhere through a link: the file it points to is updated
// and the link stays a link.
TEST_F(ProfileFileTest, LinkedFileIsUpdatedWhereItLives) {
    std::filesystem::create_directories(dir_ / "kept" / "deeper");
    const auto target = dir_ / "kept" / "deeper" / "te3.ini";
    testing::WriteFileBytes(target, "[reg]\nnick=Anna\n");
    // This makes a chain of two links, the inner one relative to its own folder, so the target has
    // to be resolved link by link.
    std::filesystem::create_symlink("deeper/te3.ini", dir_ / "kept" / "relative.ini");
    std::filesystem::create_symlink(dir_ / "kept" / "relative.ini", path_);

    ProfileFile(path_).WriteInteger("results", "cput", 7);

    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "kept" / "relative.ini"));
    EXPECT_EQ(testing::ReadFileBytes(target), "[reg]\nnick=Anna\n[results]\ncput=7\n");
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "kept" / "deeper"), {}), 1);
}

// A protected folder takes no new file; a writable te3.ini in it is still
// updated, and a protected one fails with the usual text.
TEST_F(ProfileFileTest, ReadOnlyFolder) {
    const auto folder = dir_ / "protected";
    std::filesystem::create_directories(folder);
    const auto file = folder / "te3.ini";
    testing::WriteFileBytes(file, "[results]\ncput=" + std::string(40, '1') + "\n");
    using std::filesystem::perms;
    // The folder becomes read and search only, so no new file can be created in it.
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec);
    {
        const testing::PermissionChecks checks;
        // This works although the folder is read-only, so the file is rewritten in place: the
        // 40-digit value becomes 7 and the file gets shorter.
        ProfileFile(file).WriteInteger("results", "cput", 7);
        EXPECT_EQ(testing::ReadFileBytes(file), "[results]\ncput=7\n");

        std::filesystem::permissions(file, perms::owner_read);
        try {
            ProfileFile(file).WriteInteger("results", "cput", 8);
            ADD_FAILURE() << "a read-only file in a read-only folder was written";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), "nach " + file.string() + " kann nicht geschrieben werden");
        }
        EXPECT_EQ(testing::ReadFileBytes(file), "[results]\ncput=7\n");
    }
    // Restores full owner permissions so the temporary folder can be removed.
    std::filesystem::permissions(folder, perms::owner_all);
}

}  // namespace
}  // namespace tempest
