#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tempest::sysinfo {

// Reads a whole (usually /proc) file into a buffer that is kept between
// reads, so a periodic sample allocates nothing once the buffer fits.
// /proc files report size 0, so the buffer grows step by step: when a read
// fills it, it grows by kGrowthStep and the file is read again from the start,
// which keeps the text one consistent snapshot.
class ReusableFileReader {
public:
    static constexpr std::size_t kInitialSize = 8192;
    static constexpr std::size_t kGrowthStep = 4096;
    // A file larger than this is refused rather than followed without end.
    static constexpr std::size_t kMaximumSize = 16 * 1024 * 1024;

    ReusableFileReader();

    // The file's text, valid until the next Read; nullopt when it cannot be
    // opened or read, or is larger than kMaximumSize.
    std::optional<std::string_view> Read(const char* path);

    std::size_t BufferSize() const { return buffer_.size(); }

private:
    std::string buffer_;
};

// One-off read of a small file.
std::optional<std::string> ReadTextFile(const char* path);

}  // namespace tempest::sysinfo
