#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "fixtures/png_decode.h"
#include "fixtures/text_file.h"

namespace {

// The i / 251 term makes the pattern drift: byte 0 is 0, but byte 256 is (1792 + 1) & 0xFF = 1, so
// data displaced by 256 bytes does not compare equal.
std::vector<uint8_t> patternImage(int32_t width, int32_t height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return rgb;
}

}  // namespace

struct SizeCase {
    int32_t width, height;
};

class PngRoundTrip : public testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
    const SizeCase& c = GetParam();
    std::vector<uint8_t> rgb = patternImage(c.width, c.height);
    DecodedPng d = decodePng(encodePngRgb(rgb.data(), c.width, c.height));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(d.height, static_cast<uint32_t>(c.height));
    EXPECT_EQ(d.rgb, rgb);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         testing::Values(SizeCase{1, 1}, SizeCase{3, 2}, SizeCase{1456, 15},
                                         SizeCase{5, 4096}, SizeCase{320, 364},
                                         SizeCase{1280, 1024}));

TEST(PngWriter, CompressesFlatArtToAFractionOfItsPixels) {
    // Large flat areas, as the sheet's preview has: at level 9 a small part of the raw bytes.
    const int32_t w = 1280, h = 1024;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((x / 64 + y / 64) % 2 == 0) rgb[(static_cast<size_t>(y) * w + x) * 3] = 200;
    const std::vector<uint8_t> png = encodePngRgb(rgb.data(), w, h);
    EXPECT_LT(png.size(), rgb.size() / 50);
    DecodedPng d = decodePng(png);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.rgb, rgb);
}

TEST(PngWriter, RefusesEmptyOrNegativeSizes) {
    const uint8_t px[3] = {1, 2, 3};
    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-1, 5}, {5, -1}}) {
        EXPECT_TRUE(encodePngRgb(px, w, h).empty()) << w << "x" << h;
        EXPECT_FALSE(writePngRgb(TOVRIN_TEST_TMP "/png_writer_refused.png", px, w, h));
    }
    // The size is valid here, so the null pointer alone has to cause the refusal.
    EXPECT_TRUE(encodePngRgb(nullptr, 1, 1).empty());
}

TEST(PngWriter, WritesTheEncodedBytesToTheFile) {
    const std::string path = TOVRIN_TEST_TMP "/png_writer_file.png";
    std::vector<uint8_t> rgb = patternImage(17, 9);
    // A file left by an earlier run must not pass for the one written next.
    std::remove(path.c_str());
    ASSERT_TRUE(writePngRgb(path.c_str(), rgb.data(), 17, 9));
    EXPECT_EQ(readBytes(path), encodePngRgb(rgb.data(), 17, 9));
}

TEST(PngWriter, ReportsAFileThatCannotBeCreated) {
    std::vector<uint8_t> rgb = patternImage(2, 2);
    EXPECT_FALSE(writePngRgb(TOVRIN_TEST_TMP "/no_such_dir/x.png", rgb.data(), 2, 2));
}

// The strict reader knows RGB only. An RGBA row of 3k pixels has exactly the bytes of an RGB row
// of 4k pixels, so relabelling the header (and fixing its CRC) lets it check every other byte.
std::vector<uint8_t> relabelRgbaAsRgb(std::vector<uint8_t> png) {
    // Signature 8, length 4, type 4, IHDR data 13 and CRC 4 make 33 bytes. Unsuitable input gives
    // an empty vector.
    if (png.size() < 33) return {};
    uint8_t* ihdr = &png[16];  // after the signature, the length and the type
    const uint32_t width = readBigEndian32(ihdr);
    if (ihdr[8] != 8 || ihdr[9] != 6 || width % 3 != 0) return {};
    const uint32_t rgbWidth = width / 3 * 4;
    for (int k = 0; k < 4; ++k) ihdr[k] = static_cast<uint8_t>(rgbWidth >> (24 - 8 * k));
    ihdr[9] = 2;
    // The CRC covers the type and the data, 4 + 13 = 17 bytes from offset 12, so it has to be
    // computed after the width and colour type have changed.
    const uint32_t crc = referenceCrc32(&png[12], 17);
    for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    return png;
}

TEST(PngWriterRgba, KeepsFourBytesAPixelUnderColourTypeSix) {
    for (auto [w, h] : {std::pair{3, 2}, {300, 60}}) {
        std::vector<uint8_t> rgba = patternImage(w * 4, h);
        rgba.resize(static_cast<size_t>(w) * h * 4);
        DecodedPng d = decodePng(relabelRgbaAsRgb(encodePngRgba(rgba.data(), w, h)));
        ASSERT_TRUE(d.ok) << w << "x" << h << ": " << d.error;
        EXPECT_EQ(d.height, static_cast<uint32_t>(h));
        EXPECT_EQ(d.rgb, rgba) << w << "x" << h;
    }
}

TEST(PngWriterRgba, WritesTheEncodedBytesAndRefusesBadSizes) {
    const std::string path = TOVRIN_TEST_TMP "/png_writer_rgba.png";
    // 16 * 16 * 3 = 768 bytes, exactly what 12 x 16 pixels of 4 bytes need.
    std::vector<uint8_t> rgba = patternImage(16, 16);
    std::remove(path.c_str());
    ASSERT_TRUE(writePngRgba(path.c_str(), rgba.data(), 12, 16));
    EXPECT_EQ(readBytes(path), encodePngRgba(rgba.data(), 12, 16));
    EXPECT_TRUE(encodePngRgba(rgba.data(), 0, 4).empty());
    EXPECT_TRUE(encodePngRgba(nullptr, 4, 4).empty());
    EXPECT_FALSE(writePngRgba(TOVRIN_TEST_TMP "/no_such_dir/x.png", rgba.data(), 2, 2));
}
