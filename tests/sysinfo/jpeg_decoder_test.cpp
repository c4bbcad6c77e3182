/*
 * Checks DecodeJpeg and DecodeJpegFile, which turn JPEG bytes or a file into RGB rows of three
 * bytes per pixel. They give an empty result for anything that does not decode, that exceeds the
 * pixel limit, or that cannot be read.
 */
#include "sysinfo/jpeg_decoder.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/jpeg_test_files.h"
#include "support/temp_folder.h"
#include "sysinfo/processor_families.h"

namespace tempest::sysinfo {
namespace {

using testing::EncodeJpeg;

TEST(JpegDecoder, DecodesToRgbRows) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint8_t red, green, blue;
    } cases[] = {
        {"colour", EncodeJpeg(17, 9, 200, 40, 90), 200, 40, 90},
        {"grey is widened to RGB", EncodeJpeg(17, 9, 128, 0, 0, true), 128, 128, 128},
    };
    for (const auto& c : cases) {
        const auto image = DecodeJpeg(c.bytes);
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->width, 17) << c.what;
        EXPECT_EQ(image->height, 9) << c.what;
        // Three bytes per pixel whatever the source, so a grey image comes back with equal red,
        // green and blue.
        ASSERT_EQ(image->rgb.size(), 17u * 9u * 3u) << c.what;
        // Lossy: the colour comes back within a few steps.
        const std::size_t last = image->rgb.size() - 3;
        EXPECT_NEAR(image->rgb[last], c.red, 4) << c.what;
        EXPECT_NEAR(image->rgb[last + 1], c.green, 4) << c.what;
        EXPECT_NEAR(image->rgb[last + 2], c.blue, 4) << c.what;
    }
}

TEST(JpegDecoder, RefusesWhatDoesNotDecodeWithoutEndingTheProgram) {
    const std::vector<std::uint8_t> good = EncodeJpeg(32, 32, 10, 20, 30);
    std::vector<std::uint8_t> badMarker = good;
    // Flips every bit of the marker code that follows the start-of-image marker.
    badMarker[3] ^= 0xFF;  // the first segment's marker
    std::vector<std::uint8_t> scrambledScan = good;
    // Fills the back half with 0xFF but keeps the final two bytes, so the end marker is still in
    // place.
    for (std::size_t i = good.size() / 2; i < good.size() - 2; ++i) scrambledScan[i] = 0xFF;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"start marker only", {0xFF, 0xD8}},
        {"cut after the header", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 3)},
        {"cut before the end marker", std::vector<std::uint8_t>(good.begin(), good.end() - 40)},
        {"broken segment marker", badMarker},
        {"scrambled scan", scrambledScan},
    };
    // Each case must come back empty. If a case ended the process, as libjpeg's standard error
    // handler does, the test run would stop here.
    for (const auto& c : cases) EXPECT_FALSE(DecodeJpeg(c.bytes)) << c.what;
}

TEST(JpegDecoder, SizeLimitRefusesBeforeDecoding) {
    const std::vector<std::uint8_t> bytes = EncodeJpeg(100, 50, 0, 0, 0);
    // The limit counts pixels: 100 × 50 = 5,000 is allowed, and one less is refused.
    EXPECT_TRUE(DecodeJpeg(bytes, 5000));
    EXPECT_FALSE(DecodeJpeg(bytes, 4999));
}

TEST(JpegDecoder, ReadsFilesAndRefusesMissingOnes) {
    tempest::testing::TempFolder folder;
    const std::string path = (folder / "a.jpg").string();
    testing::WriteFile(path, EncodeJpeg(8, 8, 1, 2, 3));
    EXPECT_TRUE(DecodeJpegFile(path));
    EXPECT_FALSE(DecodeJpegFile((folder / "missing.jpg").string()));
    EXPECT_FALSE(DecodeJpegFile(folder.Path().string()));  // a folder
}

// Every row of the family table and the fallback have a picture that decodes.
TEST(JpegDecoder, EveryFamilyPictureDecodes) {
    // The fallback logo comes first, then each family's logo file, all looked up under
    // TEMPEST_LOGOS.
    std::vector<std::string> files{std::string(kFallbackLogoFile)};
    for (const ProcessorFamily& family : ProcessorFamilies()) files.emplace_back(family.logoFile);
    for (const std::string& file : files) {
        const auto image = DecodeJpegFile(std::string(TEMPEST_LOGOS) + "/" + file);
        ASSERT_TRUE(image) << file;
        EXPECT_GT(image->width, image->height) << file;
    }
}

}  // namespace
}  // namespace tempest::sysinfo
