/*
 * Draws strings into the 8-bit back buffer and reads the pixels back to check the left, right and
 * centred text functions. The tables and width sums beneath them are checked on their own, without
 * a buffer. The drawing tests share one global buffer in which index 0 means nothing was drawn, so
 * they judge a text by the first and last nonzero column of a row. Glyph cells of the test sheet
 * are solid, which lets those columns equal the glyph widths exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fixtures/test_sheet.h"
#include "game/texts.h"
#include "gfx/back_buffer.h"
#include "gfx/screen_layout.h"
#include "gfx/text.h"

namespace {

class Text : public testing::Test {
protected:
    // Only this step rebuilds the buffer, so a test that draws twice over the same rows has to
    // fill the pixels with 0 in between.
    void SetUp() override {
        loadTestSheet();
        computeScreenLayout(542, 388, 0);
        rebuildBackBuffer();
    }
    static uint8_t at(int32_t x, int32_t y) { return *bufferPixel(x, y); }
    // The columns of buffer row y that hold anything, as [first, last]; {-1, -1} when none.
    static std::pair<int32_t, int32_t> drawnColumns(int32_t y) {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < kBufferWidth; ++x)
            if (at(x, y) != 0) {
                // The first hit is kept while the last keeps moving, so a blank gap inside a text
                // does not split the span.
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    static bool bufferEmpty() {
        return std::all_of(backBuffer.pixels.begin(), backBuffer.pixels.end(),
                           [](uint8_t p) { return p == 0; });
    }
};

TEST(GlyphTable, PositionsFollowTheRowsOfWidths) {
    shiftGlyphTableToSheet();  // done by any load; only the first call acts
    const struct {
        // Positions are relative to the glyph area, whose corner lies at (480, 499) on the sheet.
        // Cells are one pixel apart: ' ' starts at 1 and is 6 wide, so '!' starts at 1 + 6 + 1 =
        // 8. Rows follow every 23 lines, 1, 24, 47 and so on.
        int code, x, y, width;
    } cases[] = {
        {' ', 1, 1, 6},    {'!', 8, 1, 6},     {'0', 146, 1, 11},   {'@', 1, 24, 19},
        {'A', 21, 24, 13}, {'z', 279, 47, 10}, {127, 327, 47, 6},   {160, 1, 70, 6},
        {196, 61, 93, 14}, {214, 295, 93, 14}, {252, 312, 116, 11}, {255, 347, 116, 10},
    };
    for (const auto& c : cases) {
        const GlyphEntry& g = GlyphTable[c.code];
        EXPECT_EQ(g.x, 480 + c.x) << c.code;
        EXPECT_EQ(g.y, 499 + c.y) << c.code;
        EXPECT_EQ(g.width, c.width) << c.code;
    }
    // Codes below 32 and from 128 to 159 have no cell of their own and share the entry of the
    // space. Code 160 is the first after that gap with its own cell.
    for (int code : {0, 1, 10, 31, 128, 130, 150, 159}) {
        EXPECT_EQ(GlyphTable[code].x, GlyphTable[uint8_t{' '}].x) << code;
        EXPECT_EQ(GlyphTable[code].y, GlyphTable[uint8_t{' '}].y) << code;
        EXPECT_EQ(GlyphTable[code].width, 6) << code;
    }
}

TEST(TextColourTable, HoldsTheNineOffsets) {
    // The first eight entries are the multiples of 24 from 0 to 168 in mixed order; the ninth is
    // negative and lowers the glyph's indices.
    const int32_t expected[9] = {48, 96, 168, 24, 120, 72, 144, 0, -6};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(TextColourTable[i], expected[i]) << i;
}

TEST(TextWidth, SumsTheGlyphWidths) {
    constexpr auto destroy = toCp1252("ZERSTÖREN SIE");
    constexpr auto miss = toCp1252("VERFEHLEN DÜRFEN SIE");
    // One byte for each letter: the Ö, two bytes in UTF-8, must have become a single code, or the
    // length would be 14.
    EXPECT_EQ(std::strlen(destroy.c_str()), 13u);
    EXPECT_EQ(textWidth(destroy.c_str()), 147);
    EXPECT_EQ(std::strlen(miss.c_str()), 20u);
    EXPECT_EQ(textWidth(miss.c_str()), 224);
    EXPECT_EQ(textWidth("PAUSE"), 62);
    EXPECT_EQ(textWidth("Weiter mit F3"), 120);
    // Two codes without a glyph count 6 each. The first byte is above 127, so it has to index the
    // table as an unsigned value.
    EXPECT_EQ(textWidth("\x80\x01"), 12);
    EXPECT_EQ(textWidth(""), 0);
}

// The start is centre - (width + 1) / 2. For "PAUSE" that is 161 - 63 / 2 = 130, and the last
// column is 130 + 62 - 1 = 191.
TEST_F(Text, CentredTextStartsHalfItsWidthLeftOfTheCentre) {
    const struct {
        const char* text;
        int32_t centre, first, last;
    } cases[] = {
        {"PAUSE", 161, 130, 191},          // 62 wide
        {"Weiter mit F3", 161, 101, 220},  // 120 wide
        {"A", 100, 93, 105},               // 13 wide: (13 + 1) / 2 = 7 to the left
        {"!", 100, 97, 102},               // 6 wide: (6 + 1) / 2 = 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), 0);
        // A half width of 200 is more than half of any text here, so the opening window cuts
        // nothing off.
        DrawTextCentred(c.text, 50, c.centre, 0, 200);
        EXPECT_EQ(drawnColumns(50), std::make_pair(c.first, c.last));
        EXPECT_EQ(drawnColumns(71), std::make_pair(c.first, c.last));  // 22 rows high
        EXPECT_EQ(drawnColumns(72).first, -1);
        EXPECT_EQ(drawnColumns(49).first, -1);
    }
}

// The window shows 2 * half width columns, starting at centre - 1 - half width: 4 gives 156 to 163
// and 20 gives 140 to 179. Zero and negative values show nothing.
TEST_F(Text, HalfWidthOpensTheTextFromTheCentre) {
    DrawTextCentred("PAUSE", 50, 161, 0, 0);
    EXPECT_TRUE(bufferEmpty());
    DrawTextCentred("PAUSE", 50, 161, 0, -8);
    EXPECT_TRUE(bufferEmpty());
    DrawTextCentred("PAUSE", 50, 161, 0, 4);
    EXPECT_EQ(drawnColumns(50), std::make_pair(156, 163));
    std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), 0);
    DrawTextCentred("PAUSE", 50, 161, 0, 20);
    EXPECT_EQ(drawnColumns(50), std::make_pair(140, 179));
}

TEST_F(Text, CentredWindowStaysInsideTheBuffer) {
    // 224 wide around 300: would reach x 412, and start left of 0 around 20.
    constexpr auto miss = toCp1252("VERFEHLEN DÜRFEN SIE");
    // The start is 300 - 225 / 2 = 188, and the rest is cut at the last column, 319. Around 20 the
    // start would be -92, so drawing begins at column 0.
    DrawTextCentred(miss.c_str(), 50, 300, 0, 400);
    EXPECT_EQ(drawnColumns(50), std::make_pair(188, 319));
    EXPECT_EQ(drawnColumns(49).first, -1);  // nothing wrapped into the row above
    std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), 0);
    DrawTextCentred(miss.c_str(), 50, 20, 0, 400);
    EXPECT_EQ(drawnColumns(50).first, 0);
    EXPECT_EQ(drawnColumns(51).first, 0);
}

TEST_F(Text, GlyphsTakeTheColourOffset) {
    DrawTextLeft("A1", 10, 30, 48);
    EXPECT_EQ(at(10, 30), testsheet::glyph('A') + 48);
    // 'A' is 13 wide, so the '1' begins at 10 + 13 = 23.
    EXPECT_EQ(at(23, 30), testsheet::glyph('1') + 48);
    DrawTextLeft("A", 10, 60, -6);
    EXPECT_EQ(at(10, 60), testsheet::glyph('A') - 6);
}

TEST_F(Text, LeftTextAdvancesByEachWidth) {
    DrawTextLeft("12", 78, 30, 0);
    // Both digits are 11 wide: the '1' fills 78 to 88 and the '2' 89 to 99.
    EXPECT_EQ(drawnColumns(30), std::make_pair(78, 99));
    EXPECT_EQ(at(88, 30), testsheet::glyph('1'));
    EXPECT_EQ(at(89, 30), testsheet::glyph('2'));
}

TEST_F(Text, RightTextEndsJustBeforeTheRightEdge) {
    // The edge is exclusive: 100 - 22 = 78 is the first column and 99 the last.
    DrawTextRight("12", 100, 30, 0);
    EXPECT_EQ(drawnColumns(30), std::make_pair(78, 99));
    EXPECT_EQ(at(77, 30), 0);
    EXPECT_EQ(at(78, 30), testsheet::glyph('1'));
    EXPECT_EQ(at(88, 30), testsheet::glyph('1'));
    EXPECT_EQ(at(89, 30), testsheet::glyph('2'));
    EXPECT_EQ(at(99, 30), testsheet::glyph('2'));
    EXPECT_EQ(at(100, 30), 0);
}

TEST_F(Text, CodesWithoutGlyphDrawAsASixPixelSpace) {
    // The literals are split because a hex escape takes in every hex digit that follows, and 'A'
    // is one.
    for (const char* text : {"\x80"
                             "A",
                             "\x01"
                             "A",
                             "\x9F"
                             "A",
                             " A"}) {
        std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), 0);
        DrawTextLeft(text, 10, 30, 0);
        // The blank leaves columns 10 to 15 empty, then 'A' fills 16 to 28.
        EXPECT_EQ(drawnColumns(30), std::make_pair(16, 28)) << int{static_cast<uint8_t>(text[0])};
    }
}

TEST_F(Text, EmptyAndOverlongTextsStayInTheirPlace) {
    DrawTextLeft("", 10, 30, 0);
    DrawTextRight("", 100, 30, 0);
    DrawTextCentred("", 30, 161, 0, 80);
    EXPECT_TRUE(bufferEmpty());
    DrawTextLeft("WWWW", 300, 30, 0);
    EXPECT_EQ(drawnColumns(30), std::make_pair(300, 319));
    EXPECT_EQ(drawnColumns(29).first, -1);
    std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), 0);
    // The text is wider than the 20 columns left of the edge, so it fills 0 to 19 and its overhang
    // must not show up at the far end of a row.
    DrawTextRight("WWWW", 20, 30, 0);
    EXPECT_EQ(drawnColumns(30), std::make_pair(0, 19));
    EXPECT_EQ(drawnColumns(31), std::make_pair(0, 19));
}

}  // namespace
