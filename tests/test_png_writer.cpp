/*
 * Checks PNG encoding by reading the result back with a strict test decoder and comparing pixels,
 * block sizes and block flags. patternImage supplies the pixels, and the checksum functions are
 * held against published values and reference versions. RGBA output first goes through
 * relabelRgbaAsRgb, so that the same RGB decoder can read it. The calls that write files are
 * compared with the bytes the encoder returns for the same input.
 */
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

TEST(PngChecksums, MatchPublishedValues) {
    // IEND has no data, and a chunk's CRC leaves out its length field, so these four letters are
    // the whole input.
    const uint8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(pngCrc32(iend, 4), 0xAE426082u);
    const std::string digits = "123456789";
    const auto* d = reinterpret_cast<const uint8_t*>(digits.data());
    EXPECT_EQ(pngCrc32(d, digits.size()), 0xCBF43926u);
    const std::string wiki = "Wikipedia";
    EXPECT_EQ(zlibAdler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
}

TEST(PngChecksums, ContinueAcrossPiecesAndLongRuns) {
    // Long runs of 0xFF are where a missing modulo reduction overflows.
    std::vector<uint8_t> data(200000, 0xFF);
    for (size_t i = 0; i < data.size(); i += 3) data[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(zlibAdler32(data.data(), data.size()), referenceAdler32(data.data(), data.size()));
    EXPECT_EQ(pngCrc32(data.data(), data.size()), referenceCrc32(data.data(), data.size()));
    // The third argument is the checksum so far: the result for the first 77777 bytes seeds the
    // run over the other 122223, and both must end where a single pass over 200000 bytes does.
    const size_t cut = 77777;
    EXPECT_EQ(zlibAdler32(data.data() + cut, data.size() - cut, zlibAdler32(data.data(), cut)),
              zlibAdler32(data.data(), data.size()));
    EXPECT_EQ(pngCrc32(data.data() + cut, data.size() - cut, pngCrc32(data.data(), cut)),
              pngCrc32(data.data(), data.size()));
}

// Image data is one filter byte per row plus 3 bytes a pixel; stored blocks hold 65535 at most.
struct BlockCase {
    int32_t width, height;
    // Expected sizes in file order. They add up to height * (1 + 3 * width): 320 x 364 gives 364 *
    // 961 = 349804 = 5 * 65535 + 22129.
    std::vector<uint32_t> blocks;
};

class PngRoundTrip : public testing::TestWithParam<BlockCase> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixelsInStoredBlocks) {
    const BlockCase& c = GetParam();
    std::vector<uint8_t> rgb = patternImage(c.width, c.height);
    DecodedPng d = decodeStoredPng(encodePngRgb(rgb.data(), c.width, c.height));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(d.height, static_cast<uint32_t>(c.height));
    EXPECT_EQ(d.rgb, rgb);
    EXPECT_EQ(d.storedBlockSizes, c.blocks);
    // Only the last block may carry the final flag, because an inflater stops at the first block
    // that has it.
    for (size_t i = 0; i < d.finalFlags.size(); ++i)
        EXPECT_EQ(d.finalFlags[i], i + 1 == d.finalFlags.size()) << "block " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         testing::Values(BlockCase{1, 1, {4}}, BlockCase{3, 2, {20}},
                                         BlockCase{1456, 15, {65535}},    // exactly one full block
                                         BlockCase{5, 4096, {65535, 1}},  // one byte over
                                         BlockCase{320,
                                                   364,
                                                   {65535, 65535, 65535, 65535, 65535,
                                                    22129}}));  // the default play field

TEST(PngWriter, LargeImageBlocksAllFullButTheLast) {
    const int32_t w = 1280, h = 1024;
    std::vector<uint8_t> rgb = patternImage(w, h);
    DecodedPng d = decodeStoredPng(encodePngRgb(rgb.data(), w, h));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.rgb, rgb);
    const size_t raw = static_cast<size_t>(h) * (1 + 3 * w);
    // Division rounded up: 1024 * 3841 = 3933184 bytes fill 60 blocks and leave 1084 bytes for a
    // 61st.
    ASSERT_EQ(d.storedBlockSizes.size(), (raw + 65534) / 65535);
    for (size_t i = 0; i + 1 < d.storedBlockSizes.size(); ++i)
        EXPECT_EQ(d.storedBlockSizes[i], 65535u);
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

// Both widths divide by 3, as the relabelling requires. At 300 x 60 a row takes 1201 bytes, so the
// first block ends 681 bytes into the 55th row.
TEST(PngWriterRgba, StoresFourBytesAPixelUnderColourTypeSix) {
    // 300 x 60 crosses a stored-block boundary in the middle of a row.
    for (auto [w, h] : {std::pair{3, 2}, {300, 60}}) {
        // patternImage makes 3 bytes a pixel, so the buffer starts out three times too long: 3 x 2
        // gives 12 * 2 * 3 = 72 bytes, cut to 24.
        std::vector<uint8_t> rgba = patternImage(w * 4, h);
        rgba.resize(static_cast<size_t>(w) * h * 4);
        DecodedPng d = decodeStoredPng(relabelRgbaAsRgb(encodePngRgba(rgba.data(), w, h)));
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
