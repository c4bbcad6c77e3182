/*
 * Checks ReusableFileReader, which reads a whole file into a buffer it keeps between reads. The
 * buffer starts at kInitialSize and grows by kGrowthStep until the file fits with room to spare,
 * and it does not shrink. A missing file or a folder gives nullopt.
 */
#include "sysinfo/file_reader.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
    ~TemporaryFile() { std::remove(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

private:
    // The file is named after the current test under gtest's temporary folder. The loop's cases
    // reuse this name, and each file is removed before the next is written.
    std::string path_ =
        ::testing::TempDir() + "sysinfo_file_reader_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST(ReusableFileReader, GrowsInStepsUntilTheWholeFileFits) {
    using Reader = ReusableFileReader;
    const struct {
        std::size_t size;
        std::size_t bufferSize;
    } cases[] = {
        {0, Reader::kInitialSize},
        {Reader::kInitialSize - 1, Reader::kInitialSize},
        // A full buffer may hide more text, so it grows even for an exact fit.
        {Reader::kInitialSize, Reader::kInitialSize + Reader::kGrowthStep},
        {20'000, Reader::kInitialSize + 3 * Reader::kGrowthStep},
    };
    for (const auto& c : cases) {
        std::string content(c.size, 'x');
        // A newline every 61 bytes makes the content look like lines of text; the size stays
        // exact.
        for (std::size_t i = 0; i < content.size(); i += 61) content[i] = '\n';
        const TemporaryFile file(content);
        Reader reader;
        const auto text = reader.Read(file.path());
        ASSERT_TRUE(text) << c.size;
        EXPECT_EQ(*text, content) << c.size;
        EXPECT_EQ(reader.BufferSize(), c.bufferSize) << c.size;
    }
}

TEST(ReusableFileReader, KeepsItsBufferForSmallerFiles) {
    const TemporaryFile large(std::string(10'000, 'a'));
    const TemporaryFile small("cpu0 1 2 3 4\n");
    ReusableFileReader reader;
    ASSERT_TRUE(reader.Read(large.path()));
    const std::size_t grown = reader.BufferSize();
    EXPECT_EQ(reader.Read(small.path()), "cpu0 1 2 3 4\n");
    EXPECT_EQ(reader.BufferSize(), grown);
}

TEST(ReusableFileReader, ReportsWhatCannotBeRead) {
    ReusableFileReader reader;
    EXPECT_EQ(reader.Read("/nonexistent/sysinfo/file"), std::nullopt);
    EXPECT_EQ(reader.Read(::testing::TempDir().c_str()), std::nullopt);  // a directory
    EXPECT_EQ(ReadTextFile("/nonexistent/sysinfo/file"), std::nullopt);
}

// /proc files report a size of zero yet have content, and the read must still return all of it.
TEST(ReusableFileReader, ReadsProcFilesThatReportSizeZero) {
    ReusableFileReader reader;
    const auto text = reader.Read("/proc/self/status");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Name:"), std::string_view::npos);
}

}  // namespace
}  // namespace tempest::sysinfo
