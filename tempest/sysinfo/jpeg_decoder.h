#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tempest::sysinfo {

// Decoded picture, three bytes (red, green, blue) per pixel, rows top down
// without padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Pictures larger than this are refused before any pixel is decoded; the
// logos are a few ten thousand pixels.
inline constexpr std::int64_t kMaxJpegPixels = 16'000'000;
// Files larger than this are not read at all.
inline constexpr std::size_t kMaxJpegFileBytes = 32u << 20;

// Decodes a JPEG held in memory; nullopt when it is not a JPEG the decoder
// can read completely, or larger than maxPixels. Never ends the program and
// writes nothing to stderr.
std::optional<RgbImage> DecodeJpeg(std::span<const std::uint8_t> data, std::int64_t maxPixels = kMaxJpegPixels);

// Reads and decodes a file; nullopt when it is missing, unreadable, too big
// or does not decode.
std::optional<RgbImage> DecodeJpegFile(const std::string& path);

}  // namespace tempest::sysinfo
