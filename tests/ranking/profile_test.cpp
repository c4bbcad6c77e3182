#include "ranking/profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/error.h"
#include "ranking/percent_encoding.h"
#include "ranking/ranking_addresses.h"
#include "ranking/upload_address.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {


Profile Complete() { return {"Max", "max@example.test", "", "2200", "", "AMD Athlon XP"}; }

TEST(Profile, RefusesAMissingMandatoryValueAndWritesNothing) {
    struct Case {
        const char* name;
        Profile profile;
    };
    Profile noNick = Complete(), noMail = Complete(), noFreq = Complete(), noCpu = Complete();
    noNick.nick.clear();
    noMail.email.clear();
    noFreq.freq.clear();
    noCpu.cpu.clear();
    for (const Case& test : {Case{"nick", noNick}, Case{"email", noMail}, Case{"freq", noFreq}, Case{"cpu", noCpu}}) {
        SCOPED_TRACE(test.name);
        testing::TempFolder folder;
        const ProfileFile file(folder.Path() / "te3.ini");
        EXPECT_EQ(SaveProfile(file, test.profile), ProfileSave::Incomplete);
        EXPECT_FALSE(std::filesystem::exists(file.Path()));
    }
}

TEST(Profile, WritesTheKeysInOrderAndNormalisesTheHomepage) {
    struct Case {
        std::string typedUrl;
        std::string storedUrl;  // as the file holds it afterwards
    };
    const Case cases[] = {
        {"", ""},
        {"www.example.test", "http://www.example.test"},
        {"http://example.test/a", "http://example.test/a"},
        {"https://example.test/a", "https://example.test/a"},
        {"example.test", "http://old.example.test"},  // neither: the old value stays
        {"HTTP://example.test", "http://old.example.test"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typedUrl);
        testing::TempFolder folder;
        const ProfileFile file(folder.Path() / "te3.ini");
        file.WriteString("reg", "url", "http://old.example.test");
        Profile profile = Complete();
        profile.url = test.typedUrl;
        profile.freq = "1700+";
        EXPECT_EQ(SaveProfile(file, profile), ProfileSave::Saved);
        EXPECT_EQ(file.ReadString("reg", "url", "?"), test.storedUrl);
        EXPECT_EQ(file.ReadString("reg", "freqoc", "?"), "1700+");
    }
    testing::TempFolder folder;
    const ProfileFile file(folder.Path() / "te3.ini");
    Profile profile = Complete();
    profile.freqoc = "2400";
    profile.url = "www.example.test";
    SaveProfile(file, profile);
    EXPECT_EQ(testing::ReadFileBytes(file.Path()),
              "[reg]\nnick=Max\nemail=max@example.test\ncpu=AMD Athlon XP\nfreq=2200\nfreqoc=2400\n"
              "url=http://www.example.test\n");
}

// Room for the new name but not for the new address as well: the profile
// stays the old one instead of pairing the new name with the old address.
TEST(Profile, FailedSaveKeepsTheWholeOldProfile) {
    testing::TempFolder folder;
    const ProfileFile file(folder.Path() / "te3.ini");
    ASSERT_EQ(SaveProfile(file, Complete()), ProfileSave::Saved);
    const std::string old = testing::ReadFileBytes(file.Path());
    Profile renamed = Complete();
    renamed.nick = "Maximilian";
    renamed.email = "maximilian@example.test";
    EXPECT_THROW(
        {
            const testing::FileSizeLimit limit(old.size() + 7);
            SaveProfile(file, renamed);
        },
        Error);
    EXPECT_EQ(testing::ReadFileBytes(file.Path()), old);
}

TEST(Profile, StoresControlCharactersAsBlanks) {
    testing::TempFolder folder;
    const ProfileFile file(folder.Path() / "te3.ini");
    Profile profile = Complete();
    profile.nick = "Max\r\nprecord=999999\tx";
    ASSERT_EQ(SaveProfile(file, profile), ProfileSave::Saved);
    EXPECT_EQ(file.ReadString("reg", "nick", ""), "Max  precord=999999 x");
    EXPECT_EQ(file.ReadString("results", "precord", "missing"), "missing");
}

TEST(Profile, FindsAStoredProcessorOnlyWhenItMatchesExactly) {
    EXPECT_EQ(ProcessorModels().back(), "Anderer...");
    EXPECT_EQ(ProcessorIndex("AMD Athlon XP"), 6);
    EXPECT_EQ(ProcessorIndex("amd athlon xp"), std::nullopt);
    EXPECT_EQ(ProcessorIndex("Cyrix 6x86"), std::nullopt);
    EXPECT_TRUE(ProcessorIndex("AMD Ryzen"));
    EXPECT_TRUE(ProcessorIndex("Intel Core"));
}

TEST(UploadAddress, EncodesEveryValueSoNoneCanSplitTheQuery) {
    struct Case {
        std::string value;
        std::string encoded;
    };
    const Case cases[] = {
        {"Max Muster", "Max%20Muster"},
        {"a+b c", "a%2Bb%20c"},
        {"x&Passwort=y", "x%26Passwort%3Dy"},
        {"#50%?", "%2350%25%3F"},
        {"Jörg", "J%C3%B6rg"},
        {"A-z_0.9~", "A-z_0.9~"},
        {"http://a.test/", "http%3A%2F%2Fa.test%2F"},
    };
    for (const Case& test : cases) EXPECT_EQ(PercentEncode(test.value), test.encoded) << test.value;
}

TEST(UploadAddress, ComposesTheQueryFromProfileRecordAndPassword) {
    testing::TempFolder folder;
    const ProfileFile file(folder.Path() / "te3.ini");
    file.WriteString("reg", "nick", "Max Muster");
    const std::string withoutRecord = ComposeUploadAddress("https://r.test/submit.php", ReadUploadValues(file, "a+b c"));
    EXPECT_EQ(withoutRecord,
              "https://r.test/submit.php?Nick=Max%20Muster&Passwort=a%2Bb%20c&Mail=&Homepage=&CPU=&Ergebnis=-512"
              "&Takt=&OCTakt=");
    file.WriteInteger("results", "precord", 2048);
    EXPECT_NE(ComposeUploadAddress("", ReadUploadValues(file, "p")).find("&Ergebnis=0&"), std::string::npos);
}

TEST(RankingAddresses, TheSyncSectionOverridesEachDefault) {
    testing::TempFolder folder;
    const ProfileFile file(folder.Path() / "te3.ini");
    const RankingAddresses defaults = LoadRankingAddresses(file);
    for (const std::string* address : {&defaults.base, &defaults.versionFile, &defaults.homePage}) {
        EXPECT_NE(address->find(".invalid/"), std::string::npos) << *address;
    }
    file.WriteString("sync", "base", "http://127.0.0.1:1/r/");
    file.WriteString("sync", "versionhost", "localhost");
    const RankingAddresses set = LoadRankingAddresses(file);
    EXPECT_EQ(set.RankingsAddress(), "http://127.0.0.1:1/r/getList.php");
    EXPECT_EQ(set.SubmitAddress(), "http://127.0.0.1:1/r/submit.php");
    EXPECT_EQ(set.versionHost, "localhost");
    EXPECT_EQ(set.versionFile, defaults.versionFile);
    EXPECT_EQ(set.DownloadPage(), defaults.homePage + "index.php?inc=tempest");
}

}  // namespace
}  // namespace tempest
