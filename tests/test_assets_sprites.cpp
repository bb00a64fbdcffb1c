// The sprite half of the generated graphics sheet: every sprite is there, keyed, in the sheet's
// own colours, and shaped as the game's geometry expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/sheet_file.h"
#include "gfx/graphics_sheet.h"
#include "gfx/sheet_map.h"

namespace {

// Loads the graphics sheet once and examines its sprites as palette indices, where 0 is the
// transparent key and anything else is picture. sprites() collects named rectangles from the sheet
// map for the tests that apply one rule to many sprites; the other tests fetch the rectangles they
// compare directly. Pixel reads go through at(), which hides the row order of the sheet. The tests
// only read the shared sheet and palette once loaded, so they can run in any order.
struct Region {
    std::string name;
    SheetRect rect;
    bool round;  // a ball or power-up: the disc of the hit test
};

class SpriteSheet : public ::testing::Test {
protected:
    // Runs once before the first test. The result is only stored here; SetUp asserts it, so each
    // test stops before it touches pixels of a sheet that failed to load.
    static void SetUpTestSuite() {
        loaded = loadSheetFile(TOVRIN_DATA_DIR "/TVGfx.dat") == SheetLoadResult::Loaded;
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "cannot load " TOVRIN_DATA_DIR "/TVGfx.dat"; }

    // y counts from the top, but rows are stored bottom first: with a height of 100, y = 0 reads
    // row 99. The coordinates are not checked, so a rectangle has to lie inside the sheet.
    static uint8_t at(int32_t x, int32_t y) {
        const int32_t row = graphicsSheet.height - 1 - y;
        return graphicsSheet.pixels[static_cast<size_t>(row) * graphicsSheet.width + x];
    }
    static uint8_t at(const SheetRect& r, int32_t px, int32_t py) { return at(r.x + px, r.y + py); }

    static int opaqueCount(const SheetRect& r) {
        int n = 0;
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) n += at(r, x, y) != 0;
        return n;
    }
    // Walks a's size only, so b must be at least as large. Key pixels are compared as well, so a
    // shifted outline counts as a difference.
    static bool samePixels(const SheetRect& a, const SheetRect& b) {
        for (int32_t y = 0; y < a.h; ++y)
            for (int32_t x = 0; x < a.w; ++x)
                if (at(a, x, y) != at(b, x, y)) return false;
        return true;
    }
    // Mean perceived brightness of the opaque pixels.
    static double meanLuma(const SheetRect& r) {
        double sum = 0;
        int n = 0;
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x)
                if (const uint8_t i = at(r, x, y); i != 0) {
                    // The three weights add up to 1, so the mean stays in the 0 to 255 range of
                    // the palette's components.
                    const PaletteEntry& e = gamePalette.entries[i];
                    sum += 0.3 * e.red + 0.59 * e.green + 0.11 * e.blue;
                    ++n;
                }
        // A fully clear rectangle gives 0 instead of a division by zero.
        return n ? sum / n : 0;
    }

    // The names are more than labels: KeyedSpritesAreClearInTheirCorners skips sprites by their
    // prefix. "ball 0 frame 3" is a full ball and gets checked, "ball frame 0 k 3" is skipped. The
    // round flag picks the sprites for the disc test.
    static std::vector<Region> sprites() {
        std::vector<Region> out;
        for (int32_t c = 0; c < 7; ++c)
            for (bool inactive : {false, true}) {
                const std::string look = std::to_string(c) + (inactive ? " inactive" : "");
                for (int32_t f = 0; f < sheet::kBallFrames; ++f)
                    out.push_back({"ball " + look + " frame " + std::to_string(f),
                                   sheet::ball(f, c, inactive), true});
                for (int32_t k = 0; k < sheet::kBallFrameCount; ++k)
                    out.push_back({"ball frame " + look + " k " + std::to_string(k),
                                   sheet::ballFrame(k, c, inactive), false});
                out.push_back({"panel icon " + look, sheet::panelColourIcon(c, inactive), false});
            }
        // 8 colour sets with 9 frames and 3 variants each make 216 shots.
        for (int32_t n = 0; n < 8; ++n)
            for (int32_t f = 0; f < 9; ++f)
                for (int32_t w = 0; w < 3; ++w)
                    out.push_back({"shot " + std::to_string(n) + "/" + std::to_string(f) + "/" +
                                       std::to_string(w),
                                   sheet::shot(n, f, w), false});
        // The lean runs from -5 to 5 with 0 upright, so there are 11 ship frames, each with its
        // mask.
        for (int32_t v = -5; v <= 5; ++v) {
            out.push_back({"ship " + std::to_string(v), sheet::shipFrame(v), false});
            out.push_back({"ship mask " + std::to_string(v), sheet::shipMask(v), false});
        }
        for (int32_t f = 0; f < 12; ++f)
            out.push_back({"wreck " + std::to_string(f), sheet::shipWreck(f), false});
        for (int32_t k = 0; k < 12; ++k)
            for (int32_t f = 0; f < sheet::kPowerUpFrames; ++f)
                out.push_back({"power-up " + std::to_string(k) + " frame " + std::to_string(f),
                               sheet::powerUp(k, f), true});
        for (int32_t k = 0; k < 9; ++k)
            out.push_back({"shield " + std::to_string(k), sheet::shieldIcon(k), false});
        for (int32_t f = 0; f < sheet::kRangeMarkerFrames; ++f) {
            out.push_back({"range left " + std::to_string(f), sheet::rangeMarkerLeft(f), false});
            out.push_back({"range right " + std::to_string(f), sheet::rangeMarkerRight(f), false});
        }
        return out;
    }

    // inline lets the static member be defined inside the class, without a separate definition.
    static inline bool loaded = false;
};

TEST_F(SpriteSheet, EverySpriteHoldsAPicture) {
    for (const Region& r : sprites()) EXPECT_GT(opaqueCount(r.rect), 0) << r.name;
}

TEST_F(SpriteSheet, PicturesUseOnlyTheSheetsOwnColours) {
    for (const Region& r : sprites())
        for (int32_t y = 0; y < r.rect.h; ++y)
            for (int32_t x = 0; x < r.rect.w; ++x) {
                const uint8_t i = at(r.rect, x, y);
                // Both limits are allowed, so 9 and 246 fail while 10 and 245 pass. The assertion
                // ends the test at the first bad pixel, which avoids one message for every pixel
                // of a wrong sprite.
                ASSERT_TRUE(i == 0 || (i >= 10 && i <= 245))
                    << r.name << " at " << x << "," << y << ": " << int{i};
            }
}

// Keyed sprites are drawn over the field, so their cells are clear around the picture.
TEST_F(SpriteSheet, KeyedSpritesAreClearInTheirCorners) {
    for (const Region& r : sprites()) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (r.name.rfind("ball frame", 0) == 0 || r.name.rfind("panel icon", 0) == 0 ||
            r.name.rfind("range", 0) == 0)
            continue;  // narrow frames and arrowheads fill their cells to the edge
        const int32_t w = r.rect.w - 1, h = r.rect.h - 1;
        EXPECT_EQ(at(r.rect, 0, 0), 0) << r.name;
        EXPECT_EQ(at(r.rect, w, 0), 0) << r.name;
        EXPECT_EQ(at(r.rect, 0, h), 0) << r.name;
        EXPECT_EQ(at(r.rect, w, h), 0) << r.name;
    }
    // The bolts keep a clear column on either side and a clear row above.
    for (int32_t n = 0; n < 8; ++n)
        for (int32_t w = 0; w < 3; ++w) {
            // Only frame 0 is examined along its edges; the corners of the other frames were
            // covered by the loop above.
            const SheetRect r = sheet::shot(n, 0, w);
            for (int32_t y = 0; y < r.h; ++y) {
                EXPECT_EQ(at(r, 0, y), 0) << n << "/" << w;
                EXPECT_EQ(at(r, r.w - 1, y), 0) << n << "/" << w;
            }
            for (int32_t x = 0; x < r.w; ++x) EXPECT_EQ(at(r, x, 0), 0) << n << "/" << w;
        }
}

// The bullets hit a ball where its body is: a disc of diameter 30 in the middle of the cell.
TEST_F(SpriteSheet, BallsAndPowerUpsAreTheDiscTheHitTestAssumes) {
    for (const Region& r : sprites()) {
        if (!r.round) continue;
        int inDisc = 0, disc = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                // The centre of a 32-pixel cell lies between pixels 15 and 16, hence 15.5. The
                // middle of the left edge is about 15.51 away, so it may be opaque but does not
                // count towards the disc.
                const double d = std::hypot(x - 15.5, y - 15.5);
                const bool opaque = at(r.rect, x, y) != 0;
                if (opaque) {
                    // Nothing may stick out beyond radius 16, which leaves one pixel of slack
                    // around the disc of radius 15.
                    EXPECT_LE(d, 16.0) << r.name << " at " << x << "," << y;
                }
                if (d <= 15.0) {
                    ++disc;
                    inDisc += opaque;
                }
            }
        // At least 90% of the disc must be filled, reckoned in whole numbers: a disc of 700 pixels
        // needs 630 opaque ones.
        EXPECT_GE(inDisc * 10, disc * 9) << r.name;
    }
}

TEST_F(SpriteSheet, ShipMaskHasExactlyTheShipsOutline) {
    for (int32_t v = -5; v <= 5; ++v) {
        const SheetRect f = sheet::shipFrame(v), m = sheet::shipMask(v);
        for (int32_t y = 0; y < 37; ++y)
            for (int32_t x = 0; x < 37; ++x)
                ASSERT_EQ(at(f, x, y) != 0, at(m, x, y) != 0)
                    << "lean " << v << " at " << x << "," << y;
    }
}

// Leaning left banks the ship: the right wing rises toward the viewer and looks longer, so the
// picture reaches further right of the centre than left of it, and the other way round.
TEST_F(SpriteSheet, ShipBanksIntoItsLean) {
    // Finds the outermost opaque columns. The start values lie outside the 37 columns, so the
    // first opaque pixel replaces both; an empty frame would keep left greater than right.
    auto reach = [](const SheetRect& r, int32_t& left, int32_t& right) {
        left = 37, right = -1;
        for (int32_t y = 0; y < 37; ++y)
            for (int32_t x = 0; x < 37; ++x)
                if (at(r, x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
    };
    int32_t l0, r0;
    reach(sheet::shipFrame(0), l0, r0);
    // Column 18 is the middle of 0 to 36. With l0 = 2 and r0 = 34 both sides reach 16 columns; a
    // difference of one is tolerated.
    EXPECT_LE(std::abs((18 - l0) - (r0 - 18)), 1) << "the upright ship is symmetric";
    int32_t span = r0 - l0 + 1;
    for (int32_t v = 1; v <= 5; ++v) {
        int32_t ll, lr, rl, rr;
        reach(sheet::shipFrame(-v), ll, lr);
        reach(sheet::shipFrame(v), rl, rr);
        // With ll = 5 and lr = 33 the picture reaches 15 columns to the right and 13 to the left,
        // which passes as a left lean.
        EXPECT_GT(lr - 18, 18 - ll) << "leaning left " << v;
        EXPECT_GT(18 - rl, rr - 18) << "leaning right " << v;
        // Each further step banks the wings steeper, so the ship looks narrower.
        EXPECT_LT(lr - ll, span) << "lean " << v;
        span = lr - ll;
    }
    // Compares neighbours only, so v stops at 4 to keep v + 1 within the last frame.
    for (int32_t v = -5; v < 5; ++v)
        EXPECT_FALSE(samePixels(sheet::shipFrame(v), sheet::shipFrame(v + 1))) << v;
}

TEST_F(SpriteSheet, BallSurfaceTurnsFromFrameToFrame) {
    for (int32_t c = 0; c < 7; ++c)
        for (bool inactive : {false, true})
            for (int32_t f = 0; f < sheet::kBallFrames; ++f)
                EXPECT_FALSE(samePixels(sheet::ball(f, c, inactive),
                                        sheet::ball((f + 1) % sheet::kBallFrames, c, inactive)))
                    << "colour " << c << (inactive ? " inactive" : "") << " frame " << f;
}

TEST_F(SpriteSheet, InactiveBallsAreDimmer) {
    for (int32_t c = 0; c < 7; ++c) {
        // Dimmer means by more than a fifth: if the active ball averages 100, the inactive one
        // must stay below 80. Frame 0 stands for the whole turn.
        EXPECT_LT(meanLuma(sheet::ball(0, c, true)), 0.8 * meanLuma(sheet::ball(0, c))) << c;
        EXPECT_LT(meanLuma(sheet::panelColourIcon(c, true)),
                  0.8 * meanLuma(sheet::panelColourIcon(c)))
            << c;
    }
}

// The panel shows the middle 20 x 20 of appear frame 9: the whole small ball must lie in it.
TEST_F(SpriteSheet, PanelColourIconHoldsTheWholeSmallBall) {
    for (int32_t c = 0; c < 7; ++c)
        for (bool inactive : {false, true}) {
            const SheetRect frame = sheet::ballFrame(9, c, inactive);
            const SheetRect icon = sheet::panelColourIcon(c, inactive);
            // The icon is a cut-out of the frame, so equal counts mean that no opaque pixel was
            // left outside it.
            EXPECT_EQ(opaqueCount(frame), opaqueCount(icon)) << c;
            // More than 300 of the 400 pixels must be opaque. A full disc 20 pixels across covers
            // about 314, so a noticeably smaller ball fails.
            EXPECT_GT(opaqueCount(icon), 20 * 20 * 3 / 4) << c;
        }
}

TEST_F(SpriteSheet, BurstingBallsFlareInHotColours) {
    for (int32_t c = 0; c < 7; ++c)
        for (bool inactive : {false, true})
            for (int32_t k = 16; k < sheet::kBallFrameCount; ++k) {
                const SheetRect r = sheet::ballFrame(k, c, inactive);
                int hot = 0;
                // Adds 1 for each pixel with an index from 208 to 223; a single one in the frame
                // is enough to pass.
                for (int32_t y = 0; y < r.h; ++y)
                    for (int32_t x = 0; x < r.w; ++x)
                        hot += at(r, x, y) >= 208 && at(r, x, y) <= 223;
                EXPECT_GT(hot, 0) << "colour " << c << " frame " << k;
            }
}

TEST_F(SpriteSheet, PowerUpKindsLookDifferentAndPulse) {
    for (int32_t a = 0; a < 12; ++a) {
        // b starts after a, so each of the 66 pairs of kinds is compared once, in frame 0.
        for (int32_t b = a + 1; b < 12; ++b)
            EXPECT_FALSE(samePixels(sheet::powerUp(a, 0), sheet::powerUp(b, 0)))
                << a << " and " << b;
        for (int32_t f = 0; f < sheet::kPowerUpFrames; ++f)
            EXPECT_FALSE(samePixels(sheet::powerUp(a, f),
                                    sheet::powerUp(a, (f + 1) % sheet::kPowerUpFrames)))
                << "kind " << a << " frame " << f;
    }
}

TEST_F(SpriteSheet, ShotsPulseOverTheirFrames) {
    for (int32_t n = 0; n < 8; ++n)
        for (int32_t w = 0; w < 3; ++w)
            for (int32_t f = 0; f < 9; ++f)
                EXPECT_FALSE(samePixels(sheet::shot(n, f, w), sheet::shot(n, (f + 1) % 9, w)))
                    << n << "/" << f << "/" << w;
}

TEST_F(SpriteSheet, ShotColourSetsDiffer) {
    for (int32_t a = 0; a < 8; ++a)
        for (int32_t b = a + 1; b < 8; ++b)
            EXPECT_FALSE(samePixels(sheet::shot(a, 0, 1), sheet::shot(b, 0, 1))) << a << "," << b;
}

// The shield fills up stage by stage: more of the icon glows at each.
TEST_F(SpriteSheet, ShieldIconsFillUpByStage) {
    // Counts the opaque pixels brighter than 90, using the same weights as meanLuma. Index 0 is
    // ruled out separately, because the key has a palette entry whose colour must not count.
    auto glowing = [](const SheetRect& r) {
        int n = 0;
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) {
                const PaletteEntry& e = gamePalette.entries[at(r, x, y)];
                n += at(r, x, y) != 0 && 0.3 * e.red + 0.59 * e.green + 0.11 * e.blue > 90;
            }
        return n;
    };
    // Nine icons give eight comparisons. Each is strict, so a stage that adds no glowing pixel
    // fails.
    for (int32_t k = 0; k < 8; ++k)
        EXPECT_LT(glowing(sheet::shieldIcon(k)), glowing(sheet::shieldIcon(k + 1))) << k;
}

// Range markers point into the field: the left one to the right, the right one to the left.
TEST_F(SpriteSheet, RangeMarkersPointIntoTheField) {
    // Gives the opaque column furthest into the field. A clear row yields -1 or the width, which
    // counts as not reaching in at all, so the comparisons below still work for it.
    auto tipColumn = [](const SheetRect& r, int32_t y, bool fromLeft) {
        int32_t tip = fromLeft ? -1 : r.w;
        for (int32_t x = 0; x < r.w; ++x)
            if (at(r, x, y) != 0) tip = fromLeft ? std::max(tip, x) : std::min(tip, x);
        return tip;
    };
    for (int32_t f = 0; f < sheet::kRangeMarkerFrames; ++f) {
        const SheetRect l = sheet::rangeMarkerLeft(f), r = sheet::rangeMarkerRight(f);
        // Row 4 holds the tip, rows 0 and 8 the outer ends. With a tip at column 8 and ends at
        // column 2 the left marker passes; the right one mirrors this with smaller columns.
        EXPECT_GT(tipColumn(l, 4, true), tipColumn(l, 0, true)) << f;
        EXPECT_GT(tipColumn(l, 4, true), tipColumn(l, 8, true)) << f;
        EXPECT_LT(tipColumn(r, 4, false), tipColumn(r, 0, false)) << f;
        EXPECT_LT(tipColumn(r, 4, false), tipColumn(r, 8, false)) << f;
    }
    EXPECT_FALSE(samePixels(sheet::rangeMarkerLeft(0), sheet::rangeMarkerLeft(9)));
}

}  // namespace
