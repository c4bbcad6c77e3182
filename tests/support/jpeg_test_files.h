/*
 * Test helpers that make JPEG files in memory with libjpeg and write them to disk, so decoder
 * tests need no stored images.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace tempest::sysinfo::testing {

// A small JPEG of one colour, encoded here so each test has its own file.
inline std::vector<std::uint8_t> EncodeJpeg(int width, int height, std::uint8_t red, std::uint8_t green,
                                            std::uint8_t blue, bool grey = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output buffer itself and reports its address and size
    // through these two variables.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * info.input_components);
    // The row is built once and written for every scanline, so all pixels share one colour. In
    // grey mode the single channel takes only red.
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = grey ? red : (i % 3 == 0 ? red : i % 3 == 1 ? green : blue);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the compressor is destroyed, and the buffer from
    // jpeg_mem_dest is released with free.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tempest::sysinfo::testing
