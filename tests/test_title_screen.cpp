#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/surface_probe.h"
#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"
#include "gfx/title_screen.h"

namespace {

// The synthetic sheet with the title's pictures in indices of their own: the tests read back
// from the window which picture landed where.
constexpr uint8_t kTexture = 194;  // + 0..3, a pattern that shows the tiling's phase
constexpr uint8_t kLookATop = 180, kLookAMiddle = 181, kLookABottom = 182;
constexpr uint8_t kLookBTop = 183, kLookBMiddle = 184, kLookBBottom = 185;
constexpr uint8_t kLookATopInner = 186;    // lines 3 and 4 of look A's top piece
constexpr uint8_t kLookABottomLast = 187;  // last line of look A's bottom piece
constexpr uint8_t kLogoLeft = 188, kLogoRight = 189;
constexpr uint8_t kBackdrop = 224;      // + band 0..2 of 32 lines; inside the shadow ramp
constexpr uint32_t kMarker = 0x123456;  // the window's fill: no palette colour

// Texture pixel at column x, line yy (both taken mod 32) of the repeating pattern.
uint8_t texture(int32_t x, int32_t yy) {
    return static_cast<uint8_t>(kTexture + ((x % 32) / 8 + (yy % 32) / 8) % 4);
}
uint8_t backdrop(int32_t bufferY) {
    return static_cast<uint8_t>(kBackdrop + (bufferY % 96) / 32);
}
uint8_t shaded(uint8_t p) {
    return static_cast<uint8_t>(p + ShadeTable[p]);
}

void fill(std::vector<uint8_t>& px, const SheetRect& r, uint8_t value) {
    for (int32_t y = r.y; y < r.y + r.h; ++y)
        for (int32_t x = r.x; x < r.x + r.w; ++x) px[static_cast<size_t>(y) * 1280 + x] = value;
}

void loadTitleSheet() {
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> px = testSheetPixels();
        const SheetRect tex = sheet::panelTexture(3);
        for (int32_t y = tex.y; y <= 657; ++y)  // the version box reaches line 657
            for (int32_t x = 0; x < 32; ++x)
                px[static_cast<size_t>(y) * 1280 + tex.x + x] = texture(x, y - tex.y);
        const SheetRect a = sheet::menuHighlightTop(0);
        fill(px, {a.x, 901, 143, 2}, kLookATop);
        fill(px, {a.x, 903, 143, 2}, kLookATopInner);
        fill(px, sheet::menuHighlightMiddle(0), kLookAMiddle);
        fill(px, {a.x, 915, 143, 3}, kLookABottom);
        fill(px, {a.x, 918, 143, 1}, kLookABottomLast);
        fill(px, sheet::menuHighlightTop(1), kLookBTop);
        fill(px, sheet::menuHighlightMiddle(1), kLookBMiddle);
        fill(px, sheet::menuHighlightBottom(1), kLookBBottom);
        fill(px, sheet::kLogoLeft, kLogoLeft);
        fill(px, sheet::kLogoRight, kLogoRight);
        const SheetRect box = sheet::boxPicture(11);
        for (int32_t band = 0; band < 3; ++band)
            fill(px, {box.x, box.y + 32 * band, box.w, 32}, static_cast<uint8_t>(kBackdrop + band));
        return makeSheetBmp(1280, 1024, px.data());
    }();
    ASSERT_EQ(LoadGraphicsSheetFromMemory(file.data(), file.size()), SheetLoadResult::Loaded);
}

bool isGlyph(int32_t index, int32_t colourOffset) {
    return index >= 10 + colourOffset && index <= 25 + colourOffset;
}

// Glyph pixels of the given tint on client line y between x0 and x1 (exclusive).
int32_t glyphPixels(int32_t y, int32_t x0, int32_t x1, int32_t colourOffset) {
    int32_t n = 0;
    for (int32_t x = x0; x < x1; ++x) n += isGlyph(indexAt(x, y), colourOffset);
    return n;
}

class TitleScreen : public testing::Test {
protected:
    void SetUp() override {
        loadTitleSheet();
        layout(542, 388);
        titleMenuState = {0, 0};
    }
    void TearDown() override { titleMenuState = {0, 0}; }

    static void layout(int32_t width, int32_t height) {
        computeScreenLayout(width, height, 0);
        rebuildBackBuffer();
        resizeClientSurface(width, height, kMarker);
    }
    static int32_t menuLeft() { return screenLayout.panelLeft + 12; }
    static int32_t versionTop() { return screenLayout.clientHeight - 128; }
};

TEST_F(TitleScreen, DefaultLayoutFigures) {
    DrawTitleMenu();
    DrawVersionBox();
    // Menu piece 172 x 240 at (358, 12); version box 172 x 116 from line 260.
    EXPECT_EQ(indexAt(358, 12), texture(0, 0));
    EXPECT_EQ(indexAt(529, 251), texture(171, 239));
    EXPECT_EQ(indexAt(357, 12), -1);
    EXPECT_EQ(indexAt(530, 12), -1);
    EXPECT_EQ(indexAt(358, 11), -1);
    EXPECT_EQ(indexAt(358, 252), -1);
    EXPECT_NE(indexAt(358, 260), -1);
    EXPECT_NE(indexAt(529, 375), -1);
    EXPECT_EQ(indexAt(358, 259), -1);
    EXPECT_EQ(indexAt(358, 376), -1);

    // Every text line is centred on the panel's middle, client x 444 (buffer x 86).
    for (int32_t top : {11, 31, 62, 82, 113, 144, 175}) {
        const int32_t y = 12 + top + 11;
        int32_t left = -1, right = -1;
        for (int32_t x = 358; x < 530; ++x)
            if (isGlyph(indexAt(x, y), 0)) {
                if (left < 0) left = x;
                right = x;
            }
        ASSERT_GE(left, 0) << "line " << top;
        // Odd widths round the start to the left: the middle lies up to a pixel before 444.
        EXPECT_GE(left + right, 2 * 443) << "line " << top;
        EXPECT_LE(left + right, 2 * 444 - 1) << "line " << top;
    }
}

TEST_F(TitleScreen, HighlightBoxesSpanTheirItems) {
    struct Case {
        int32_t item, top, height;
    };
    // Left edge at buffer x 14 (client 372), 143 wide.
    for (const Case& c :
         {Case{1, 8, 48}, Case{2, 59, 48}, Case{3, 110, 28}, Case{4, 141, 28}, Case{5, 172, 28}}) {
        SCOPED_TRACE(c.item);
        resizeClientSurface(542, 388, kMarker);
        titleMenuState = {c.item, 1};
        DrawTitleMenu();
        const int32_t y0 = 12 + c.top, y1 = y0 + c.height - 1;
        EXPECT_EQ(indexAt(372, y0), kLookATop);
        EXPECT_EQ(indexAt(372, y0 + 2), kLookATopInner);
        EXPECT_EQ(indexAt(372, y0 + 4), kLookAMiddle);
        EXPECT_EQ(indexAt(372, y1 - 4), kLookAMiddle);
        EXPECT_EQ(indexAt(372, y1 - 3), kLookABottom);
        EXPECT_EQ(indexAt(372, y1), kLookABottomLast);
        EXPECT_EQ(indexAt(514, y0), kLookATop);
        EXPECT_EQ(indexAt(371, y0), texture(13, c.top));
        EXPECT_EQ(indexAt(515, y0), texture(157, c.top));
        EXPECT_EQ(indexAt(372, y0 - 1), texture(14, c.top - 1));
        EXPECT_EQ(indexAt(372, y1 + 1), texture(14, c.top + c.height));
    }
}

struct MenuLookCase {
    int32_t hoverItem, menuState;
    int32_t look;  // -1 no highlight
    int32_t spielstandOffset;
};

class TitleMenuLooks : public TitleScreen, public testing::WithParamInterface<MenuLookCase> {};

TEST_P(TitleMenuLooks, ItemTwoShowsTheRightLookAndTint) {
    const MenuLookCase& c = GetParam();
    titleMenuState = {c.hoverItem, c.menuState};
    DrawTitleMenu();

    const uint8_t tops[2] = {kLookATop, kLookBTop};
    int32_t highlightPixels = 0;
    for (int32_t y = 12; y < 252; ++y)
        for (int32_t x = 358; x < 530; ++x) {
            const int32_t i = indexAt(x, y);
            highlightPixels += i >= kLookATop && i <= kLookABottomLast;
        }
    if (c.look < 0) {
        EXPECT_EQ(highlightPixels, 0);
    } else {
        EXPECT_EQ(indexAt(372, 12 + 59), tops[c.look]);
    }

    // "Spielstand" (top 62) and "laden" (top 82) take the pressed tint; "Neues" never does.
    for (int32_t top : {62, 82}) {
        const int32_t y = 12 + top + 11;
        EXPECT_GT(glyphPixels(y, 358, 530, c.spielstandOffset), 0) << top;
        EXPECT_EQ(glyphPixels(y, 358, 530, 48 - c.spielstandOffset), 0) << top;
    }
    EXPECT_GT(glyphPixels(12 + 11 + 11, 358, 530, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, TitleMenuLooks,
                         testing::Values(MenuLookCase{2, 1, 0, 0},   // hovered
                                         MenuLookCase{2, 2, 1, 48},  // pressed over the item
                                         MenuLookCase{2, 3, 0, 0},   // pressed, pointer away
                                         MenuLookCase{2, 0, -1, 0},  // idle
                                         MenuLookCase{0, 2, -1, 0},  // no item
                                         MenuLookCase{0, 1, -1, 0}, MenuLookCase{6, 2, -1, 0}));

TEST_F(TitleScreen, SmallestWindowStillHoldsAllItems) {
    layout(542, 358);
    titleMenuState = {5, 1};
    DrawTitleMenu();
    // The piece is 210 lines; "Beenden" ends at its line 196, its box at 199.
    EXPECT_EQ(indexAt(358, 12 + 209), texture(0, 209));
    EXPECT_EQ(indexAt(358, 12 + 210), -1);
    for (int32_t top : {11, 31, 62, 82, 113, 144, 175}) {
        EXPECT_GT(glyphPixels(12 + top, 358, 530, 0), 0) << top;
        EXPECT_GT(glyphPixels(12 + top + 21, 358, 530, 0), 0) << top;
    }
    EXPECT_EQ(indexAt(372, 12 + 199), kLookABottomLast);
}

TEST_F(TitleScreen, VersionBoxTextAndSeparator) {
    DrawVersionBox();
    const int32_t top = versionTop();
    EXPECT_GT(glyphPixels(top + 8, 358, 530, 0), 0);
    EXPECT_GT(glyphPixels(top + 29, 358, 530, 0), 0);
    EXPECT_EQ(glyphPixels(top + 30, 358, 530, 0), 0);
    // Two lines of look A's top at 34 and 35, its last line at 36, from buffer x 14 to 156.
    EXPECT_EQ(indexAt(372, top + 34), kLookATop);
    EXPECT_EQ(indexAt(514, top + 35), kLookATop);
    EXPECT_EQ(indexAt(372, top + 36), kLookABottomLast);
    EXPECT_EQ(indexAt(371, top + 34), texture(13, top + 34 - 12));
    EXPECT_EQ(indexAt(515, top + 34), texture(157, top + 34 - 12));
    EXPECT_EQ(indexAt(372, top + 37), texture(14, top + 37 - 12));
}

TEST_F(TitleScreen, TextureRunsOnAcrossTheGapBetweenMenuAndVersionBox) {
    // As if one texture were laid from client line 12 under both pieces, whatever the height.
    for (int32_t height : {358, 388, 389, 401, 420, 430, 433, 600}) {
        SCOPED_TRACE(height);
        layout(542, height);
        DrawTitleMenu();
        DrawVersionBox();
        for (int32_t y = 12; y < height - 12; ++y) {
            const bool inMenu = y < height - 136, inBox = y >= height - 128;
            if (!inMenu && !inBox) continue;
            ASSERT_EQ(indexAt(358, y), texture(0, y - 12)) << "line " << y;
        }
    }
}

struct FieldCase {
    int32_t clientHeight;
    int32_t k;  // top line of the 294-line picture
};

class TitleField : public TitleScreen, public testing::WithParamInterface<FieldCase> {};

TEST_P(TitleField, PicturesLandAroundTheCentredTop) {
    const FieldCase& c = GetParam();
    layout(542, c.clientHeight);
    ASSERT_EQ((screenLayout.visibleHeight - 294) / 2, c.k);
    DrawTitleField();
    const int32_t m = screenLayout.margin, k = c.k;
    auto at = [m](int32_t bx, int32_t by) { return indexAt(m + bx, m + by); };

    const int32_t ballX[6] = {56, 144, 232, 56, 144, 232};
    const int32_t ballY[6] = {18, -2, 18, 240, 260, 240};
    for (int32_t colour = 0; colour < 6; ++colour) {
        SCOPED_TRACE(colour);
        // Centre of the ball; its shadow's centre 18 left and 6 down, outside the ball's disc.
        EXPECT_EQ(at(ballX[colour] + 16, k + ballY[colour] + 16), testsheet::ball(colour));
        const int32_t sx = ballX[colour] - 18 + 16, sy = k + ballY[colour] + 6 + 16;
        EXPECT_EQ(at(sx - 3, sy), shaded(backdrop(sy)));
        EXPECT_EQ(at(ballX[colour] + 16, k + ballY[colour] - 1), backdrop(k + ballY[colour] - 1));
    }

    // Logo parts: sprites at (61, k + 82) and (31, k + 152), shadows 18 left and 6 down.
    EXPECT_EQ(at(61, k + 82), kLogoLeft);
    EXPECT_EQ(at(256, k + 137), kLogoLeft);
    EXPECT_EQ(at(43, k + 88), shaded(backdrop(k + 88)));
    EXPECT_EQ(at(238, k + 143), shaded(backdrop(k + 143)));
    EXPECT_EQ(at(42, k + 88), backdrop(k + 88));
    EXPECT_EQ(at(31, k + 152), kLogoRight);
    EXPECT_EQ(at(287, k + 207), kLogoRight);
    EXPECT_EQ(at(13, k + 158), shaded(backdrop(k + 158)));
    EXPECT_EQ(at(12, k + 158), backdrop(k + 158));
}

INSTANTIATE_TEST_SUITE_P(Heights, TitleField,
                         testing::Values(FieldCase{388, 35}, FieldCase{358, 20}, FieldCase{500, 91},
                                         FieldCase{700, 191}));

TEST_F(TitleScreen, FieldShowsTheBufferTopLinesInsideTheMargin) {
    for (int32_t height : {388, 700}) {
        SCOPED_TRACE(height);
        layout(542, height);
        DrawTitleField();
        const int32_t m = screenLayout.margin, v = screenLayout.visibleHeight;
        // Column 0 holds no sprite: the backdrop's bands run from buffer line 0.
        for (int32_t y = 0; y < v; ++y) ASSERT_EQ(indexAt(m, m + y), backdrop(y)) << y;
        EXPECT_EQ(indexAt(m + 319, m + v - 1), backdrop(v - 1));
        EXPECT_EQ(indexAt(m - 1, m), -1);
        EXPECT_EQ(indexAt(m + 320, m), -1);
        EXPECT_EQ(indexAt(m, m - 1), -1);
        EXPECT_EQ(indexAt(m, m + v), -1);
    }
}

TEST_F(TitleScreen, WideWindowContinuesTheTextureBeyondTheBuffer) {
    layout(900, 500);
    titleMenuState = {3, 1};  // its highlight reaches the buffer's edge
    DrawTitleMenu();
    DrawVersionBox();
    const int32_t left = menuLeft(), width = screenLayout.panelWidth - 24;
    ASSERT_GT(width, 320);
    for (int32_t y = 12; y < 500 - 12; ++y) {
        const bool inMenu = y < 500 - 136, inBox = y >= 500 - 128;
        if (!inMenu && !inBox) continue;
        for (int32_t x = left; x < left + width; ++x) {
            const int32_t i = indexAt(x, y);
            ASSERT_NE(i, -1) << x << "," << y;
            if (x >= left + 320) {
                ASSERT_EQ(i, texture(x - left, y - 12)) << x << "," << y;
            }
        }
        ASSERT_EQ(indexAt(left + width, y), -1);
    }
}

TEST_F(TitleScreen, NothingIsDrawnWithoutAWindowSurface) {
    windowDC.release();
    DrawTitleField();
    DrawTitleMenu();
    DrawVersionBox();
    EXPECT_EQ(windowDC.pixels(), nullptr);
}

}  // namespace
