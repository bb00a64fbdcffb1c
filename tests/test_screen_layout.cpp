/*
 * Checks the window layout and the back buffer sized from it. computeScreenLayout fills the shared
 * screenLayout from a client size and a screen x, and the tests read that global field by field.
 * rebuildBackBuffer takes its height from the same global, so the buffer test computes a layout
 * before each rebuild. The margin depends on screen x, so moving the window by one pixel can
 * change the number of rows.
 */
#include <gtest/gtest.h>

#include <array>

#include "gfx/back_buffer.h"
#include "gfx/screen_layout.h"

namespace {

struct LayoutCase {
    int32_t clientWidth, clientHeight, screenX;
    // The expected numbers hang together: visibleHeight is rows * 32 + remainder, bufferHeight is
    // (rows + 1) * 32, and fieldTop is their difference. For 542x388 that is 11 * 32 + 12 = 364,
    // 12 * 32 = 384 and 384 - 364 = 20.
    int32_t margin, rows, remainder, visibleHeight, bufferHeight, fieldTop, panelLeft, panelWidth;
    // Entry i is fieldTop + 24 + (i + 1) * step, with step = (visibleHeight - 44) / 8. A visible
    // height of 364 gives step 40, so the first entry is 20 + 24 + 40 = 84.
    std::array<int32_t, 7> colourRowTop;
    // fieldTop + (visibleHeight - 128) / 2, here 20 + 118 = 138; it goes negative when the window
    // is very low.
    int32_t pauseBoxTop;
};

const LayoutCase kLayoutCases[] = {
    // The default window.
    {542, 388, 0, 12, 11, 12, 364, 384, 20, 346, 196, {84, 124, 164, 204, 244, 284, 324}, 138},
    // A larger window at screen x 2: the colour-row step 428 / 8 truncates to 53.
    {600, 500, 2, 14, 14, 24, 472, 480, 8, 350, 250, {85, 138, 191, 244, 297, 350, 403}, 180},
    // Pause box: (65 - 128) / 2 truncates toward zero to -31.
    {542, 89, 0, 12, 2, 1, 65, 96, 31, 346, 196, {57, 59, 61, 63, 65, 67, 69}, 0},
    // Too low for one row: rows is raised to 1 with no remainder; the step -12 / 8 is -1.
    {542, 55, 0, 12, 1, 0, 32, 64, 32, 346, 196, {55, 54, 53, 52, 51, 50, 49}, -16},
    {542, 40, 0, 12, 1, 0, 32, 64, 32, 346, 196, {55, 54, 53, 52, 51, 50, 49}, -16},
    {400, 0, 1, 15, 1, 0, 32, 64, 32, 352, 48, {55, 54, 53, 52, 51, 50, 49}, -16},
    // Exactly one row fits, then one row and one line.
    {542, 56, 0, 12, 1, 0, 32, 64, 32, 346, 196, {55, 54, 53, 52, 51, 50, 49}, -16},
    {542, 57, 0, 12, 1, 1, 33, 64, 31, 346, 196, {54, 53, 52, 51, 50, 49, 48}, -16},
};

TEST(ScreenLayout, FieldsFollowClientSizeAndPosition) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message()
                     << c.clientWidth << "x" << c.clientHeight << " at x " << c.screenX);
        computeScreenLayout(c.clientWidth, c.clientHeight, c.screenX);
        const ScreenLayout& l = screenLayout;
        EXPECT_EQ(l.margin, c.margin);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.remainder, c.remainder);
        EXPECT_EQ(l.visibleHeight, c.visibleHeight);
        EXPECT_EQ(l.bufferHeight, c.bufferHeight);
        EXPECT_EQ(l.fieldTop, c.fieldTop);
        EXPECT_EQ(l.panelLeft, c.panelLeft);
        EXPECT_EQ(l.panelWidth, c.panelWidth);
        EXPECT_EQ(l.clientWidth, c.clientWidth);
        EXPECT_EQ(l.clientHeight, c.clientHeight);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(l.colourRowTop[i], c.colourRowTop[i]) << "row " << i;
        EXPECT_EQ(l.pauseBoxTop, c.pauseBoxTop);
    }
}

TEST(ScreenLayout, MarginPutsTheFieldOnAMultipleOfFour) {
    const struct {
        int32_t screenX, margin;
    } cases[] = {{0, 12},  {1, 15},  {2, 14},  {3, 13},  {4, 12},    {-1, 13},
                 {-2, 14}, {-3, 15}, {-4, 12}, {-5, 13}, {1001, 15}, {-1001, 13}};
    for (const auto& c : cases) {
        EXPECT_EQ(layoutMargin(c.screenX), c.margin) << "screen x " << c.screenX;
        // The inner % keeps the sign of a negative sum, so adding 4 brings the result into 0..3.
        EXPECT_EQ(((c.screenX + c.margin) % 4 + 4) % 4, 0) << "screen x " << c.screenX;
    }
}

TEST(ScreenLayout, OnePixelMoveChangesRowsThroughTheMargin) {
    // 388 high: margin 12 leaves 364 (11 rows + 12); margin 15 leaves 358 (11 rows + 6).
    computeScreenLayout(542, 388, 0);
    EXPECT_EQ(screenLayout.remainder, 12);
    computeScreenLayout(542, 388, 1);
    EXPECT_EQ(screenLayout.margin, 15);
    EXPECT_EQ(screenLayout.rows, 11);
    EXPECT_EQ(screenLayout.remainder, 6);
    EXPECT_EQ(screenLayout.visibleHeight, 358);
    // The buffer still has 384 lines, so the 6 visible lines lost to the margin move the top from
    // 20 to 26.
    EXPECT_EQ(screenLayout.fieldTop, 26);
    // 378 high at margin 12 leaves 354; at margin 15 only 348 = 10 rows + 28.
    computeScreenLayout(542, 378, 0);
    EXPECT_EQ(screenLayout.rows, 11);
    computeScreenLayout(542, 378, 1);
    EXPECT_EQ(screenLayout.rows, 10);
    EXPECT_EQ(screenLayout.remainder, 28);
}

TEST(BackBuffer, RebuildSizesToLayoutAndClears) {
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
    // Fatal on mismatch, because the pixel index below assumes 384 lines.
    ASSERT_EQ(backBuffer.height, 384);
    ASSERT_EQ(backBuffer.pixels.size(), 320u * 384u);
    *bufferPixel(5, 7) = 9;
    // Top line 0 is stored last: the buffer is bottom-up.
    EXPECT_EQ(backBuffer.pixels[(384 - 1 - 7) * 320 + 5], 9);

    computeScreenLayout(542, 55, 0);
    rebuildBackBuffer();
    EXPECT_EQ(backBuffer.height, 64);
    EXPECT_EQ(backBuffer.pixels.size(), 320u * 64u);
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
    // Growing back from 64 lines must leave nothing of the 9 written earlier.
    for (uint8_t p : backBuffer.pixels) ASSERT_EQ(p, 0);
}

}  // namespace
