#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "codec_helpers.h"

namespace cvwire {
namespace {

// Runs coreutils base64 on files; every run is bounded by timeout(1).
class CoreutilsBase64 : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("cvwire_b64_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // base64 with arguments, input file to output file; the exit status.
    int Run(const std::string& arguments, const std::string& in, const std::string& out) const {
        const std::string command = "timeout 20 base64 " + arguments + " '" + in + "' > '" + out + "'";
        return std::system(command.c_str());
    }

    std::filesystem::path dir_;
};

const std::size_t kSizes[] = {0, 1, 2, 57, 100000, (2u << 20) + 1};

TEST_F(CoreutilsBase64, DecodesOurOutputIdentically) {
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::string data = testing::RandomBytes(size, static_cast<unsigned>(size) + 1);
        Write(Path("ours.b64"), testing::Encoded(data, UUMethods::uuMime));
        // MIME lines end in CR LF; coreutils takes only LF as a line end and
        // needs --ignore-garbage to pass over the CR.
        ASSERT_EQ(Run("--decode --ignore-garbage", Path("ours.b64"), Path("theirs.bin")), 0);
        EXPECT_TRUE(Read(Path("theirs.bin")) == data);
    }
}

TEST_F(CoreutilsBase64, WeDecodeTheirOutputWithSeventySixColumnLines) {
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::string data = testing::RandomBytes(size, static_cast<unsigned>(size) + 2);
        Write(Path("data.bin"), data);
        ASSERT_EQ(Run("", Path("data.bin"), Path("theirs.b64")), 0);
        EXPECT_TRUE(testing::Decoded(Read(Path("theirs.b64")), UUMethods::uuMime) == data);
        ASSERT_EQ(Run("--wrap=0", Path("data.bin"), Path("oneline.b64")), 0);
        EXPECT_TRUE(testing::Decoded(Read(Path("oneline.b64")), UUMethods::uuMime) == data);
    }
}

}  // namespace
}  // namespace cvwire
