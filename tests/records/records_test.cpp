/*
 * Tests the record store in te3.ini. It covers the integer encoding of a score and that a CPU or
 * system record is stored only when it beats the stored one. It also covers the check value that
 * must match the system record, reset, and where the file lies beside the executable. The fixture
 * gives each test a fresh temporary folder, so a missing file is the starting state, and its
 * helpers write and read the raw file to compare exact contents.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "records/profile_file.h"
#include "records/records.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

// The cases fit a stored value of score × 4 + 2048, decoded with division that truncates toward
// zero: 2051 and 2045 both decode to 0, 2052 to 1, 2044 to −1, and a stored 0 gives −512.
TEST(RecordEncoding, EncodeAndDecode) {
    struct Case { std::int32_t stored, score; };
    for (Case c : {Case{2048, 0}, Case{0, -512}, Case{40048, 9500}, Case{2051, 0}, Case{2045, 0}, Case{2052, 1},
                   Case{2044, -1}, Case{2047, 0}}) {
        EXPECT_EQ(DecodeRecord(c.stored), c.score) << c.stored;
    }
    // 123456789 × 4 + 2048 still fits an int32, so the round trip holds even at this size.
    for (std::int32_t score : {0, 1, 9500, 123456789, -3}) EXPECT_EQ(DecodeRecord(EncodeRecord(score)), score);
    EXPECT_EQ(EncodeRecord(9500), 40048);
}

class RecordsTest : public ::testing::Test {
protected:
    void Write(const std::string& content) { std::ofstream(path_) << content; }
    std::string Content() const {
        std::stringstream buffer;
        buffer << std::ifstream(path_).rdbuf();
        return buffer.str();
    }
    testing::TempFolder folder_;
    // path_ is built from folder_, which works only because folder_ is declared first.
    std::filesystem::path path_ = folder_ / "te3.ini";
};

TEST_F(RecordsTest, OnlyAStrictlyGreaterScoreIsStored) {
    // With no file the stored value reads as 0, which decodes to −512, while StoredRecord tells
    // the absence apart by returning nullopt.
    EXPECT_EQ(ReadRecord(path_, kCpuRecordKey), -512);
    EXPECT_EQ(StoredRecord(path_, kCpuRecordKey), std::nullopt);
    EXPECT_TRUE(StoreIfNewCpuRecord(path_, 9500));
    EXPECT_EQ(ProfileFile(path_).ReadInteger("results", "cput", 0), 40048);
    // An unchanged write time shows that a rejected score leaves the file untouched, and an equal
    // score counts as rejected.
    const auto written = std::filesystem::last_write_time(path_);
    EXPECT_FALSE(StoreIfNewCpuRecord(path_, 9500));
    EXPECT_FALSE(StoreIfNewCpuRecord(path_, 12));
    EXPECT_EQ(std::filesystem::last_write_time(path_), written);
    EXPECT_TRUE(StoreIfNewCpuRecord(path_, 9501));
    EXPECT_EQ(StoredRecord(path_, kCpuRecordKey), 9501);
}

TEST_F(RecordsTest, SystemRecordIsFollowedByItsCheckValue) {
    EXPECT_TRUE(StoreIfNewSystemRecord(path_, 8643));
    // 8643 × 4 + 2048 = 36620, written before its raw check value.
    EXPECT_EQ(Content(), "[results]\nprecord=36620\nprecordraw=8643\n");
    EXPECT_FALSE(StoreIfNewSystemRecord(path_, 8643));
    EXPECT_EQ(Content(), "[results]\nprecord=36620\nprecordraw=8643\n");
}

// Room for the new record but not for its check value as well: the old pair
// must stay, or the next start finds damage and both records are gone.
TEST_F(RecordsTest, SystemRecordAndCheckValueAreWrittenTogether) {
    const std::string old = "[results]\nprecord=36620\nprecordraw=8643\n";
    Write(old);
    // The limit lives inside the block so the later reads run without it. The new precord, 402048,
    // is one character longer than 36620, and the new precordraw, 100000, is two longer than 8643,
    // so old.size() + 2 leaves room for the record alone.
    EXPECT_THROW(
        {
            const testing::FileSizeLimit limit(old.size() + 2);
            StoreIfNewSystemRecord(path_, 100000);
        },
        Error);
    EXPECT_EQ(Content(), old);
    EXPECT_FALSE(SystemRecordDamaged(path_));
}

TEST_F(RecordsTest, HexadecimalRecordWrittenByHand) {
    // 0x9C70 is 40048, which decodes to 9500, so a hexadecimal value is read as a number and
    // matches its check value.
    Write("[results]\nprecord=0x9C70\nprecordraw=9500\n");
    EXPECT_EQ(ReadRecord(path_, kSystemRecordKey), 9500);
    EXPECT_FALSE(SystemRecordDamaged(path_));
}

TEST_F(RecordsTest, DamageOfTheSystemRecord) {
    struct Case { const char* content; bool damaged; };
    for (Case c : {Case{"[results]\nprecord=2048\nprecordraw=0\n", false},
                   Case{"[results]\nprecord=40048\nprecordraw=9500\n", false},
                   Case{"[results]\nprecord=40048\nprecordraw=9512\n", true},
                   Case{"[results]\nprecord=40048\n", true},   // forged without its check value
                   Case{"[results]\nprecordraw=0\n", true},    // decodes −512 against 0
                   Case{"[results]\nprecord=2048\n", false},   // 0 against the default 0
                   Case{"[results]\nprecord=\nprecordraw=\n", true},
                   // No record yet: neither key, whatever else the file holds.
                   Case{"", false}, Case{"[results]\ncput=40048\ngrecord=7\n[reg]\nnick=x\n", false}}) {
        Write(c.content);
        // A file counts as damaged when the decoded precord differs from precordraw. A missing
        // precordraw counts as 0 and a missing precord as stored 0.
        EXPECT_EQ(SystemRecordDamaged(path_), c.damaged) << c.content;
    }
}

TEST_F(RecordsTest, NoFileIsNoDamage) {
    EXPECT_FALSE(SystemRecordDamaged(path_));
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(RecordsTest, ResetLeavesARecordOfZeroThatPassesAndTheOtherKeys) {
    Write("[results]\ncput=40048\nprecord=40048\nprecordraw=9512\n");
    ResetSystemRecord(path_);
    // Only the system pair is rewritten, to the encoding of 0 and its check value, while cput and
    // the order of keys stay.
    EXPECT_EQ(Content(), "[results]\ncput=40048\nprecord=2048\nprecordraw=0\n");
    EXPECT_FALSE(SystemRecordDamaged(path_));
}

TEST(RecordsFilePath, BesideTheExecutable) {
    testing::TempFolder folder;
    // The folder is taken from the link's target path, and te3.ini is placed there.
    std::filesystem::create_symlink("/opt/bench/bin/tempest3", folder / "exe");
    EXPECT_EQ(RecordsFilePath(folder / "exe"), std::filesystem::path("/opt/bench/bin/te3.ini"));
}

TEST(RecordsFilePath, UnreadableLinkIsAnErrorNotTheWorkingFolder) {
    testing::TempFolder folder;
    try {
        RecordsFilePath(folder / "missing");
        FAIL() << "no error";
    } catch (const Error& error) {
        // rfind at position 0 is a starts-with test on the message.
        EXPECT_EQ(std::string(error.what()).rfind("Der Ordner des Programms ist nicht zu ermitteln (", 0), 0u)
            << error.what();
    }
    // Without an argument the lookup succeeds for the test process itself.
    EXPECT_EQ(RecordsFilePath().filename(), "te3.ini");
}

}  // namespace
}  // namespace tempest
