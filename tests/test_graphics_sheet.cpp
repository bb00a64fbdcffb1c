#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/sheet_file.h"
#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"
#include "gfx/text.h"

namespace {

constexpr int32_t kW = 1280;
constexpr int32_t kH = 1024;

// Stores v low byte first, the order of BMP header fields: 12345 is 0x3039 and becomes 39 30 00
// 00. The vector is not grown, so at + 4 must not pass its end.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A valid file whose pixel value says where it lies: x + 3 y, so any row or column slip shows.
std::vector<uint8_t> patternedFile(int32_t width = kW, int32_t height = kH) {
    // The widths used here, 1280 and 1284, are multiples of 4, so a BMP row needs no padding bytes
    // and the width is also the pitch.
    std::vector<uint8_t> topDown(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            topDown[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(x + 3 * y);
    return makeSheetBmp(width, height, topDown.data());
}

// Both ways in, which must agree in everything: from memory, and from a whole file's buffer that
// the sheet then keeps (the game's).
SheetLoadResult load(const std::vector<uint8_t>& bytes) {
    const SheetLoadResult fromMemory = LoadGraphicsSheetFromMemory(bytes.data(), bytes.size());
    const GraphicsSheet sheet = graphicsSheet;
    const GamePalette palette = gamePalette;
    const SheetLoadResult fromFile = LoadGraphicsSheetFromFile(std::vector<uint8_t>(bytes));
    EXPECT_EQ(fromFile, fromMemory);
    EXPECT_EQ(graphicsSheet.valid, sheet.valid);
    EXPECT_EQ(graphicsSheet.width, sheet.width);
    EXPECT_EQ(graphicsSheet.height, sheet.height);
    EXPECT_TRUE(graphicsSheet.pixels == sheet.pixels);
    EXPECT_EQ(std::memcmp(&gamePalette, &palette, sizeof palette), 0);
    return fromFile;
}

// The twenty static colours sit at both ends of the palette: table items 0 to 9 at entries 0 to 9,
// items 10 to 19 at entries 246 to 255. With i = 3, entry 249 must equal kStaticColours[13]. This
// holds after a refused load as well as after a good one.
void expectStaticColours() {
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(gamePalette.entries[i].red, kStaticColours[i].red) << i;
        EXPECT_EQ(gamePalette.entries[i].green, kStaticColours[i].green) << i;
        EXPECT_EQ(gamePalette.entries[i].blue, kStaticColours[i].blue) << i;
        EXPECT_EQ(gamePalette.entries[246 + i].red, kStaticColours[10 + i].red) << 246 + i;
        EXPECT_EQ(gamePalette.entries[246 + i].green, kStaticColours[10 + i].green) << 246 + i;
        EXPECT_EQ(gamePalette.entries[246 + i].blue, kStaticColours[10 + i].blue) << 246 + i;
    }
}

TEST(GraphicsSheet, ReadsRowsBottomUpWithWidthAsPitch) {
    // The second size exceeds the minimum in both directions, so a loader that assumed 1280 as the
    // pitch would read the wrong pixels.
    for (const auto& [w, h] : {std::pair{kW, kH}, std::pair{1284, 1030}}) {
        ASSERT_EQ(load(patternedFile(w, h)), SheetLoadResult::Loaded);
        ASSERT_TRUE(graphicsSheet.valid);
        EXPECT_EQ(graphicsSheet.width, w);
        EXPECT_EQ(graphicsSheet.height, h);
        ASSERT_EQ(graphicsSheet.pixels.size(), static_cast<size_t>(w) * h);
        // The corners catch a swapped row order or a shifted column. For the last one at 1280 x
        // 1024 the value is 1279 + 3 * 1023 = 4348, which is 252 in a byte.
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {7, 5}})
            EXPECT_EQ(sheetPixelAt(x, y), static_cast<uint8_t>(x + 3 * y)) << x << "," << y;
        // Sheet row 0 is the last row of the block.
        EXPECT_EQ(graphicsSheet.pixels[static_cast<size_t>(h - 1) * w + 7], 7);
    }
}

TEST(GraphicsSheet, PaletteTakesTheMiddleFromTheFileAndTheEndsFromTheStaticColours) {
    ASSERT_EQ(load(patternedFile()), SheetLoadResult::Loaded);
    // The file's colour table gives each channel its own formula, so exchanged channels show up.
    // Entry 100 has blue 100, green 155 and red 700 mod 256 = 188.
    for (int i = 10; i <= 245; ++i) {
        const PaletteEntry& e = gamePalette.entries[i];
        EXPECT_EQ(e.blue, i) << i;
        EXPECT_EQ(e.green, 255 - i) << i;
        EXPECT_EQ(e.red, static_cast<uint8_t>(7 * i)) << i;
        EXPECT_EQ(e.flags, 0x04) << i;
    }
    expectStaticColours();
    // The helper above compares with kStaticColours itself and would not notice a wrong table.
    // These literals pin a part of its values.
    const struct {
        int index;
        uint8_t r, g, b;
    } known[] = {{0, 0, 0, 0},         {1, 128, 0, 0},       {3, 128, 128, 0},
                 {7, 192, 192, 192},   {8, 192, 220, 192},   {9, 166, 202, 240},
                 {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128},
                 {249, 255, 0, 0},     {252, 0, 0, 255},     {255, 255, 255, 255}};
    for (const auto& k : known) {
        const PaletteEntry& e = gamePalette.entries[k.index];
        EXPECT_EQ(e.red, k.r) << k.index;
        EXPECT_EQ(e.green, k.g) << k.index;
        EXPECT_EQ(e.blue, k.b) << k.index;
    }
}

TEST(GraphicsSheet, BytesAfterThePixelBlockAndTheFileSizeFieldAreIgnored) {
    std::vector<uint8_t> bytes = patternedFile();
    // The size field now states far less than the real length, and the next line makes the real
    // length 100 bytes too long. The pixel count must still come from width times height.
    put32(bytes, 2, 12345);
    bytes.resize(bytes.size() + 100, 0xEE);
    ASSERT_EQ(load(bytes), SheetLoadResult::Loaded);
    EXPECT_EQ(graphicsSheet.pixels.size(), static_cast<size_t>(kW) * kH);
    EXPECT_EQ(sheetPixelAt(kW - 1, kH - 1), static_cast<uint8_t>(kW - 1 + 3 * (kH - 1)));
}

TEST(GraphicsSheet, GlyphTableMovesToTheSheetOnceWhateverTheLoads) {
    const std::vector<uint8_t> good = patternedFile();
    const std::vector<uint8_t> bad(10, 0);
    // Two good loads surround a refused one, and a missing file follows. An offset added on every
    // load, or taken back by a refusal, would give other coordinates below.
    load(good);
    load(bad);
    load(good);
    loadSheetFile("/nonexistent/TVGfx.dat");
    // The space at font-area (1, 1); 'A' after '@' (19 wide) in the second row.
    EXPECT_EQ(GlyphTable[uint8_t{' '}].x, 481);
    EXPECT_EQ(GlyphTable[uint8_t{' '}].y, 500);
    // The font area starts at (480, 499) on the sheet, so 'A' at (21, 24) inside it lies at (501,
    // 523).
    EXPECT_EQ(GlyphTable[uint8_t{'A'}].x, 480 + 21);
    EXPECT_EQ(GlyphTable[uint8_t{'A'}].y, 499 + 24);
}

// One way to spoil a file: damage edits a fresh valid copy in place, and what names the case in
// failure messages.
struct BadFile {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
};

// Offsets are those of the BMP headers: 10 pixel offset, 18 width, 22 height, 28 bit count, 30
// compression, 46 colours used. The headers take 14 + 40 = 54 bytes and the colour table 256 * 4 =
// 1024, so pixels start at 1078. Setting only byte 29 makes the bit count 256 + 8 = 264, which a
// check of the low byte alone would accept.
const BadFile kBadFiles[] = {
    {"empty", [](auto& b) { b.clear(); }},
    {"only the file header", [](auto& b) { b.resize(14); }},
    {"headers without colour table", [](auto& b) { b.resize(54); }},
    {"colour table cut short", [](auto& b) { b.resize(1077); }},
    {"no pixels at all", [](auto& b) { b.resize(1078); }},
    {"pixel block one byte short", [](auto& b) { b.pop_back(); }},
    {"bit count 4", [](auto& b) { b[28] = 4; }},
    {"bit count 24", [](auto& b) { b[28] = 24; }},
    {"bit count 264 (high byte set)", [](auto& b) { b[29] = 1; }},
    {"top-down", [](auto& b) { put32(b, 22, static_cast<uint32_t>(-kH)); }},
    {"narrower than 1280", [](auto& b) { put32(b, 18, 1276); }},
    {"lower than 1024", [](auto& b) { put32(b, 22, 1020); }},
    {"negative width", [](auto& b) { put32(b, 18, static_cast<uint32_t>(-kW)); }},
    {"run-length compressed", [](auto& b) { put32(b, 30, 1); }},
    {"bit-field compression", [](auto& b) { put32(b, 30, 3); }},
    {"16 colours used", [](auto& b) { put32(b, 46, 16); }},
    {"257 colours used", [](auto& b) { put32(b, 46, 257); }},
    {"pixel offset past the colour table", [](auto& b) { put32(b, 10, 1080); }},
    {"pixel offset inside the colour table", [](auto& b) { put32(b, 10, 54); }},
    // Products that wrap in 32 bits: 65536 x 65536 = 2^32, 0x7FFFFFFF squared.
    {"width and height 65536",
     [](auto& b) {
         put32(b, 18, 65536);
         put32(b, 22, 65536);
     }},
    {"huge width and height",
     [](auto& b) {
         // In 32 bits this product wraps to 1, so a length check made on the wrapped value would
         // be met by a file with a single pixel.
         put32(b, 18, 0x7FFFFFFF);
         put32(b, 22, 0x7FFFFFFF);
     }},
    {"huge height", [](auto& b) { put32(b, 22, 0x7FFFFFFF); }},
    {"width larger than the pixels", [](auto& b) { put32(b, 18, kW + 4); }},
};

TEST(GraphicsSheet, UnusableFilesAreRefusedAsIfTheyCouldNotBeOpened) {
    // Sizes the back buffer once before the cases; the pixel check at the end of the loop would
    // prove nothing on an empty one.
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        ASSERT_EQ(load(patternedFile()), SheetLoadResult::Loaded);
        std::vector<uint8_t> bytes = patternedFile();
        bad.damage(bytes);
        EXPECT_EQ(load(bytes), SheetLoadResult::CannotOpen);
        EXPECT_FALSE(graphicsSheet.valid);
        expectStaticColours();
        // The OR is 0 only when all three channels are. These entries came from the good file just
        // loaded, so black shows that the refusal cleared them.
        for (int i = 10; i <= 245; ++i) {
            const PaletteEntry& e = gamePalette.entries[i];
            ASSERT_EQ(e.red | e.green | e.blue, 0) << "entry " << i << " is not black";
        }

        // Nothing is ever drawn from a refused sheet.
        std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), 7);
        BlitOpaque(0, 0, 32, 32, 0, 0);
        BlitKeyed(0, 0, 32, 32, 32, 0);
        BlitPunch(0, 0, 32, 32, 64, 0);
        BlitTinted(0, 0, 32, 32, 96, 0, 5, 0, 320);
        BlitShade(0, 0, 32, 32, 128, 0);
        // These last two also return a value, which has to be 0 when there is no sheet to draw
        // from.
        EXPECT_EQ(BlitEraseOverlap(0, 0, 32, 32, 160, 0), 0);
        EXPECT_EQ(BlitIntoEmpty(0, 0, 32, 32, 192, 0), 0);
        for (uint8_t p : backBuffer.pixels) ASSERT_EQ(p, 7);
    }
}

TEST(GraphicsSheet, NullMemoryIsRefused) {
    // The length would be enough for a full sheet of 1078 + 1280 * 1024 = 1311798 bytes, so it
    // gives no reason of its own to refuse.
    EXPECT_EQ(LoadGraphicsSheetFromMemory(nullptr, 5000000), SheetLoadResult::CannotOpen);
    EXPECT_FALSE(graphicsSheet.valid);
}

std::string writeTemp(const char* name, const std::vector<uint8_t>& bytes) {
    std::string path = std::string(TOVRIN_TEST_TMP) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(GraphicsSheet, ReadsTheFileFromDisk) {
    const std::string good = writeTemp("sheet_good.dat", patternedFile());
    ASSERT_EQ(loadSheetFile(good), SheetLoadResult::Loaded);
    EXPECT_TRUE(graphicsSheet.valid);
    // 100 + 3 * 200 = 700, stored as 188.
    EXPECT_EQ(sheetPixelAt(100, 200), static_cast<uint8_t>(100 + 600));
    EXPECT_EQ(gamePalette.entries[100].blue, 100);
    EXPECT_EQ(std::remove(good.c_str()), 0);
}

TEST(GraphicsSheet, UnreadableFilesOnDiskAreRefused) {
    std::vector<uint8_t> truncated = patternedFile();
    // Exactly one row of 1280 bytes is missing, while the headers still promise 1024 rows.
    truncated.resize(truncated.size() - 1280);
    std::vector<uint8_t> topDown = patternedFile();
    put32(topDown, 22, static_cast<uint32_t>(-kH));
    // A FIFO without a writer would block a plain open for ever.
    const std::string fifo = std::string(TOVRIN_TEST_TMP) + "/sheet_fifo.dat";
    // mkfifo fails if the name exists, for instance after an aborted run, so a leftover is removed
    // first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Besides damaged files the list has paths that are not regular files. /dev/zero delivers
    // bytes without end, so a loader that read until end of file would not come back.
    const std::string paths[] = {
        "/nonexistent/TVGfx.dat",
        TOVRIN_TEST_TMP,  // a directory
        fifo,
        "/dev/zero",
        writeTemp("sheet_truncated.dat", truncated),
        writeTemp("sheet_topdown.dat", topDown),
        writeTemp("sheet_short.dat", std::vector<uint8_t>(100, 0)),
    };
    for (const std::string& path : paths) {
        ASSERT_EQ(load(patternedFile()), SheetLoadResult::Loaded);
        EXPECT_EQ(loadSheetFile(path), SheetLoadResult::CannotOpen) << path;
        EXPECT_FALSE(graphicsSheet.valid) << path;
        expectStaticColours();
    }
    std::remove(fifo.c_str());
}

TEST(GraphicsSheet, SyntheticTestSheetLoads) {
    loadTestSheet();
    ASSERT_TRUE(graphicsSheet.valid);
    EXPECT_EQ(graphicsSheet.width, 1280);
    EXPECT_EQ(graphicsSheet.height, 1024);
}

}  // namespace
