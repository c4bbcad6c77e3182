/*
 * Tests TMemoryStream and TFileStream. Memory streams are checked for overwriting, growth, seeking
 * from each origin, short reads and copying; Contents reads a memory stream's whole buffer
 * regardless of position. File streams work in a per-process directory under the temp path, which
 * the fixture creates and removes. They are checked for creation, reopening, resizing and the
 * exception class and message for each way opening can fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "rtl/exception.h"
#include "rtl/stream.h"

namespace cvwire {
namespace {

// Uses Size rather than Position, so bytes beyond the current position are included.
std::string Contents(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Writing three bytes at position 4 overwrites 'ef' and grows the stream to 7. Seeking 2 past that
// end and writing leaves bytes 7 and 8 as zeros, giving 10 bytes with the position after the last.
TEST(MemoryStream, OverwritesExtendsAndFillsGapsWithZeros) {
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    stream.SetPosition(4);
    stream.WriteBuffer("XYZ", 3);
    EXPECT_EQ(Contents(stream), "abcdXYZ");
    stream.Seek(2, soFromEnd);
    stream.WriteBuffer("!", 1);
    EXPECT_EQ(Contents(stream), std::string("abcdXYZ\0\0!", 10));
    EXPECT_EQ(stream.Position(), 10);
}

// Seek returns the new position: 3, then 3+2 = 5, then 10-4 = 6. A negative absolute target raises
// EStreamError, and so does origin 3, whose message names the origin.
TEST(MemoryStream, SeeksFromEachOriginAndRejectsBadOnes) {
    TMemoryStream stream;
    stream.WriteBuffer("0123456789", 10);
    EXPECT_EQ(stream.Seek(3, soFromBeginning), 3);
    EXPECT_EQ(stream.Seek(2, soFromCurrent), 5);
    EXPECT_EQ(stream.Seek(-4, soFromEnd), 6);
    EXPECT_THROW(stream.Seek(-1, soFromBeginning), EStreamError);
    try {
        stream.Seek(0, 3);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Invalid seek origin = 3");
    }
}

// From position 1 of 3 bytes, Read of 4 returns the 2 available. ReadBuffer of 4 raises EReadError
// and still leaves the position at the end, as the following Read returning 0 shows.
TEST(MemoryStream, ReadBufferRaisesOnShortReadButReadReturnsWhatIsThere) {
    TMemoryStream stream;
    stream.WriteBuffer("abc", 3);
    stream.SetPosition(1);
    char out[4] = {};
    EXPECT_EQ(stream.Read(out, 4), 2u);
    stream.SetPosition(1);
    EXPECT_THROW(stream.ReadBuffer(out, 4), EReadError);
    EXPECT_EQ(stream.Read(out, 1), 0u) << "past the end after the failed read";
}

// A count of 0 copies the whole source from its start, whatever its position, and appends at the
// target's position, here after '<'. A positive count copies from the source's current position,
// so 1 byte at 150000 is 'y'. Asking for more than remains raises EReadError.
TEST(MemoryStream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
    TMemoryStream source;
    std::string big(200000, 'x');
    big[150000] = 'y';
    source.WriteBuffer(big.data(), big.size());
    TMemoryStream target;
    target.WriteBuffer("<", 1);
    EXPECT_EQ(target.CopyFrom(source, 0), 200000);
    EXPECT_EQ(Contents(target), "<" + big);

    source.SetPosition(150000);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(source, 1), 1);
    EXPECT_EQ(Contents(part), "y");
    EXPECT_THROW(part.CopyFrom(source, 100000), EReadError);
}

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs of the test program out of each other's directory.
        dir_ = std::filesystem::temp_directory_path() / ("cvwire_fs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// The inner scope closes the created file before it is reopened for reading and writing. Seeking
// -5 from an end of 11 gives 6, where 'world' starts, and SetSize(5) truncates the file.
TEST_F(FileStreamTest, CreateWriteReopenReadAndResize) {
    const std::string path = PathOf("data.bin");
    {
        TFileStream out(path, fmCreate);
        out.WriteBuffer("hello world", 11);
        EXPECT_EQ(out.Size(), 11);
    }
    TFileStream in(path, fmOpenReadWrite | fmShareDenyWrite);
    EXPECT_EQ(in.Seek(-5, soFromEnd), 6);
    char word[5];
    in.ReadBuffer(word, 5);
    EXPECT_EQ(std::string(word, 5), "world");
    in.SetSize(5);
    EXPECT_EQ(in.Size(), 5);
    EXPECT_EQ(in.FileName(), path);
}

// fmCreate failures raise EFCreateError and other opens raise EFOpenError, each with a message
// quoting the full path followed by the system's reason text. A path that names a directory fails
// either way.
TEST_F(FileStreamTest, OpenFailuresNameTheFileAndTheReason) {
    std::filesystem::create_directory(dir_ / "sub");
    struct Case {
        std::string name;
        unsigned mode;
        bool creating;
        std::string reason;
    };
    const Case cases[] = {
        {"missing.txt", fmOpenRead, false, "No such file or directory"},
        {"sub", fmOpenRead, false, "Is a directory"},
        {"nodir/new.txt", fmCreate, true, "No such file or directory"},
        {"sub", fmCreate, true, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        const std::string expected =
            std::string(c.creating ? "Cannot create file \"" : "Cannot open file \"") + path + "\". " + c.reason;
        try {
            TFileStream stream(path, c.mode);
            ADD_FAILURE() << "opened";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(c.creating);
            EXPECT_EQ(e.Message(), expected);
        } catch (const EFOpenError& e) {
            EXPECT_FALSE(c.creating);
            EXPECT_EQ(e.Message(), expected);
        }
    }
}

// A stream opened with fmOpenRead raises EWriteError on WriteBuffer.
TEST_F(FileStreamTest, WritingAFileOpenedForReadingRaises) {
    const std::string path = PathOf("ro.txt");
    { TFileStream create(path, fmCreate); }
    TFileStream in(path, fmOpenRead);
    EXPECT_THROW(in.WriteBuffer("x", 1), EWriteError);
}

}  // namespace
}  // namespace cvwire
