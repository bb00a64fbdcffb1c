#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "fixtures/test_sheet.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/texts.h"
#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/play_screen.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"
#include "gfx/text.h"

namespace {

using testsheet::glyph;

// The default layout: rows 11, remainder 12, fieldTop 20, bufferHeight 384.
class PlayScreen : public testing::Test {
protected:
    void SetUp() override {
        computeScreenLayout(542, 388, 0);
        rebuildBackBuffer();
        loadTestSheet();
        play = {};
        ship = {};
        std::memset(shots, 0, sizeof shots);
        std::memset(objects, 0, sizeof objects);
        std::memset(powerUps, 0, sizeof powerUps);
        std::memset(backTexts, 0, sizeof backTexts);
        activeLevel = {};
        loadout = {};
        playScreenView = PlayScreenView{};
        host = SurfaceHost{};
        windowDC.connect(host);

        play.levelRunning = 1;
        activeLevel.backgroundTile = 1;
        activeLevel.pauseColourA = 2;
        activeLevel.pauseColourB = 5;
        activeLevel.pauseFill = 11;
        // The ship's sprite covers buffer columns 142..178 and lines 284..320.
        ship.x = 160;
        ship.y = 100;
        loadout.range = 200;
    }
    void TearDown() override { host = SurfaceHost{}; }
    static inline SurfaceHost host;

    static uint8_t at(int32_t x, int32_t y) { return *bufferPixel(x, y); }
    // The veil's value is ruled out by name so that a veiled pixel does not pass as background.
    static bool isBackground(uint8_t p) { return p >= 224 && p <= 245 && p != testsheet::kVeil; }
};

struct TouchCase {
    const char* what;
    // Runs after the fixture's SetUp, so it states just what differs from the plain level.
    std::function<void()> setUp;
    int32_t shipTouched;
    int32_t powerUpTouched;  // slot 0
};

void liveObject(int32_t slot, int32_t drawX, int32_t drawY, int32_t state = 1) {
    objects[slot] = {};
    objects[slot].state = state;
    objects[slot].drawX = drawX;
    objects[slot].drawY = drawY;
    objects[slot].spin = 7;
    objects[slot].colour = 2;
}

// Placed like an object. State 1 floats and can be collected; state 13 is a flying fragment, which
// counts as a touch of the ship instead.
void powerUp(int32_t slot, int32_t drawX, int32_t drawY, int32_t state = 1) {
    powerUps[slot] = {};
    powerUps[slot].state = state;
    powerUps[slot].drawX = drawX;
    powerUps[slot].drawY = drawY;
    powerUps[slot].spin = 4;
    powerUps[slot].kind = 6;
}

// Overlapping boxes are not enough for a touch: opaque pixels must meet. In the shadow row the
// object starts at column 179, one past the ship, while its shadow lies 18 columns further left,
// across the ship.
const TouchCase kTouchCases[] = {
    {"nothing near the ship: the background never counts", [] {}, 0, 0},
    {"live object over the ship", [] { liveObject(0, 144, 90); }, 1, 0},
    // Boxes share columns 142..145 and lines 284..287: the disc's and the ship's empty corners.
    {"live object meeting only with transparent corners", [] { liveObject(0, 114, 128); }, 0, 0},
    {"dying ship (wreck) is never touched",
     [] {
         // With a living ship these two would give 1 and 1, as in the last row.
         liveObject(0, 144, 90);
         powerUp(0, 144, 90);
         ship.dying = 1;
         ship.wreckFrame = 3;
     },
     0, 0},
    {"rising replacement is never touched",
     [] {
         liveObject(0, 144, 90);
         ship.dying = 1;
         // -1 stands for the replacement, which is drawn with the ordinary ship sprite but must
         // report no touch.
         ship.wreckFrame = -1;
     },
     0, 0},
    {"bursting object (debris)", [] { liveObject(0, 144, 90, 5); }, 1, 0},
    {"last debris frame", [] { liveObject(0, 144, 90, 16); }, 1, 0},
    // Top-left quarter at (150, 300), 13 pixels out: its inner corner lies on the ship's body.
    {"power-up fragment", [] { powerUp(0, 162, 72, 13); }, 1, 0},
    {"floating power-up is collected, not a touch", [] { powerUp(0, 144, 90); }, 0, 1},
    {"floating power-up meeting only with transparent corners", [] { powerUp(0, 114, 128); }, 0, 0},
    {"power-up outside the ship's box keeps no flag",
     [] {
         powerUp(0, 10, 300);
         play.powerUpTouched[0] = 1;
     },
     0, 0},
    {"shadow of an object beside the ship", [] { liveObject(0, 179, 90); }, 0, 0},
    {"shots and lettering under the ship",
     [] {
         shots[0].bullets = 0x2;
         shots[0].bulletX[1] = 160;
         shots[0].y = 90;
         shots[0].length = 11;
         backTexts[0] = {1, 130, 110, 79, 74, 1201, 822};
     },
     0, 0},
    {"object and power-up together",
     [] {
         liveObject(3, 144, 90);
         powerUp(0, 144, 90);
     },
     1, 1},
};

// Shadows change pixels under the ship too, so each case must give the same answer with and
// without them.
TEST_F(PlayScreen, TouchesFollowTheDrawingOrderWithAndWithoutShadows) {
    for (const TouchCase& c : kTouchCases)
        for (int32_t shadows : {1, 0}) {
            SCOPED_TRACE(testing::Message()
                         << c.what << (shadows ? ", shadows on" : ", shadows off"));
            SetUp();
            // Has to follow SetUp, which resets playScreenView.
            playScreenView.shadows = shadows;
            c.setUp();
            play.shipTouched = 7;  // overwritten by every play-field draw
            DrawPlayScreen();
            EXPECT_EQ(play.shipTouched, c.shipTouched);
            EXPECT_EQ(play.powerUpTouched[0], c.powerUpTouched);
        }
}

TEST_F(PlayScreen, ShieldedShipFlashesIntoTheMaskLook) {
    // The samples fit runs of three steps, with the mask look when protection / 3 is odd: 2 / 3 =
    // 0 and 6 / 3 = 2 give the plain ship, 5 / 3 = 1, 53 / 3 = 17 and 400 / 3 = 133 the mask.
    const struct {
        int32_t protection;
        uint8_t look;
    } cases[] = {{0, testsheet::kShip},      {2, testsheet::kShip}, {3, testsheet::kShipMask},
                 {5, testsheet::kShipMask},  {6, testsheet::kShip}, {53, testsheet::kShipMask},
                 {400, testsheet::kShipMask}};
    for (const auto& c : cases) {
        ship.protection = c.protection;
        liveObject(0, 144, 90);
        DrawPlayScreen();
        // The ship's point stays clear of the object below it.
        EXPECT_EQ(at(160, 284), c.look) << c.protection;
        EXPECT_EQ(play.shipTouched, 1) << "the look does not change the touch";
    }
}

TEST_F(PlayScreen, DyingShipShowsWreckOrReplacement) {
    ship.dying = 1;
    ship.wreckFrame = 4;
    DrawPlayScreen();
    EXPECT_EQ(at(160, 302), testsheet::kWreck);
    ship.wreckFrame = -1;
    DrawPlayScreen();
    EXPECT_EQ(at(160, 302), testsheet::kShip);
}

TEST_F(PlayScreen, BackgroundTilesTheWholeBufferThroughTheScrollWindow) {
    play.levelRunning = 0;  // no markers or texts over the tiles
    for (const int32_t scroll : {0, 5, 31}) {
        // Whatever the last frame left must be gone in every band, the copied ones too.
        for (size_t i = 0; i < backBuffer.pixels.size(); ++i)
            backBuffer.pixels[i] = static_cast<uint8_t>(i / kBufferWidth);
        play.scroll = scroll;
        DrawPlayScreen();
        // The scroll moves the 32 x 32 window within the sheet, not the grid in the buffer: pixel
        // (x, y) takes window pixel (x % 32, y % 32), so the same band appears 384 / 32 = 12
        // times.
        const SheetRect tile = sheet::backgroundTile(1, scroll);
        for (int32_t y = 0; y < backBuffer.height; ++y)
            for (int32_t x = 0; x < kBufferWidth; ++x)
                ASSERT_EQ(at(x, y), sheetPixelAt(tile.x + x % 32, tile.y + y % 32))
                    << "scroll " << scroll << " at " << x << "," << y;
    }
}

TEST_F(PlayScreen, WithoutASheetNoBandBecomesACopyOfAnother) {
    const uint8_t nothing[1] = {0};
    // A length of 0 gives no usable sheet. If an undrawn band were still copied to the others,
    // they would all show its lines; the line numbers written below would expose that.
    LoadGraphicsSheetFromMemory(nothing, 0);
    for (size_t i = 0; i < backBuffer.pixels.size(); ++i)
        backBuffer.pixels[i] = static_cast<uint8_t>(i / kBufferWidth);
    const std::vector<uint8_t> before = backBuffer.pixels;
    play.levelRunning = 0;
    DrawPlayScreen();
    EXPECT_EQ(backBuffer.pixels, before);
}

// Rows counted from the top line; the buffer has 384 of them.
TEST_F(PlayScreen, BufferRowsAreCopiedOnlyWhollyInsideAndApart) {
    struct Case {
        int32_t from, to, n;
        bool copied;
    };
    const Case cases[] = {
        {0, 32, 32, true},   {0, 352, 32, true}, {352, 0, 32, true},  {10, 20, 10, true},
        {0, 353, 32, false}, {-1, 40, 8, false}, {0, -8, 8, false},   {0, 16, 32, false},
        {40, 30, 20, false}, {0, 100, 0, false}, {0, 100, -3, false}, {2147483647, 0, 2, false},
    };
    for (const Case& c : cases) {
        // From one line to the next a column's value grows by 320 * 7 + 1 = 2241, an odd number,
        // so modulo 256 two lines agree there only when a multiple of 256 lines apart. A copy from
        // a neighbouring line is noticed.
        for (size_t i = 0; i < backBuffer.pixels.size(); ++i)
            backBuffer.pixels[i] = static_cast<uint8_t>(i * 7 + i / kBufferWidth);
        const std::vector<uint8_t> before = backBuffer.pixels;
        ASSERT_EQ(copyBufferRows(c.from, c.to, c.n), c.copied) << c.from << "->" << c.to;
        for (int32_t y = 0; y < backBuffer.height; ++y) {
            const bool target = c.copied && y >= c.to && y < c.to + c.n;
            for (int32_t x = 0; x < kBufferWidth; x += 7) {
                const int32_t source = target ? y - c.to + c.from : y;
                const size_t at =
                    static_cast<size_t>(backBuffer.height - 1 - source) * kBufferWidth + x;
                ASSERT_EQ(*bufferPixel(x, y), before[at]) << c.from << "->" << c.to << " at " << y;
            }
        }
    }
}

TEST_F(PlayScreen, ScoreAndLivesSitEightLinesBelowTheVisibleTop) {
    std::strcpy(play.scoreText, "000120");
    std::strcpy(play.livesText, "3");
    DrawPlayScreen();
    EXPECT_EQ(at(8, 28), glyph('0'));
    EXPECT_EQ(at(8, 49), glyph('0'));
    EXPECT_TRUE(isBackground(at(8, 27)));
    EXPECT_TRUE(isBackground(at(8, 50)));
    EXPECT_TRUE(isBackground(at(7, 28)));
    EXPECT_EQ(at(8 + 33, 28), glyph('1'));
    EXPECT_EQ(at(300, 28), glyph('3'));
    EXPECT_EQ(at(310, 49), glyph('3'));
    EXPECT_TRUE(isBackground(at(311, 28)));
}

TEST_F(PlayScreen, ShotSupplyShowsTheShotsStillAvailable) {
    const struct {
        int32_t allowed, inFlight, width;
    } cases[] = {{3, 3, 0}, {3, 1, 10}, {5, 0, 25}, {1, 0, 5}, {2, 4, 0}};
    // Five columns for each shot not in flight: 3 allowed and 1 flying leave 2 * 5 = 10. With 4
    // flying and 2 allowed the difference is negative and nothing may show.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowed << " allowed, " << c.inFlight << " in flight");
        loadout.weapon = 4;
        loadout.shotCount[4] = c.allowed;
        play.shotsInFlight = c.inFlight;
        DrawPlayScreen();
        for (int32_t x = 100; x < 100 + c.width; ++x) {
            ASSERT_EQ(at(x, 32), testsheet::shotUnit((x - 100) / 5)) << x;
            ASSERT_EQ(at(x, 44), testsheet::shotUnit((x - 100) / 5)) << x;
        }
        EXPECT_TRUE(isBackground(at(100 + c.width, 32)));
        EXPECT_TRUE(isBackground(at(100, 45)));
    }
}

TEST_F(PlayScreen, EnergyShowsTheRightHandUnitsEndingAt292) {
    for (int32_t e : {1, 3, 9}) {
        loadout.energy = e;
        DrawPlayScreen();
        EXPECT_TRUE(isBackground(at(291 - 5 * e, 32))) << e;
        // The bar loses units from the left: energy 3 starts at 292 - 15 = 277 and shows units 6,
        // 7 and 8 of 0 to 8.
        for (int32_t u = 0; u < e; ++u)
            EXPECT_EQ(at(292 - 5 * e + 5 * u, 32), testsheet::energyUnit(9 - e + u)) << e;
        EXPECT_EQ(at(291, 44), testsheet::energyUnit(8));
        EXPECT_TRUE(isBackground(at(292, 32)));
    }
    loadout.energy = 0;
    DrawPlayScreen();
    EXPECT_TRUE(isBackground(at(291, 32)));
}

TEST_F(PlayScreen, ShieldIconShowsTheProtectionInNineStages) {
    const struct {
        int32_t protection, icon;
    } cases[] = {{400, 8}, {163, 8}, {162, 8}, {145, 8}, {144, 7},
                 {19, 1},  {18, 0},  {1, 0},   {0, -1}};
    // The expected icon is (protection - 1) / 18, capped at 8: 144 gives 143 / 18 = 7, 145 gives
    // 8, and 163 would give 9 but stays at 8. An icon of -1 in the table means that none is drawn.
    for (const auto& c : cases) {
        ship.protection = c.protection;
        DrawPlayScreen();
        const uint8_t p = at(149 + 11, 27 + 11);
        if (c.icon < 0)
            EXPECT_TRUE(isBackground(p)) << c.protection;
        else
            EXPECT_EQ(p, testsheet::shieldIcon(c.icon)) << c.protection;
    }
}

TEST_F(PlayScreen, RangeMarkersStandAtBothSides) {
    loadout.range = 200;
    play.frame = 40;
    DrawPlayScreen();
    for (const auto& [x, y] : {std::pair{4, 180}, {9, 188}})
        EXPECT_EQ(at(x, y), testsheet::kRangeMarkerLeft);
    for (const auto& [x, y] : {std::pair{310, 180}, {315, 188}})
        EXPECT_EQ(at(x, y), testsheet::kRangeMarkerRight);
    EXPECT_TRUE(isBackground(at(4, 179)));
    EXPECT_TRUE(isBackground(at(4, 189)));
}

TEST_F(PlayScreen, PerformanceTextOnlyWhenAskedFor) {
    std::strcpy(playScreenView.perfText, "42%");  // 11 + 11 + 16 wide, centred at 210
    DrawPlayScreen();
    EXPECT_TRUE(isBackground(at(191, 28)));
    playScreenView.perfDisplay = 1;
    DrawPlayScreen();
    // 38 columns centred at 210 start at 210 - 19 = 191 and end at 228.
    EXPECT_EQ(at(191, 28), glyph('4'));
    EXPECT_EQ(at(228, 28), glyph('%'));
}

TEST_F(PlayScreen, LetteringOnlyWhenAskedFor) {
    backTexts[1] = {1, 20, 300, 79, 74, 1201, 822};  // top at buffer line 84
    playScreenView.backText = 0;
    DrawPlayScreen();
    EXPECT_TRUE(isBackground(at(25, 89)));
    playScreenView.backText = 1;
    DrawPlayScreen();
    EXPECT_EQ(at(20, 84), testsheet::backText(0));
    // The last pixel of the 79 x 74 block: 20 + 78 and 84 + 73.
    EXPECT_EQ(at(98, 157), testsheet::backText(0));
    EXPECT_TRUE(isBackground(at(99, 84)));
}

TEST_F(PlayScreen, ShotsAreDrawnUntilTheStepAfterTheirHit) {
    shots[0].bullets = 0x10;  // the left bullet hit something in this step
    shots[0].bulletX[0] = 50;
    shots[0].y = 200;  // top at buffer line 184
    shots[0].length = 17;
    shots[0].weapon = 4;
    shots[0].colourSet = 3;
    shots[0].animFrame = 2;
    shots[1].bullets = 0;  // free: not drawn
    shots[1].bulletX[1] = 200;
    shots[1].y = 200;
    shots[1].length = 11;
    DrawPlayScreen();
    // The hit bit alone keeps the bullet on screen. Its 17 lines run from 184 to 200, and column
    // 48 belongs to it too, so bulletX is not its left edge.
    EXPECT_EQ(at(48, 184), testsheet::shot(3));
    EXPECT_EQ(at(50, 200), testsheet::shot(3));
    EXPECT_TRUE(isBackground(at(49, 201)));
    EXPECT_TRUE(isBackground(at(49, 183)));
    // This point is next to the second shot's column and within its lines; it stays background
    // because no bullet bit is set.
    EXPECT_TRUE(isBackground(at(199, 190)));
}

TEST_F(PlayScreen, ShadowsFallLeftAndBelowOnlyWhenOn) {
    liveObject(0, 100, 200);  // top at buffer line 184
    playScreenView.shadows = 0;
    DrawPlayScreen();
    const std::vector<uint8_t> plain = backBuffer.pixels;
    playScreenView.shadows = 1;
    DrawPlayScreen();
    // Only the object's shadow (18 left, 6 down) and the ship's (36 left, 6 down) may differ.
    const auto inside = [](int32_t x, int32_t y, int32_t left, int32_t top, int32_t size) {
        return x >= left && x < left + size && y >= top && y < top + size;
    };
    int32_t shaded = 0;
    for (int32_t y = 0; y < 384; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            const uint8_t before = plain[static_cast<size_t>(383 - y) * 320 + x];
            if (at(x, y) == before) continue;
            ++shaded;
            // Object: left 100 - 18 = 82, top 184 + 6 = 190. Ship: 160 - 36 = 124, measured from
            // its middle and so 18 left of the sprite's edge at 142, top 284 + 6 = 290.
            ASSERT_TRUE(inside(x, y, 82, 190, 32) || inside(x, y, 124, 290, 37)) << x << "," << y;
            // A shadow adds the table's offset to the colour beneath, so the result depends on
            // what it falls on.
            ASSERT_EQ(at(x, y), before + ShadeTable[before]) << x << "," << y;
        }
    // Without a minimum the loop would also pass when no shadow was drawn at all.
    EXPECT_GT(shaded, 200);
    EXPECT_NE(at(97, 205), plain[static_cast<size_t>(383 - 205) * 320 + 97]);
}

TEST_F(PlayScreen, PauseOverlayOnlyWithItsIndicator) {
    const struct {
        int32_t paused, indicator;
        bool veil;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    // The veil and the box come together, and just when both switches are on.
    for (const auto& c : cases) {
        playScreenView.paused = c.paused;
        playScreenView.pauseIndicator = c.indicator;
        DrawPlayScreen();
        EXPECT_EQ(at(0, 0) == testsheet::kVeil, c.veil) << c.paused << c.indicator;
        EXPECT_EQ(at(64, 138) == testsheet::framePiece(2), c.veil) << c.paused << c.indicator;
    }
}

TEST_F(PlayScreen, PauseBoxShowsItsTextsInTheFrameColours) {
    playScreenView.paused = 1;
    playScreenView.pauseIndicator = 1;
    DrawPlayScreen();
    // pauseBoxTop 138: box 64..255 x 138..265, the picture inside from (80, 154).
    EXPECT_EQ(at(64, 138), testsheet::framePiece(2));
    EXPECT_EQ(at(255, 265), testsheet::framePiece(2));
    EXPECT_EQ(at(80, 154), testsheet::boxPicture(11));
    // The frame is 16 pixels thick, so the inside ends at 255 - 16 and 265 - 16, which makes room
    // for exactly one 160 x 96 picture.
    EXPECT_EQ(at(239, 249), testsheet::boxPicture(11));
    // Coloured text is the glyph's value plus an offset from TextColourTable, chosen by
    // pauseColourA (2) here and by pauseColourB (5) for the 'W' below.
    EXPECT_EQ(at(130, 176), glyph('P') + TextColourTable[2]);
    EXPECT_EQ(at(191, 197), glyph('E') + TextColourTable[2]);
    EXPECT_EQ(at(101, 206), glyph('W') + TextColourTable[5]);
    EXPECT_TRUE(isBackground(at(1, 0))) << "the veil keeps every other pixel";
}

TEST_F(PlayScreen, FramedBoxAlternatesItsEdgeColours) {
    // The first box is drawn without a fill, so its inside must hold a known value beforehand.
    std::fill(backBuffer.pixels.begin(), backBuffer.pixels.end(), 0);
    DrawFramedBox(0, 0, 96, 64, 2, 5, 0, 10);
    const uint8_t a = testsheet::framePiece(2), b = testsheet::framePiece(5);
    // Along the top the samples read a, a, b, a, b, a, a: both corners keep the first colour and
    // the pieces between them alternate.
    const struct {
        int32_t x, y;
        uint8_t expected;
    } cases[] = {
        {5, 0, a},  {20, 0, a}, {30, 0, b},  {45, 0, a},  {60, 0, b},
        {75, 0, a}, {90, 0, a}, {20, 63, a}, {30, 48, b}, {0, 20, a},
        {0, 30, b}, {0, 45, a}, {95, 30, b}, {95, 60, a}, {40, 30, 0},  // no fill
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;

    // The inside is 288 x 218, no multiple of the picture: the second column starts at 176 and is
    // cut at 304, the third row starts at 208 and is cut at 234.
    DrawFramedBox(0, 0, 320, 250, 0, 0, 1, 12);
    // Pictures of 160 x 96 from (16, 16), the last ones cut at x 304 and y 234.
    EXPECT_EQ(at(16, 16), testsheet::boxPicture(12));
    EXPECT_EQ(at(303, 233), testsheet::boxPicture(12));
    EXPECT_EQ(at(304, 233), testsheet::framePiece(0));
    EXPECT_EQ(at(200, 234), testsheet::framePiece(0));
}

TEST_F(PlayScreen, PresentsTheVisibleFieldAtTheMargin) {
    static int32_t calls;
    static int32_t args[5];
    calls = 0;
    static int32_t srcX;
    srcX = -1;
    host.presentField = [](int32_t x, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                           int32_t dstY) {
        ++calls;
        srcX = x;
        args[0] = srcY, args[1] = w, args[2] = h, args[3] = dstX, args[4] = dstY;
    };
    DrawPlayScreen();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(srcX, 0);
    EXPECT_EQ(args[0], 20);
    EXPECT_EQ(args[1], 320);
    EXPECT_EQ(args[2], 364);
    EXPECT_EQ(args[3], 12);
    EXPECT_EQ(args[4], 12);
}

class Intro : public PlayScreen {
protected:
    void SetUp() override {
        // Must come first, as it clears play and activeLevel and sets levelRunning.
        PlayScreen::SetUp();
        play.introRunning = 1;
        play.levelRunning = 0;
        // A share above 0 makes the colour take part; the others keep the 0 from the base SetUp.
        activeLevel.colours[0].share = 300;
        std::strcpy(activeLevel.colours[0].destroyText, "ab");
        std::strcpy(activeLevel.colours[0].missText, "zz");
        std::strcpy(activeLevel.colours[1].destroyText, "ab");  // colour 1 takes no part
    }
};

TEST_F(Intro, HeadlinesOpenAndCloseFromTheCentre) {
    // Cp1252 holds the Ü in one byte, 0xDC, which the glyph check below looks for.
    constexpr auto miss = toCp1252("VERFEHLEN DÜRFEN SIE");
    // The first headline has frames 0 to 219 and the second 220 to 439. Each is seen through a
    // window around column 160 that opens and closes again.
    play.frame = 100;
    DrawPlayScreen();
    // "ZERSTÖREN SIE", 147 wide from x 87, the Ö 60 pixels in.
    EXPECT_EQ(at(87, 40), glyph('Z'));
    EXPECT_EQ(at(147, 40), glyph(0xD6));
    EXPECT_EQ(at(233, 61), glyph('E'));
    EXPECT_TRUE(isBackground(at(86, 40)));
    EXPECT_TRUE(isBackground(at(234, 40)));
    EXPECT_TRUE(isBackground(at(87, 39)));

    play.frame = 300;  // "VERFEHLEN DÜRFEN SIE", 224 wide from 49, the Ü 128 pixels in
    DrawPlayScreen();
    EXPECT_EQ(textWidth(miss.c_str()), 224);
    EXPECT_EQ(at(49, 40), glyph('V'));
    EXPECT_EQ(at(177, 40), glyph(0xDC));

    play.frame = 2;  // half-width 8: columns 152..167
    DrawPlayScreen();
    EXPECT_TRUE(isBackground(at(151, 40)));
    EXPECT_FALSE(isBackground(at(152, 40)));
    EXPECT_FALSE(isBackground(at(167, 40)));
    EXPECT_TRUE(isBackground(at(168, 40)));

    for (int32_t frame : {0, 219, 220, 439, 450}) {
        play.frame = frame;
        DrawPlayScreen();
        for (int32_t x = 0; x < 320; ++x) ASSERT_TRUE(isBackground(at(x, 45))) << frame << " " << x;
    }
}

TEST_F(Intro, ColourRowsAppearTurnAndBurst) {
    // colourRowTop[0] 84: the balls at x 32 and 256, lines 84..115.
    const struct {
        int32_t frame;
        bool ball;
        int32_t leftEdge;  // first column of the left ball on line 100
    } cases[] = {
        {0, true, 47},   // appear frame 0: 2 wide, centred at 47
        {5, true, 42},   // appear frame 5: 12 wide
        {14, true, 33},  // appear frame 14: 30 wide
        {15, true, 33},  // turning: the disc spans columns 33..62 on its middle line
        {454, true, 33}, {455, true, 33},  // burst frame 15: 30 wide
        {469, true, 47},                   // burst frame 29: 2 wide
        {470, false, 0},
    };
    // The samples fit a width of 2 * (f + 1) for appear frame f and 2 * (30 - b) for burst frame
    // b, centred on the ball: frame 5 is 12 wide and starts at 48 - 6 = 42. Burst frames count
    // from 440, so 469 is frame 29.
    for (const auto& c : cases) {
        play.frame = c.frame;
        DrawPlayScreen();
        if (!c.ball) {
            EXPECT_TRUE(isBackground(at(47, 100))) << c.frame;
            continue;
        }
        EXPECT_TRUE(isBackground(at(c.leftEdge - 1, 100))) << c.frame;
        EXPECT_EQ(at(c.leftEdge, 100), testsheet::ball(0)) << c.frame;
        // The right ball is 256 - 32 = 224 columns on.
        EXPECT_EQ(at(c.leftEdge + 224, 100), testsheet::ball(0)) << c.frame;
    }
}

TEST_F(Intro, QuotaTextsOnlyForColoursThatTakePart) {
    play.frame = 100;  // row 0 at t 100, row 1 at t 90
    DrawPlayScreen();
    // "ab" (21 wide) centred at 161 from x 150, top 89, in colour 0's offset.
    EXPECT_EQ(at(150, 89), glyph('a') + TextColourTable[0]);
    EXPECT_EQ(at(170, 110), glyph('b') + TextColourTable[0]);
    // Colour 1 takes no part: the inactive look and no text.
    EXPECT_EQ(at(48, 140), testsheet::ball(1, true));
    EXPECT_TRUE(isBackground(at(150, 129)));

    play.frame = 240;  // row 0 at t 240: the miss text, half-width 20
    DrawPlayScreen();
    // "zz" (20 wide) from x 151; the window reaches from 140 to 179.
    EXPECT_EQ(at(151, 89), glyph('z') + TextColourTable[0]);
    // The first text began in this column, so this also shows that it is gone.
    EXPECT_TRUE(isBackground(at(150, 89)));
}

TEST_F(Intro, TurningBallShadowsFallEightLinesDown) {
    play.frame = 100;
    DrawPlayScreen();
    // Kept from the shaded frame, because the next draw overwrites the buffer. The disc leaves the
    // ball's top line, 84, empty, so eight lines further down the shadow starts at 85 + 8 = 93.
    const uint8_t top = at(29, 93), above = at(29, 92);
    playScreenView.shadows = 0;
    DrawPlayScreen();
    EXPECT_EQ(top, at(29, 93) + ShadeTable[at(29, 93)]);
    EXPECT_EQ(above, at(29, 92));
}

TEST_F(Intro, ShipShowsOnlyAfterStep530) {
    // 530 is the last step without the ship. levelRunning is 0 here, so the intro itself draws it.
    play.frame = 530;
    DrawPlayScreen();
    EXPECT_TRUE(isBackground(at(160, 310)));
    play.frame = 531;
    DrawPlayScreen();
    EXPECT_EQ(at(160, 310), testsheet::kShip);
}

TEST_F(PlayScreen, NeitherIntroNorPlayDrawsOnlyTheBackground) {
    play.levelRunning = 0;
    liveObject(0, 144, 90);
    std::strcpy(play.scoreText, "1");
    play.shipTouched = 5;
    DrawPlayScreen();
    for (int32_t x = 0; x < 320; ++x) ASSERT_TRUE(isBackground(at(x, 30)));
    // The touch result belongs to the drawing of the play field, which does not take place with
    // both switches at 0, so the old value stays.
    EXPECT_EQ(play.shipTouched, 5);
}

TEST_F(PlayScreen, RefusedSheetLeavesThePlainBackgroundColour) {
    const uint8_t nothing[1] = {0};
    LoadGraphicsSheetFromMemory(nothing, 0);
    rebuildBackBuffer();
    liveObject(0, 144, 90);
    powerUp(0, 144, 90);
    std::strcpy(play.scoreText, "000000");
    playScreenView.paused = playScreenView.pauseIndicator = 1;
    DrawPlayScreen();
    EXPECT_EQ(play.shipTouched, 0);
    EXPECT_EQ(play.powerUpTouched[0], 0);
    // Not even the veil and the pause box, both asked for above, may leave a mark.
    for (uint8_t p : backBuffer.pixels) ASSERT_EQ(p, 0);
}

// Feeds the draw with indexes, sizes and positions far outside their ranges. No pixel is expected;
// the test passes when all three draws return.
TEST_F(PlayScreen, DamagedStateDrawsWithoutReadingOutsideItsTables) {
    loadout.weapon = 9;
    loadout.energy = 40;
    loadout.range = -5000;
    activeLevel.pauseColourA = 99;
    activeLevel.pauseColourB = -3;
    activeLevel.pauseFill = 1000;
    activeLevel.backgroundTile = -7;
    play.scroll = 900;
    play.frame = -17;
    ship.xSpeed = 60;
    ship.protection = -4;
    // 0x77 sets three low bits and three hit bits, and the columns lie left of, inside and right
    // of the 320-column buffer.
    shots[0] = {0x77, {-500, 160, 9000}, 90, 400, 50, -20, -7, 1};
    liveObject(0, 144, 90, 9);
    objects[0].colour = 40;
    objects[0].spin = -3;
    powerUp(0, 150, 95);
    powerUps[0].kind = 200;
    powerUps[0].spin = 77;
    powerUp(1, 150, 95, 1000);
    backTexts[0] = {5, 10, 10, 5000, 5000, -100, 2000};
    playScreenView.paused = playScreenView.pauseIndicator = 1;
    playScreenView.perfDisplay = 1;
    DrawPlayScreen();
    // Set after the first draw, which went through the living ship; this one takes the wreck with
    // a frame far too high.
    ship.dying = 1;
    ship.wreckFrame = 99;
    DrawPlayScreen();
    play.introRunning = 1;
    play.frame = 300;
    // With a share each colour takes part, so no row falls back to the inactive look.
    for (ColourQuota& q : activeLevel.colours) q.share = 1;
    DrawPlayScreen();
    SUCCEED();
}

}  // namespace
