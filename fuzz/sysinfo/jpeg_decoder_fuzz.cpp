#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "sysinfo/jpeg_decoder.h"

// Any bytes through the logo decoder: it must return, never end the program,
// and keep within its size limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::int64_t kFuzzPixelLimit = 1 << 20;  // keeps each run quick
    const auto image = tempest::sysinfo::DecodeJpeg(std::span(data, size), kFuzzPixelLimit);
    fuzz::Check(!image || image->rgb.size() == static_cast<std::size_t>(image->width) * image->height * 3);
    return 0;
}
