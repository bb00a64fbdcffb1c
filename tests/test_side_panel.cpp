#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/surface_probe.h"
#include "fixtures/test_sheet.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"
#include "gfx/side_panel.h"
#include "gfx/text.h"

namespace {

constexpr uint32_t kMarker = 0x123456;  // the window's fill: no palette colour

// Every panel picture gets palette indices of its own, none of which a tinted glyph can take,
// so the tests can read back from the window what landed where.
struct PanelIndices {
    uint8_t texture[8][4];  // four values in 8 x 8 cells: the pattern shows the tiling's phase
    uint8_t label[4];
    uint8_t icon[7], inactiveIcon[7];
    uint8_t quota[7][sheet::kQuotaLooks];
    uint8_t barUnit[5];  // top unit first
    uint8_t autofire, selector;
    uint8_t frame[6], weaponIcon[6];
};

// Glyph pixels have the values 10 to 25, raised by the offset of their tint. Offset 0 is the level
// text, the other seven belong to the colour rows; offset 24, for example, occupies 34 to 49.
bool isTintedGlyph(int32_t i) {
    for (int32_t offset : {0, 48, 96, 168, 24, 120, 144, 72})
        if (i >= 10 + offset && i <= 25 + offset) return true;
    return false;
}

// Values come from the gaps between the glyph ranges first, 26 to 33, then 50 to 57 and so on, and
// from 194 upwards once the gaps are used up. The 90 values end at 227. More pictures must not
// push them past 255, where the cast would wrap and two pictures would share an index.
const PanelIndices kIdx = [] {
    PanelIndices p{};
    int32_t next = 10;
    auto take = [&next] {
        while (isTintedGlyph(next)) ++next;
        return static_cast<uint8_t>(next++);
    };
    for (auto& t : p.texture)
        for (auto& v : t) v = take();
    for (auto& v : p.label) v = take();
    for (auto& v : p.icon) v = take();
    for (auto& v : p.inactiveIcon) v = take();
    for (auto& c : p.quota)
        for (auto& v : c) v = take();
    for (auto& v : p.barUnit) v = take();
    p.autofire = take();
    p.selector = take();
    for (auto& v : p.frame) v = take();
    for (auto& v : p.weaponIcon) v = take();
    return p;
}();

uint8_t texture(int32_t t, int32_t x, int32_t yy) {
    return kIdx.texture[t][((x % 32) / 8 + (yy % 32) / 8) % 4];
}

// There is no bounds check, so r has to lie within the 1280 x 1024 sheet.
void fill(std::vector<uint8_t>& px, const SheetRect& r, uint8_t value) {
    for (int32_t y = r.y; y < r.y + r.h; ++y)
        for (int32_t x = r.x; x < r.x + r.w; ++x) px[static_cast<size_t>(y) * 1280 + x] = value;
}

void loadPanelSheet() {
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> px = testSheetPixels();
        for (int32_t t = 0; t < 8; ++t) {
            const SheetRect r = sheet::panelTexture(t);
            for (int32_t y = r.y; y <= 657; ++y)
                for (int32_t x = 0; x < 32; ++x)
                    px[static_cast<size_t>(y) * 1280 + r.x + x] = texture(t, x, y - r.y);
        }
        for (int32_t k = 0; k < 4; ++k) fill(px, sheet::kColumnLabels[k], kIdx.label[k]);
        for (int32_t c = 0; c < 7; ++c) {
            fill(px, sheet::panelColourIcon(c), kIdx.icon[c]);
            fill(px, sheet::panelColourIcon(c, true), kIdx.inactiveIcon[c]);
            for (int32_t look = 0; look < sheet::kQuotaLooks; ++look)
                fill(px, sheet::quotaIcon(c, look), kIdx.quota[c][look]);
        }
        const SheetRect& bar = sheet::kShotCountBar;
        for (int32_t u = 0; u < 5; ++u) fill(px, {bar.x, bar.y + 5 * u, bar.w, 5}, kIdx.barUnit[u]);
        fill(px, sheet::kAutofireMark, kIdx.autofire);
        fill(px, sheet::kWeaponSelector, kIdx.selector);
        for (int32_t i = 0; i < 6; ++i) {
            fill(px, sheet::weaponFrame(i), kIdx.frame[i]);
            fill(px, sheet::weaponIcon(i), kIdx.weaponIcon[i]);
        }
        return makeSheetBmp(1280, 1024, px.data());
    }();
    ASSERT_EQ(LoadGraphicsSheetFromMemory(file.data(), file.size()), SheetLoadResult::Loaded);
}

// The glyphs on client line y from x0 to x1 (exclusive), in the given tint, as the characters
// they stand for: one character per run of equal glyph pixels (test glyphs are solid).
std::string glyphRun(int32_t y, int32_t x0, int32_t x1, int32_t offset, int32_t* first = nullptr,
                     int32_t* last = nullptr) {
    std::string codes;
    int32_t previous = -1;
    for (int32_t x = x0; x < x1; ++x) {
        // Taking off the tint brings a matching glyph back to 10 to 25. Texture, icons, the bare
        // window and glyphs in another tint fall outside that range and end the run.
        const int32_t g = indexAt(x, y) - offset;
        if (g < 10 || g > 25) {
            previous = -1;
            continue;
        }
        // codes is still empty only at the first glyph pixel, so this has to come before the
        // append below.
        if (first != nullptr && codes.empty()) *first = x;
        if (last != nullptr) *last = x;
        // 10 becomes 'a' and 25 becomes 'p'.
        if (g != previous) codes += static_cast<char>('a' + g - 10);
        previous = g;
    }
    return codes;
}

// The same for a string: its glyph values, spaces leaving a gap.
std::string expectedRun(const char* text) {
    std::string codes;
    int32_t previous = -1;
    for (const char* p = text; *p != 0; ++p) {
        if (*p == ' ') {
            previous = -1;
            continue;
        }
        const int32_t g = testsheet::glyph(static_cast<uint8_t>(*p));
        // Equal neighbours count once, because solid glyphs side by side show no edge between
        // them: the two zeros of "Level 100" are one run in the window too.
        if (g != previous) codes += static_cast<char>('a' + g - 10);
        previous = g;
    }
    return codes;
}

void setCountTexts(int32_t colour, const char* a, const char* b, const char* c, const char* d) {
    ColourQuota& q = activeLevel.colours[colour];
    std::snprintf(q.countTexts[0], sizeof q.countTexts[0], "%s", a);
    std::snprintf(q.countTexts[1], sizeof q.countTexts[1], "%s", b);
    std::snprintf(q.countTexts[2], sizeof q.countTexts[2], "%s", c);
    std::snprintf(q.countTexts[3], sizeof q.countTexts[3], "%s", d);
}

class SidePanel : public testing::Test {
protected:
    void SetUp() override {
        loadPanelSheet();
        layout(542, 388);
        activeLevel = {};
        loadout = {};
        // Zero is not neutral for the values set from here on: weapon 0 would draw the selector,
        // share 0 would take the colour out of the level, and a limit of 0 would show a quota
        // icon.
        loadout.weapon = -1;
        for (ColourQuota& q : activeLevel.colours) {
            q.share = 100;
            q.maxDestroy = q.maxMiss = 20;  // no icons
        }
    }
    // Leaves the whole window in the marker colour, so whatever a test finds there was drawn after
    // this call.
    static void layout(int32_t width, int32_t height) {
        computeScreenLayout(width, height, 0);
        rebuildBackBuffer();
        resizeClientSurface(width, height, kMarker);
    }
    static void clearWindow() { fillClientSurface(kMarker); }

    // Client position of a table or weapon panel pixel given in piece coordinates.
    static int32_t tableAt(int32_t x, int32_t y) { return indexAt(358 + x, 46 + y); }
    static int32_t weaponAt(int32_t x, int32_t y) { return indexAt(358 + x, 234 + y); }
};

struct StripCase {
    int32_t level;
    const char* text;
};

class LevelStrip : public SidePanel, public testing::WithParamInterface<StripCase> {};

TEST_P(LevelStrip, ShowsTheLevelFromOneCentredInThePanel) {
    loadout.level = GetParam().level;
    DrawLevelStrip();
    // For an even width of 40 the text covers 424 to 463, and first + last is 887. For an odd
    // width of 41 it covers 423 to 463, which gives 886. These two sums are the bounds below.
    int32_t first = -1, last = -1;
    EXPECT_EQ(glyphRun(12 + 2 + 11, 392, 496, 0, &first, &last), expectedRun(GetParam().text));
    // The panel's middle is client x 444; odd widths put the text's middle a pixel before it.
    EXPECT_GE(first + last, 2 * 443);
    EXPECT_LE(first + last, 2 * 444 - 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStrip,
                         testing::Values(StripCase{0, "Level 1"}, StripCase{11, "Level 12"},
                                         StripCase{99, "Level 100"}));

TEST_F(SidePanel, LevelStripPieceAndItsTexture) {
    activeLevel.panelTile = 5;
    DrawLevelStrip();
    // 104 x 26 at (392, 12): buffer columns from 34, the texture's lines from 625.
    for (int32_t r = 0; r < 26; ++r) ASSERT_EQ(indexAt(392, 12 + r), texture(5, 34, 30 + r)) << r;
    EXPECT_EQ(indexAt(495, 37), texture(5, 137, 30 + 25));
    // One pixel beyond each side still has the fill, so the piece is exactly 104 x 26.
    EXPECT_EQ(indexAt(391, 12), -1);
    EXPECT_EQ(indexAt(496, 12), -1);
    EXPECT_EQ(indexAt(392, 11), -1);
    EXPECT_EQ(indexAt(392, 38), -1);
}

TEST_F(SidePanel, ColourTableColumnsAtTheDefaultWidth) {
    activeLevel.panelTile = 1;
    DrawColourTable();
    // u = 8: column labels at 35, 76, 106 and 136, line 7, 7 lines high.
    const int32_t labelX[4] = {35, 76, 106, 136}, labelW[4] = {35, 24, 24, 24};
    // Two opposite corners fix a label's place and size, and the texture right beside its edges
    // shows that it does not reach further.
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int32_t x = labelX[k], right = labelX[k] + labelW[k] - 1;
        EXPECT_EQ(tableAt(x, 7), kIdx.label[k]);
        EXPECT_EQ(tableAt(right, 13), kIdx.label[k]);
        EXPECT_EQ(tableAt(x - 1, 7), texture(1, x - 1, 7));
        EXPECT_EQ(tableAt(right + 1, 7), texture(1, right + 1, 7));
        EXPECT_EQ(tableAt(x, 6), texture(1, x, 6));
        EXPECT_EQ(tableAt(x, 14), texture(1, x, 14));
    }
    // Piece 172 x 180 at (358, 46).
    EXPECT_EQ(indexAt(358, 46), texture(1, 0, 0));
    EXPECT_EQ(indexAt(529, 225), texture(1, 171, 179));
    EXPECT_EQ(indexAt(357, 46), -1);
    EXPECT_EQ(indexAt(530, 46), -1);
    EXPECT_EQ(indexAt(358, 45), -1);
    EXPECT_EQ(indexAt(358, 226), -1);
}

TEST_F(SidePanel, ColourRowsShowIconAndRightAlignedTintedCounts) {
    // Indexed by colour; the offsets do not rise with the row, so rows with swapped tints would be
    // caught.
    const int32_t tint[7] = {48, 96, 168, 24, 120, 72, 144};
    for (int32_t i = 0; i < 7; ++i) setCountTexts(i, "12", "3", "45", "7");
    DrawColourTable();
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const int32_t y = 22 * i + 19;
        EXPECT_EQ(tableAt(8, y), kIdx.icon[i]);
        EXPECT_EQ(tableAt(27, y + 19), kIdx.icon[i]);
        EXPECT_EQ(tableAt(7, y), texture(0, 7, y));
        EXPECT_EQ(tableAt(8, y - 1), texture(0, 8, y - 1));
        EXPECT_EQ(tableAt(8, y + 20), texture(0, 8, y + 20));

        // Right ends 69, 99, 129, 159; the glyphs fill their 22 lines from the row's top.
        const int32_t rightEnd[4] = {69, 99, 129, 159};
        const char* texts[4] = {"12", "3", "45", "7"};
        for (int32_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            int32_t first = -1, last = -1;
            // The scan starts 30 pixels left of the right end, which from the second column on is
            // where the column before ends, so that text is not picked up. It runs 5 pixels past
            // the right end to catch text that sticks out.
            EXPECT_EQ(glyphRun(46 + y + 11, 358 + rightEnd[k] - 30, 358 + rightEnd[k] + 5, tint[i],
                               &first, &last),
                      expectedRun(texts[k]));
            EXPECT_EQ(last, 358 + rightEnd[k] - 1);
            EXPECT_EQ(first, 358 + rightEnd[k] - textWidth(texts[k]));
            EXPECT_EQ(glyphRun(46 + y, 358 + rightEnd[k] - 30, 358 + rightEnd[k], tint[i]),
                      expectedRun(texts[k]));
            EXPECT_EQ(glyphRun(46 + y + 21, 358 + rightEnd[k] - 30, 358 + rightEnd[k], tint[i]),
                      expectedRun(texts[k]));
        }
    }
}

// The cases describe one rule: -1 gives look 2, 0 to 5 look 0, 6 to 10 look 1, and values above 10
// or below -1 give no icon. The values on both sides of each border are listed.
struct QuotaCase {
    int32_t colour;
    int32_t value;
    int32_t look;  // -1 no icon
};

class QuotaIcons : public SidePanel, public testing::WithParamInterface<QuotaCase> {};

TEST_P(QuotaIcons, LimitPicksTheLookOrNone) {
    const QuotaCase& c = GetParam();
    // Both limits follow the same rule in different columns. The one not under test stays at 20,
    // which shows nothing, so its column has to remain bare.
    for (bool missLimit : {false, true}) {
        SCOPED_TRACE(missLimit ? "maxMiss" : "maxDestroy");
        clearWindow();
        ColourQuota& q = activeLevel.colours[c.colour];
        q.maxDestroy = missLimit ? 20 : c.value;
        q.maxMiss = missLimit ? c.value : 20;
        DrawColourTable();
        // Icons 26 x 22 at 105 and 135 (u = 8).
        const int32_t x = missLimit ? 135 : 105, other = missLimit ? 105 : 135;
        const int32_t y = 22 * c.colour + 19;
        if (c.look < 0) {
            EXPECT_EQ(tableAt(x, y), texture(0, x, y));
        } else {
            EXPECT_EQ(tableAt(x, y), kIdx.quota[c.colour][c.look]);
            EXPECT_EQ(tableAt(x + 25, y + 21), kIdx.quota[c.colour][c.look]);
            EXPECT_EQ(tableAt(x - 1, y), texture(0, x - 1, y));
            EXPECT_EQ(tableAt(x + 26, y), texture(0, x + 26, y));
        }
        EXPECT_EQ(tableAt(other, y), texture(0, other, y));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, QuotaIcons,
    testing::Values(QuotaCase{2, -2, sheet::QuotaUnlimited}, QuotaCase{2, -1, sheet::QuotaBroken},
                    QuotaCase{2, 0, sheet::QuotaNearlyUsed},
                    QuotaCase{2, 5, sheet::QuotaNearlyUsed},
                    QuotaCase{2, 6, sheet::QuotaRunningLow},
                    QuotaCase{2, 10, sheet::QuotaRunningLow}, QuotaCase{2, 11, -1},
                    QuotaCase{2, INT32_MAX, -1}, QuotaCase{2, INT32_MIN, sheet::QuotaUnlimited},
                    QuotaCase{0, -1, sheet::QuotaBroken}, QuotaCase{0, -2, sheet::QuotaUnlimited},
                    QuotaCase{6, -1, sheet::QuotaBroken}, QuotaCase{6, 3, sheet::QuotaNearlyUsed},
                    QuotaCase{6, 8, sheet::QuotaRunningLow}));

// The limits of 0 and the four texts would be visible in a colour that belongs to the level. With
// share 0 the row may hold nothing but texture and the inactive icon.
TEST_F(SidePanel, ColourOutOfTheLevelShowsOnlyItsDarkIcon) {
    ColourQuota& q = activeLevel.colours[4];
    q.share = 0;
    q.maxDestroy = q.maxMiss = 0;
    setCountTexts(4, "1", "2", "3", "4");
    DrawColourTable();
    const int32_t y = 22 * 4 + 19;
    EXPECT_EQ(tableAt(8, y), kIdx.inactiveIcon[4]);
    for (int32_t r = y; r < y + 22; ++r)
        for (int32_t x = 0; x < 172; ++x) {
            const int32_t i = tableAt(x, r);
            ASSERT_TRUE(i == texture(0, x, r) || i == kIdx.inactiveIcon[4]) << x << "," << r;
        }
}

// The parameter is a bit mask in which bit i stands for colour row i: 0x28 has bits 3 and 5 set
// and redraws just these two rows.
class ColourRowUpdates : public SidePanel, public testing::WithParamInterface<int32_t> {};

TEST_P(ColourRowUpdates, RedrawOnlyTheDirtyRowsExactlyAsTheTable) {
    activeLevel.panelTile = 6;
    const int32_t limits[7] = {-1, 0, 4, 7, 10, 11, -1};
    for (int32_t i = 0; i < 7; ++i) {
        activeLevel.colours[i].maxDestroy = limits[i];
        activeLevel.colours[i].maxMiss = limits[6 - i];
        setCountTexts(i, "1", "23", i % 2 ? "4" : "", "56");
    }
    DrawColourTable();
    const std::vector<uint32_t> table(windowDC.pixels(), windowDC.pixels() + 388 * 542);

    clearWindow();
    const int32_t dirty = GetParam();
    UpdateColourRows(dirty);
    for (int32_t y = 0; y < 388; ++y) {
        // Table line of this client line, and the colour row that owns it.
        const int32_t line = y - 46;
        const int32_t row = line >= 19 && line < 19 + 7 * 22 ? (line - 19) / 22 : -1;
        const bool drawn = row >= 0 && (dirty & (1 << row)) != 0;
        for (int32_t x = 0; x < 542; ++x) {
            const size_t at = static_cast<size_t>(y) * 542 + x;
            if (drawn && x >= 358 && x < 530) {
                ASSERT_EQ(windowDC.pixels()[at], table[at]) << x << "," << y;
            } else {
                ASSERT_EQ(windowDC.pixels()[at], kMarker) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, ColourRowUpdates, testing::Values(0x7F, 0x28, 0x01, 0x40, 0));

TEST_F(SidePanel, WeaponFramesAndIconsInTwoRowsOfThree) {
    DrawWeaponPanel();
    // h = 98: frames at x 21, 72, 123 and lines 7, 58; icons 5 left and 22 lower.
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Weapon 4 is in the middle of the second row: 21 + 51 = 72 and 7 + 51 = 58.
        const int32_t fx = 21 + 51 * (i % 3), fy = 7 + 51 * (i / 3);
        EXPECT_EQ(weaponAt(fx, fy), kIdx.frame[i]);
        EXPECT_EQ(weaponAt(fx + 26, fy + 36), kIdx.frame[i]);
        EXPECT_EQ(weaponAt(fx - 1, fy), texture(0, fx - 1, 28 + fy));
        EXPECT_EQ(weaponAt(fx, fy - 1), texture(0, fx, 28 + fy - 1));
        EXPECT_EQ(weaponAt(fx - 5, fy + 22), kIdx.weaponIcon[i]);
        EXPECT_EQ(weaponAt(fx - 5 + 24, fy + 22 + 22), kIdx.weaponIcon[i]);
    }
    // No weapon chosen, no shots, no autofire: nothing else on the texture.
    for (int32_t y = 0; y < 112; ++y)
        for (int32_t x = 0; x < 172; ++x) {
            const int32_t i = weaponAt(x, y);
            ASSERT_NE(i, kIdx.selector);
            ASSERT_NE(i, kIdx.autofire);
            for (uint8_t unit : kIdx.barUnit) ASSERT_NE(i, unit);
        }
}

TEST_F(SidePanel, WeaponPanelPieceAndItsTexture) {
    activeLevel.panelTile = 5;
    DrawWeaponPanel();
    // 172 x 112 at (358, 234), the texture's lines from 623.
    for (int32_t r = 0; r < 112; ++r) ASSERT_EQ(weaponAt(0, r), texture(5, 0, 28 + r)) << r;
    EXPECT_EQ(weaponAt(171, 111), texture(5, 171, 28 + 111));
    EXPECT_EQ(indexAt(357, 234), -1);
    EXPECT_EQ(indexAt(530, 234), -1);
    EXPECT_EQ(indexAt(358, 233), -1);
    EXPECT_EQ(indexAt(358, 346), -1);
}

class WeaponSelector : public SidePanel, public testing::WithParamInterface<int32_t> {};

// The selector is 49 x 51 and starts 10 left of and 2 above the weapon's frame. The parameters -1
// and 6 lie just outside the six weapons and must draw none.
TEST_P(WeaponSelector, SitsAroundTheChosenWeapon) {
    const int32_t w = GetParam();
    loadout.weapon = w;
    DrawWeaponPanel();
    int32_t pixels = 0;
    for (int32_t y = 0; y < 112; ++y)
        for (int32_t x = 0; x < 172; ++x) pixels += weaponAt(x, y) == kIdx.selector;
    if (w < 0 || w > 5) {
        EXPECT_EQ(pixels, 0);
        return;
    }
    // Weapon 4 gives (62, 56). From there (sx + 10, sy + 2) is the frame's first pixel at (72,
    // 58), and (sx + 5, sy + 24) is the icon's at (67, 80), which is how the drawing order is told
    // below.
    const int32_t sx = 11 + 51 * (w % 3), sy = 5 + 51 * (w / 3);
    EXPECT_EQ(weaponAt(sx, sy), kIdx.selector);
    EXPECT_EQ(weaponAt(sx + 48, sy + 50), kIdx.selector);
    EXPECT_EQ(weaponAt(sx - 1, sy), texture(0, sx - 1, 28 + sy));
    EXPECT_EQ(weaponAt(sx, sy - 1), texture(0, sx, 28 + sy - 1));
    // Drawn over the frame, under the icon.
    EXPECT_EQ(weaponAt(sx + 10, sy + 2), kIdx.selector);
    EXPECT_EQ(weaponAt(sx + 5, sy + 24), kIdx.weaponIcon[w]);
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponSelector, testing::Values(-1, 0, 1, 2, 3, 4, 5, 6));

// lines is the expected height of the bar: 5 for each shot, at most 25, so 9 shots look like 5,
// and a negative count draws nothing.
struct BarCase {
    int32_t weapon;
    int32_t shots;
    int32_t lines;
};

class ShotBars : public SidePanel, public testing::WithParamInterface<BarCase> {};

TEST_P(ShotBars, GrowUpwardsFromTheWeaponsBaseLine) {
    const BarCase& c = GetParam();
    loadout.shotCount[c.weapon] = c.shots;
    DrawWeaponPanel();
    // The bar's column: 45 right of the frame; its bottom line 44 below the frame's top.
    const int32_t x = 21 + 51 * (c.weapon % 3) + 29, bottom = 7 + 51 * (c.weapon / 3) + 44;
    int32_t lines = 0;
    for (int32_t y = 0; y < 112; ++y)
        for (uint8_t unit : kIdx.barUnit) lines += weaponAt(x, y) == unit;
    EXPECT_EQ(lines, c.lines);
    if (c.lines > 0) {
        EXPECT_EQ(weaponAt(x, bottom), kIdx.barUnit[4]);
        // A short bar shows the lower end of the picture. Two shots give 10 lines, whose top line
        // belongs to unit 5 - 10 / 5 = 3, with unit 4 below it.
        EXPECT_EQ(weaponAt(x, bottom - c.lines + 1), kIdx.barUnit[5 - c.lines / 5]);
        // The bar is 10 pixels wide, from x - 5 to x + 4.
        EXPECT_EQ(weaponAt(x - 5, bottom), kIdx.barUnit[4]);
        EXPECT_EQ(weaponAt(x + 4, bottom), kIdx.barUnit[4]);
        EXPECT_NE(weaponAt(x + 5, bottom), kIdx.barUnit[4]);
    }
    EXPECT_EQ(weaponAt(x, bottom + 1), texture(0, x, 28 + bottom + 1));
}

INSTANTIATE_TEST_SUITE_P(Counts, ShotBars,
                         testing::Values(BarCase{0, 0, 0}, BarCase{0, 1, 5}, BarCase{2, 2, 10},
                                         BarCase{3, 4, 20}, BarCase{5, 5, 25}, BarCase{1, 9, 25},
                                         BarCase{4, -3, 0}));

TEST_F(SidePanel, AutofireMarksOnlyTheirWeapons) {
    loadout.autofire[1] = 1;
    loadout.autofire[3] = 1;
    DrawWeaponPanel();
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // 12 x 12, 23 right of and 3 below the frame's top-left corner.
        const int32_t x = 21 + 51 * (i % 3) + 23, y = 7 + 51 * (i / 3) + 3;
        const bool on = i == 1 || i == 3;
        // The mark starts on the frame, which is 27 wide, and reaches past its right edge. Without
        // a mark its first pixel is therefore frame and its last one texture.
        EXPECT_EQ(weaponAt(x, y), on ? kIdx.autofire : kIdx.frame[i]);
        EXPECT_EQ(weaponAt(x + 11, y + 11), on ? kIdx.autofire : texture(0, x + 11, 28 + y + 11));
    }
}

// With a window of 900 x 500 the pieces grow wider than the 320 columns the buffer supplies from
// client x 358 on. The texture has to go on from there without a gap or a jump in its pattern, and
// the pieces' contents must stay left of that point.
TEST_F(SidePanel, WideWindowContinuesEveryTextureBeyondTheBuffer) {
    layout(900, 500);
    activeLevel.panelTile = 2;
    loadout.weapon = 2;
    // Full bars, a selector and count texts give the panel plenty to draw, so contents that
    // strayed into the extended part would be found.
    for (int32_t i = 0; i < 6; ++i) loadout.shotCount[i] = 5;
    for (int32_t i = 0; i < 7; ++i) setCountTexts(i, "10", "20", "30", "40");
    DrawLevelStrip();
    DrawColourTable();
    DrawWeaponPanel();
    // Draws the seven rows over the table again, so the check below also covers the width that the
    // row update fills.
    UpdateColourRows(0x7F);

    struct Piece {
        int32_t left, top, width, height;
        int32_t firstTextureLine;  // the texture line the piece's top shows
    };
    const int32_t w = screenLayout.panelWidth;
    // The coordinates below hold for this width only, so the test stops here if the layout gives
    // another.
    ASSERT_EQ(w, 554);
    // The margins come from the default window: with a panel width of 196, w - 92 is the strip's
    // 104 and w - 24 the 172 of the other two pieces. Here they give 462 and 530.
    for (const Piece& p : {Piece{392, 12, w - 92, 26, 30}, Piece{358, 46, w - 24, 180, 0},
                           Piece{358, 234, w - 24, 112, 28}}) {
        SCOPED_TRACE(p.top);
        for (int32_t y = p.top; y < p.top + p.height; ++y) {
            for (int32_t x = p.left; x < p.left + p.width; ++x) {
                const int32_t i = indexAt(x, y);
                ASSERT_NE(i, -1) << x << "," << y;
                // Client x 678 is the buffer's column 320 for every piece.
                if (x >= 678) {
                    ASSERT_EQ(i, texture(2, x - 358, p.firstTextureLine + y - p.top))
                        << x << "," << y;
                }
            }
            // The first pixel right of the piece still has the fill, so the texture stops exactly
            // at its edge.
            ASSERT_EQ(indexAt(p.left + p.width, y), -1);
        }
    }
}

}  // namespace
