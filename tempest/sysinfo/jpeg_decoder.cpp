#include "sysinfo/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>

#include <jpeglib.h>

namespace tempest::sysinfo {
namespace {

// The library's default error handler calls exit(); this one jumps back to
// the decoding call, which then reports the failure.
struct ReturningErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    auto* manager = reinterpret_cast<ReturningErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void Silent(j_common_ptr) {}

// Every object that must survive the jump lives outside this frame, so the
// jump skips no destructor and leaves no local in doubt.
bool DecodeInto(jpeg_decompress_struct& info, ReturningErrorManager& errors, std::span<const std::uint8_t> data,
                std::int64_t maxPixels, RgbImage& image) {
    if (setjmp(errors.jump) != 0) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    const std::int64_t pixels = static_cast<std::int64_t>(info.image_width) * info.image_height;
    if (info.image_width == 0 || info.image_height == 0 || pixels > maxPixels) return false;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) return false;
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    image.rgb.resize(stride * static_cast<std::size_t>(image.height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.rgb.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A file cut short is padded by the library with a warning; count it as broken.
    if (errors.base.num_warnings > 0) return false;
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::optional<RgbImage> DecodeJpeg(std::span<const std::uint8_t> data, std::int64_t maxPixels) {
    if (data.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    ReturningErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpBack;
    errors.base.output_message = Silent;
    RgbImage image;
    const bool decoded = DecodeInto(info, errors, data, maxPixels, image);
    jpeg_destroy_decompress(&info);
    if (!decoded) return std::nullopt;
    return image;
}

std::optional<RgbImage> DecodeJpegFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxJpegFileBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return DecodeJpeg(bytes);
}

}  // namespace tempest::sysinfo
