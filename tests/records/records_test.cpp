#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "records/profile_file.h"
#include "records/records.h"

namespace tempest {
namespace {

TEST(RecordEncoding, EncodeAndDecode) {
    struct Case { std::int32_t stored, score; };
    for (Case c : {Case{2048, 0}, Case{0, -512}, Case{40048, 9500}, Case{2051, 0}, Case{2045, 0}, Case{2052, 1},
                   Case{2044, -1}, Case{2047, 0}}) {
        EXPECT_EQ(DecodeRecord(c.stored), c.score) << c.stored;
    }
    for (std::int32_t score : {0, 1, 9500, 123456789, -3}) EXPECT_EQ(DecodeRecord(EncodeRecord(score)), score);
    EXPECT_EQ(EncodeRecord(9500), 40048);
}

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::path(::testing::TempDir()) / "records_test.ini";
        std::filesystem::remove(path_);
    }
    void Write(const std::string& content) { std::ofstream(path_) << content; }
    std::filesystem::path path_;
};

TEST_F(RecordsTest, OnlyAStrictlyGreaterScoreIsStored) {
    EXPECT_EQ(ReadRecord(path_, kCpuRecordKey), -512);
    EXPECT_TRUE(StoreIfNewCpuRecord(path_, 9500));
    EXPECT_EQ(ProfileFile(path_).ReadInteger("results", "cput", 0), 40048);
    const auto written = std::filesystem::last_write_time(path_);
    EXPECT_FALSE(StoreIfNewCpuRecord(path_, 9500));
    EXPECT_FALSE(StoreIfNewCpuRecord(path_, 12));
    EXPECT_EQ(std::filesystem::last_write_time(path_), written);
    EXPECT_TRUE(StoreIfNewCpuRecord(path_, 9501));
    EXPECT_EQ(ReadRecord(path_, kCpuRecordKey), 9501);
}

TEST_F(RecordsTest, HexadecimalRecordWrittenByHand) {
    Write("[results]\nprecord=0x9C70\nprecordraw=9500\n");
    EXPECT_EQ(ReadRecord(path_, kSystemRecordKey), 9500);
    EXPECT_TRUE(SystemRecordConsistent(path_));
}

TEST_F(RecordsTest, ConsistencyOfTheSystemRecord) {
    struct Case { const char* content; bool consistent; };
    for (Case c : {Case{"", false}, Case{"[results]\nprecord=2048\nprecordraw=0\n", true},
                   Case{"[results]\nprecord=40048\nprecordraw=9500\n", true},
                   Case{"[results]\nprecord=40048\nprecordraw=9512\n", false},
                   Case{"[results]\nprecordraw=0\n", false}}) {
        Write(c.content);
        EXPECT_EQ(SystemRecordConsistent(path_), c.consistent) << c.content;
    }
}

}  // namespace
}  // namespace tempest
