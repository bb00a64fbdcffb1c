/*
 * Checks the routines that copy rectangles from the 1280 x 1024 sheet of 8-bit pixels into the
 * back buffer: the rule each applies per pixel, clipping at the edges, and what the overlap tests
 * return. The fixture builds a sheet in memory with two small shapes on a background of 0, loads
 * it and rebuilds the buffer; a test then draws and reads single pixels back. Sheet and buffer are
 * global, so tests refill the buffer between draws, and a test that replaces the sheet relies on
 * the next SetUp to load the usual one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"

namespace {

// A 4 x 3 sprite with holes, and an 8 x 8 block whose every pixel is different (1..64).
constexpr int32_t kSpriteX = 100, kSpriteY = 200;
// The holes are at column 2 of row 0 and column 1 of row 1. The other values are all different, so
// a shifted pixel shows.
constexpr uint8_t kSprite[3][4] = {{1, 2, 0, 3}, {4, 0, 5, 6}, {7, 8, 9, 10}};
constexpr int32_t kBlockX = 300, kBlockY = 400;
// The value tells where a pixel came from: 20 is 1 + 3 + 8 * 2, column 3 of row 2. It is never 0
// inside the block, so the block has no holes and nonZero() counts all that is drawn of it.
uint8_t blockPixel(int32_t col, int32_t row) {
    return static_cast<uint8_t>(1 + col + 8 * row);
}

class Blitters : public testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> topDown(1280 * 1024, 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                topDown[(kSpriteY + y) * 1280 + kSpriteX + x] = kSprite[y][x];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                topDown[(kBlockY + y) * 1280 + kBlockX + x] = blockPixel(x, y);
        const std::vector<uint8_t> file = makeSheetBmp(1280, 1024, topDown.data());
        // A fatal failure in SetUp keeps the test body from running, so no test draws from a sheet
        // that did not load.
        ASSERT_EQ(LoadGraphicsSheetFromMemory(file.data(), file.size()), SheetLoadResult::Loaded);
        computeScreenLayout(542, 388, 0);
        rebuildBackBuffer();
    }
    // Reads through the pointer without a range check, so x and y must lie inside the buffer.
    static uint8_t at(int32_t x, int32_t y) { return *bufferPixel(x, y); }
    static void fillBuffer(uint8_t v) {
        std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), v);
    }
    // Looks at the whole buffer, so a stray pixel anywhere spoils the count. A pixel drawn with
    // value 0 is not seen.
    static int nonZero() {
        return static_cast<int>(std::count_if(backBuffer.pixels.begin(), backBuffer.pixels.end(),
                                              [](uint8_t p) { return p != 0; }));
    }
    // Puts a 4 x 3 destination pattern at (dx, dy).
    static void setDest(const uint8_t (&d)[3][4], int32_t dx, int32_t dy) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) *bufferPixel(dx + x, dy + y) = d[y][x];
    }
    static void expectDest(const uint8_t (&e)[3][4], int32_t dx, int32_t dy) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(at(dx + x, dy + y), e[y][x]) << "column " << x << " row " << y;
    }
};

// Every routine over the same destination: empty pixels (0) and shadable ones (224).
constexpr uint8_t kDest[3][4] = {{0, 0, 224, 224}, {224, 0, 0, 224}, {0, 224, 224, 0}};

// Sprite and destination together give all four pairings: a sprite pixel over 0 and over 224, and
// a hole over 0 and over 224. Routines that return nothing are wrapped to return 0, so one table
// serves for all.
TEST_F(Blitters, EachRoutineAppliesItsPixelRule) {
    using Run = int32_t (*)(int32_t dx, int32_t dy);
    struct Case {
        const char* name;
        Run run;
        uint8_t expected[3][4];
        int32_t result;
    };
    const Case cases[] = {
        {"opaque",
         [](int32_t dx, int32_t dy) {
             // Holes are copied too: column 2 of row 0 turns from 224 to 0.
             BlitOpaque(kSpriteX, kSpriteY, 4, 3, dx, dy);
             return 0;
         },
         {{1, 2, 0, 3}, {4, 0, 5, 6}, {7, 8, 9, 10}},
         0},
        {"keyed",
         [](int32_t dx, int32_t dy) {
             BlitKeyed(kSpriteX, kSpriteY, 4, 3, dx, dy);
             return 0;
         },
         {{1, 2, 224, 3}, {4, 0, 5, 6}, {7, 8, 9, 10}},
         0},
        {"punch",
         [](int32_t dx, int32_t dy) {
             // The sprite serves as a stencil here: its non-zero pixels set the destination to 0,
             // and its holes leave it alone.
             BlitPunch(kSpriteX, kSpriteY, 4, 3, dx, dy);
             return 0;
         },
         {{0, 0, 224, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         0},
        {"erase overlap",
         [](int32_t dx, int32_t dy) { return BlitEraseOverlap(kSpriteX, kSpriteY, 4, 3, dx, dy); },
         {{0, 0, 224, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         1},
        {"into empty",
         [](int32_t dx, int32_t dy) { return BlitIntoEmpty(kSpriteX, kSpriteY, 4, 3, dx, dy); },
         {{1, 2, 224, 224}, {224, 0, 5, 224}, {7, 224, 224, 10}},
         1},
        {"tinted by 250",
         [](int32_t dx, int32_t dy) {
             // The sum is kept to 8 bits: 7 + 250 = 257 gives 1, and 6 + 250 = 256 gives 0. That 0
             // is still written over the 224, because holes are judged by the sheet's pixel before
             // the offset is added.
             BlitTinted(kSpriteX, kSpriteY, 4, 3, dx, dy, 250, 0, 320);
             return 0;
         },
         {{251, 252, 224, 253}, {254, 0, 255, 0}, {1, 2, 3, 4}},
         0},
        {"shade",
         [](int32_t dx, int32_t dy) {
             // The sprite's own values do not matter, only where it is non-zero. There 224 rises
             // by 8 to 232, while 0 lies outside the ramp and stays.
             BlitShade(kSpriteX, kSpriteY, 4, 3, dx, dy);
             return 0;
         },
         {{0, 0, 224, 232}, {232, 0, 0, 232}, {0, 232, 232, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillBuffer(0);
        setDest(kDest, 50, 60);
        EXPECT_EQ(c.run(50, 60), c.result);
        expectDest(c.expected, 50, 60);
        // Nothing outside the rectangle changes.
        EXPECT_EQ(at(49, 60), 0);
        EXPECT_EQ(at(54, 60), 0);
        EXPECT_EQ(at(50, 59), 0);
        EXPECT_EQ(at(50, 63), 0);
    }
}

TEST_F(Blitters, OverlapTestsReportNothingOverEmptyBuffer) {
    // The result is 1 only when a non-zero sprite pixel meets a non-zero destination pixel.
    EXPECT_EQ(BlitEraseOverlap(kSpriteX, kSpriteY, 4, 3, 10, 10), 0);
    EXPECT_EQ(BlitIntoEmpty(kSpriteX, kSpriteY, 4, 3, 10, 10), 0);
    EXPECT_EQ(at(10, 10), 1);  // drawn, only not counted
    // A non-zero destination under a transparent source pixel is no overlap either.
    fillBuffer(0);
    *bufferPixel(12, 10) = 99;  // under the sprite's hole at column 2, row 0
    EXPECT_EQ(BlitEraseOverlap(kSpriteX, kSpriteY, 4, 3, 10, 10), 0);
    EXPECT_EQ(BlitIntoEmpty(kSpriteX, kSpriteY, 4, 3, 10, 10), 0);
    EXPECT_EQ(at(12, 10), 99);
}

TEST_F(Blitters, IntoEmptyKeepsAPixelAlreadyThereAndDrawsTheRest) {
    *bufferPixel(21, 12) = 77;  // under sprite pixel (1, 2) = 8
    // One blocked pixel is enough for a result of 1, but it does not stop the rest of the sprite
    // from being drawn.
    EXPECT_EQ(BlitIntoEmpty(kSpriteX, kSpriteY, 4, 3, 20, 10), 1);
    EXPECT_EQ(at(21, 12), 77);
    EXPECT_EQ(at(20, 10), 1);
    EXPECT_EQ(at(23, 12), 10);
    EXPECT_EQ(at(22, 11), 5);
}

struct ClipCase {
    const char* side;
    int32_t dx, dy;
    int32_t firstCol, firstRow;  // first source column and row that is drawn
    int32_t cols, rows;          // how many are drawn
};

// Buffer 320 x 384. The 8 x 8 block hanging over each side, and over two corners.
const ClipCase kClipCases[] = {
    {"left", -3, 50, 3, 0, 5, 8},
    {"top", 40, -2, 0, 2, 8, 6},
    {"right", 315, 50, 0, 0, 5, 8},
    {"bottom", 40, 381, 0, 0, 8, 3},
    {"top-left", -7, -7, 7, 7, 1, 1},
    {"bottom-right", 319, 383, 0, 0, 1, 1},
    {"hidden top lines", 40, 0, 0, 0, 8, 8},
};

TEST_F(Blitters, ClippingCutsAtEverySideWithTheRightSourceOffset) {
    using Blit = void (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    // The four routines that copy pixel values, brought to one signature. The tint is 0 and its
    // window the full width, so the same expected pixels hold for all.
    const Blit blits[] = {BlitOpaque, BlitKeyed,
                          [](int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
                              BlitIntoEmpty(sx, sy, w, h, dx, dy);
                          },
                          [](int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
                              BlitTinted(sx, sy, w, h, dx, dy, 0, 0, 320);
                          }};
    for (int b = 0; b < 4; ++b)
        for (const ClipCase& c : kClipCases) {
            SCOPED_TRACE(testing::Message() << "blit " << b << ", " << c.side);
            // BlitIntoEmpty draws on zeros only, so what the last case left must go.
            fillBuffer(0);
            blits[b](kBlockX, kBlockY, 8, 8, c.dx, c.dy);
            // The count rules out pixels beyond the visible part; the loop below then checks each
            // visible one. For "left", dx = -3 hides three columns, so 5 * 8 = 40 pixels remain
            // and the first comes from source column 3.
            EXPECT_EQ(nonZero(), c.cols * c.rows);
            const int32_t left = std::max(c.dx, 0), top = std::max(c.dy, 0);
            for (int32_t r = 0; r < c.rows; ++r)
                for (int32_t col = 0; col < c.cols; ++col)
                    ASSERT_EQ(at(left + col, top + r), blockPixel(c.firstCol + col, c.firstRow + r))
                        << "column " << col << " row " << r;
        }
}

TEST_F(Blitters, WhollyOutsideDrawsNothingAndOverlapsNothing) {
    const struct {
        // The first four miss the buffer by a single pixel: at -8 the last column falls on -1.
        // With dy = 2147483640, adding the height of 8 overflows 32 bits, so a bottom edge
        // computed that way would come out negative.
        int32_t dx, dy;
    } outside[] = {{-8, 50},           {320, 50},       {40, -8},       {40, 384},
                   {-100000, -100000}, {2000000000, 5}, {5, 2147483640}};
    for (const auto& o : outside) {
        SCOPED_TRACE(testing::Message() << o.dx << "," << o.dy);
        // 5 rather than 0, because punching and erasing write 0 and would go unseen on an empty
        // buffer.
        fillBuffer(5);
        BlitOpaque(kBlockX, kBlockY, 8, 8, o.dx, o.dy);
        BlitKeyed(kBlockX, kBlockY, 8, 8, o.dx, o.dy);
        BlitPunch(kBlockX, kBlockY, 8, 8, o.dx, o.dy);
        BlitShade(kBlockX, kBlockY, 8, 8, o.dx, o.dy);
        BlitTinted(kBlockX, kBlockY, 8, 8, o.dx, o.dy, 1, -1000, 1000);
        EXPECT_EQ(BlitEraseOverlap(kBlockX, kBlockY, 8, 8, o.dx, o.dy), 0);
        EXPECT_EQ(BlitIntoEmpty(kBlockX, kBlockY, 8, 8, o.dx, o.dy), 0);
        for (uint8_t p : backBuffer.pixels) ASSERT_EQ(p, 5);
    }
    // Empty and negative sizes draw nothing either.
    fillBuffer(5);
    BlitOpaque(kBlockX, kBlockY, 0, 8, 10, 10);
    BlitKeyed(kBlockX, kBlockY, -5, 8, 10, 10);
    EXPECT_EQ(BlitIntoEmpty(kBlockX, kBlockY, 8, -1, 10, 10), 0);
    for (uint8_t p : backBuffer.pixels) ASSERT_EQ(p, 5);
}

TEST_F(Blitters, SourceReachingPastTheSheetIsNotRead) {
    // Each rectangle leaves the sheet on one side: 1275 + 8 = 1283 is past the width of 1280, 1020
    // + 8 = 1028 past the height of 1024, two start at -1, and the last is wider than the sheet.
    const struct {
        int32_t sx, sy, w, h;
    } sources[] = {{1275, 0, 8, 8}, {0, 1020, 8, 8}, {-1, 0, 8, 8}, {0, -1, 8, 8}, {5, 5, 2000, 1}};
    for (const auto& s : sources) {
        fillBuffer(0);
        BlitOpaque(s.sx, s.sy, s.w, s.h, 10, 10);
        BlitKeyed(s.sx, s.sy, s.w, s.h, 10, 10);
        EXPECT_EQ(BlitEraseOverlap(s.sx, s.sy, s.w, s.h, 10, 10), 0);
        EXPECT_EQ(nonZero(), 0);
    }
}

TEST_F(Blitters, TintedUsesItsOwnHorizontalWindow) {
    // The left edge is included and the right one is not: 102 to 105 over a sprite at 100 shows
    // three columns, starting with source column 2. `firstX` is the first buffer column drawn and
    // `firstCol` the sheet column that lands there.
    const struct {
        const char* what;
        int32_t dx, clipLeft, clipRight;
        int32_t firstX, firstCol, cols;
    } cases[] = {
        {"window inside the sprite", 100, 102, 105, 102, 2, 3},
        {"window wider than the sprite", 100, 50, 200, 100, 0, 8},
        {"left edge below 0 is raised to 0", -3, -50, 200, 0, 3, 5},
        {"right edge past 320 is lowered to 320", 316, 0, 1000, 316, 0, 4},
        {"empty window", 100, 104, 104, 0, 0, 0},
        {"reversed window", 100, 106, 102, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fillBuffer(0);
        BlitTinted(kBlockX, kBlockY, 8, 8, c.dx, 20, 0, c.clipLeft, c.clipRight);
        EXPECT_EQ(nonZero(), c.cols * 8);
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t col = 0; col < c.cols; ++col)
                ASSERT_EQ(at(c.firstX + col, 20 + r), blockPixel(c.firstCol + col, r));
    }
}

TEST_F(Blitters, TintedOffsetWrapsAt256) {
    std::vector<uint8_t> topDown(1280 * 1024, 0);
    topDown[0] = 10;
    topDown[1] = 3;
    const std::vector<uint8_t> file = makeSheetBmp(1280, 1024, topDown.data());
    ASSERT_EQ(LoadGraphicsSheetFromMemory(file.data(), file.size()), SheetLoadResult::Loaded);
    // 10 + 250 = 260 wraps to 4, and 3 + 250 = 253 fits. An offset of -6 equals 250 modulo 256, so
    // the second draw must give the same two values.
    BlitTinted(0, 0, 2, 1, 0, 0, 250, 0, 320);
    EXPECT_EQ(at(0, 0), 4);
    EXPECT_EQ(at(1, 0), 253);
    BlitTinted(0, 0, 2, 1, 0, 1, -6, 0, 320);
    EXPECT_EQ(at(0, 1), 4);
    EXPECT_EQ(at(1, 1), 253);
}

TEST_F(Blitters, ShadowsShiftOnlyTheRampAndStackUpTo245) {
    const struct {
        // 224 gains 8 to reach 232, and in a second shadow 232 gains 5 to reach 237. 240 reaches
        // 245 at once and stays there.
        uint8_t before, once, twice;
    } cases[] = {{224, 232, 237}, {230, 236, 241}, {240, 245, 245}, {244, 245, 245},
                 {245, 245, 245}, {0, 0, 0},       {223, 223, 223}, {100, 100, 100}};
    // Block pixels are all non-zero: the whole 8 x 8 area is shaded.
    for (const auto& c : cases) {
        fillBuffer(c.before);
        BlitShade(kBlockX, kBlockY, 8, 8, 30, 30);
        EXPECT_EQ(at(33, 33), c.once) << int{c.before};
        // The two shadows cover 30 to 37 and 34 to 41 both ways, so (35, 35) lies in both and (33,
        // 33) only in the first.
        BlitShade(kBlockX, kBlockY, 8, 8, 34, 34);
        EXPECT_EQ(at(35, 35), c.twice) << int{c.before};
        EXPECT_EQ(at(33, 33), c.once) << "outside the second shadow";
    }
}

TEST(ShadeTable, IncrementsOnlyTheRamp224To244) {
    // The table holds what to add, not the result. The steps shrink at the end so that no sum
    // passes 245: 240 + 5, 241 + 4 and so on to 244 + 1.
    const uint8_t ramp[21] = {8, 8, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1};
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(ShadeTable[i], i >= 224 && i <= 244 ? ramp[i - 224] : 0) << i;
}

TEST_F(Blitters, OpaqueCopiesWholeTilesIncludingIndexZero) {
    fillBuffer(9);
    // Starting 14 columns left of the sprite and 10 rows above it puts the sprite at (78, 42) in
    // the buffer. The zeros around it must replace the 9s.
    BlitOpaque(kSpriteX - 14, kSpriteY - 10, 32, 32, 64, 32);
    for (int32_t y = 32; y < 64; ++y)
        for (int32_t x = 64; x < 96; ++x) {
            const int32_t sx = x - 64 - 14, sy = y - 32 - 10;
            const uint8_t expected = sx >= 0 && sx < 4 && sy >= 0 && sy < 3 ? kSprite[sy][sx] : 0;
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(at(63, 32), 9);
    EXPECT_EQ(at(96, 32), 9);
}

TEST_F(Blitters, NothingIsDrawnFromARefusedSheet) {
    const uint8_t nothing[4] = {0, 0, 0, 0};
    // SetUp had loaded a good sheet. Once a load is refused that one must not be drawn from
    // either, or the block's non-zero pixels would show up.
    LoadGraphicsSheetFromMemory(nothing, sizeof nothing);
    fillBuffer(0);
    BlitOpaque(kBlockX, kBlockY, 8, 8, 0, 0);
    BlitTinted(kBlockX, kBlockY, 8, 8, 0, 0, 3, 0, 320);
    EXPECT_EQ(nonZero(), 0);
}

}  // namespace
