#include "gfx/play_screen.h"

#include <algorithm>
#include <cstring>

#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/texts.h"
#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"
#include "gfx/text.h"

PlayScreenView playScreenView{};

namespace {

// Converted to single-byte text, in which each umlaut is one character.
constexpr auto kHeadlineDestroy = toCp1252("ZERSTÖREN SIE");
constexpr auto kHeadlineMiss = toCp1252("VERFEHLEN DÜRFEN SIE");
constexpr auto kPauseText = toCp1252("PAUSE");
constexpr auto kResumeText = toCp1252("Weiter mit F3");

// Shadows fall this far left of and below their sprite.
constexpr int32_t kShadowDx = -18;
constexpr int32_t kShadowDy = 6;

void keyed(const SheetRect& r, int32_t dx, int32_t dy) {
    BlitKeyed(r.x, r.y, r.w, r.h, dx, dy);
}
void shade(const SheetRect& r, int32_t dx, int32_t dy) {
    BlitShade(r.x, r.y, r.w, r.h, dx, dy);
}
void opaque(const SheetRect& r, int32_t dx, int32_t dy) {
    BlitOpaque(r.x, r.y, r.w, r.h, dx, dy);
}

// A colour number outside the table shows the glyphs in their own colours.
int32_t textColour(int32_t colour) {
    return colour >= 0 && colour < 9 ? TextColourTable[colour] : 0;
}

// Every band of 32 rows shows the same ten tiles. The first band is drawn; the others are copies
// of it, each one run of memory (the buffer's rows follow each other) instead of 320 short pieces.
void drawBackground() {
    // One tile rectangle, chosen by the scroll position, serves the whole picture. The loop draws
    // rows + 1 bands, and a band whose copy fails is drawn from tiles like the first.
    const SheetRect tile = sheet::backgroundTile(activeLevel.backgroundTile, play.scroll);
    for (int32_t r = 0; r <= screenLayout.rows; ++r) {
        // Without a sheet the tiles are not drawn, and no band may become a copy of another.
        if (r > 0 && graphicsSheet.valid && copyBufferRows(0, 32 * r, 32)) continue;
        for (int32_t c = 0; c < 10; ++c) opaque(tile, 32 * c, 32 * r);
    }
}

void drawBackText(int32_t bufferHeight) {
    for (const BackTextSlot& t : backTexts)
        if (t.kind != 0) BlitKeyed(t.sheetX, t.sheetY, t.width, t.height, t.x, bufferHeight - t.y);
}

void drawShots(int32_t bufferHeight, bool shadows) {
    for (const ShotSlot& s : shots) {
        if (s.bullets == 0) continue;
        // In C++ the remainder keeps the sign of the weapon number: -1 % 3 is -1, which the next
        // line turns into 2, so the class stays within 0 to 2.
        int32_t weaponClass = s.weapon % 3;
        if (weaponClass < 0) weaponClass += 3;
        const SheetRect r = sheet::shot(s.colourSet, s.animFrame, weaponClass);
        const int32_t top = bufferHeight - s.y;
        for (int32_t k = 0; k < 3; ++k) {
            // Bullet k is drawn when bit k or bit k + 4 is set: the masks are 0x11, 0x22 and 0x44.
            if ((s.bullets & (0x11 << k)) == 0) continue;
            // The shot's own length, as the rules set it.
            BlitKeyed(r.x, r.y, r.w, s.length, s.bulletX[k] - 6, top);
            // 24 is the sprite's own offset of 6 plus the shadow's 18.
            if (shadows) BlitShade(r.x, r.y, r.w, s.length, s.bulletX[k] - 24, top + kShadowDy);
        }
    }
}

void drawFloatingPowerUps(int32_t bufferHeight, bool shadows) {
    const SheetRect mask = sheet::shipMask(ship.xSpeed);
    for (int32_t i = 0; i < kPowerUpSlots; ++i) {
        const PowerUpSlot& p = powerUps[i];
        if (p.state != 1) continue;
        // Cleared before the test, so a floating power-up's flag speaks for this frame alone.
        // Slots in another state keep their old value.
        play.powerUpTouched[i] = 0;
        const SheetRect r = sheet::powerUp(p.kind, p.spin);
        keyed(r, p.drawX, bufferHeight - p.drawY);
        // Only a power-up whose box meets the ship's can touch it.
        if (!ship.dying && p.drawX >= ship.x - 49 && p.drawX <= ship.x + 18 &&
            p.drawY >= ship.y - 36 && p.drawY <= ship.y + 31) {
            // The mask stands exactly where drawPlayField punched it out, so the two calls must
            // use the same frame and position. The box test above only saves work: with ship.x at
            // 100 it lets drawX from 51 to 118 through.
            if (BlitEraseOverlap(mask.x, mask.y, mask.w, mask.h, ship.x - 18,
                                 bufferHeight - ship.y))
                play.powerUpTouched[i] = 1;
        }
        // Laid after the overlap test, so a power-up's own shadow cannot count in it.
        if (shadows) shade(r, p.drawX + kShadowDx, bufferHeight - p.drawY + kShadowDy);
    }
}

void drawDyingShip(int32_t bufferHeight, bool shadows) {
    // A wreck frame of -1 still shows the whole ship.
    const SheetRect r =
        ship.wreckFrame == -1 ? sheet::kShipUpright : sheet::shipWreck(ship.wreckFrame);
    keyed(r, ship.x - 18, bufferHeight - ship.y);
    if (shadows) shade(r, ship.x - 36, bufferHeight - ship.y + kShadowDy);
}

void drawPowerUpFragments(int32_t bufferHeight, bool shadows) {
    for (const PowerUpSlot& p : powerUps) {
        if (p.state <= 1) continue;
        const SheetRect r = sheet::powerUp(p.kind, p.spin);
        // Above 1 the state doubles as the progress of the break-up, from which the fragment
        // positions are computed.
        const int32_t d = p.state;
        // The four quarters, left to right and top to bottom, where the rules put them.
        constexpr int32_t n = kFragmentSize;
        const int32_t qx[4] = {r.x, r.x + n, r.x, r.x + n};
        const int32_t qy[4] = {r.y, r.y, r.y + n, r.y + n};
        int32_t px[4], py[4];
        for (int32_t q = 0; q < 4; ++q) {
            // Odd quarters are the right-hand ones, and quarters 2 and 3 the lower ones, matching
            // the order of qx and qy.
            px[q] = powerUpFragmentX(p.drawX, d, q % 2 == 1);
            py[q] = bufferHeight - powerUpFragmentY(p.drawY, d, q >= 2);
        }
        // All four quarters are drawn before the first shadow, so no quarter covers a neighbour's
        // shadow.
        for (int32_t q = 0; q < 4; ++q) BlitKeyed(qx[q], qy[q], n, n, px[q], py[q]);
        if (shadows)
            for (int32_t q = 0; q < 4; ++q)
                BlitShade(qx[q], qy[q], n, n, px[q] + kShadowDx, py[q] + kShadowDy);
    }
}

void drawObjects(int32_t bufferHeight, bool shadows) {
    for (const ObjectSlot& o : objects) {
        const int32_t top = bufferHeight - o.drawY;
        if (o.state == 1) {
            const SheetRect r = sheet::ball(o.spin, o.colour);
            keyed(r, o.drawX, top);
            if (shadows) shade(r, o.drawX + kShadowDx, top + kShadowDy);
        } else if (o.state >= 2 && o.state <= 16) {
            // States 2 to 16 become frames 15 to 29, the same burst frames that end a row of the
            // intro. An object in a state outside 1 to 16 is not drawn and so cannot be touched.
            const int32_t k = o.state + 13;
            const SheetRect r = sheet::ballFrame(k, o.colour);
            // The centring offset goes into the shadow's position as well, so both stay aligned.
            const int32_t left = o.drawX + sheet::ballFrameCentring(k);
            keyed(r, left, top);
            if (shadows) shade(r, left + kShadowDx, top + kShadowDy);
        }
    }
}

void drawShip(int32_t bufferHeight, bool shadows) {
    // Cleared before the early return, so a dying ship never reports a touch.
    play.shipTouched = 0;
    if (ship.dying) return;
    // A shielded ship flashes between its own look and the mask every 3 steps.
    const SheetRect r =
        ship.protection % 6 < 3 ? sheet::shipFrame(ship.xSpeed) : sheet::shipMask(ship.xSpeed);
    // This needs the hole made by BlitPunch, and nothing but power-ups, fragments, objects and
    // their shadows may be drawn between the two. With protection 0 the remainder is 0, so an
    // unshielded ship keeps its normal look; the shadow uses that look even during a flash.
    play.shipTouched = BlitIntoEmpty(r.x, r.y, r.w, r.h, ship.x - 18, bufferHeight - ship.y);
    if (shadows)
        shade(sheet::shipFrame(ship.xSpeed), ship.x - 36, bufferHeight - ship.y + kShadowDy);
}

void drawHud(int32_t bufferHeight) {
    const int32_t fieldTop = screenLayout.fieldTop;
    const int32_t f = play.frame % sheet::kRangeMarkerFrames;
    keyed(sheet::rangeMarkerLeft(f), 4, bufferHeight - loadout.range - 4);
    keyed(sheet::rangeMarkerRight(f), 310, bufferHeight - loadout.range - 4);

    DrawTextLeft(play.scoreText, 8, fieldTop + 8, 0);

    // The range test guards the index into shotCount.
    if (loadout.weapon >= 0 && loadout.weapon < kWeaponCount) {
        // The shots still available, shown 5 pixels each: a count of 4 with 1 in flight gives a
        // strip 15 pixels wide.
        const int32_t n = loadout.shotCount[loadout.weapon] - play.shotsInFlight;
        const SheetRect& strip = sheet::kShotSupplyStrip;
        if (n != 0) BlitKeyed(strip.x, strip.y, 5 * n, strip.h, 100, fieldTop + 12);
    }

    if (ship.protection > 0) {
        // One icon per 18 steps: 1 to 18 gives icon 0, 19 to 36 gives icon 1, and from 145 on it
        // stays at icon 8.
        const int32_t k = std::min((ship.protection - 1) / 18, 8);
        keyed(sheet::shieldIcon(k), 149, fieldTop + 7);
    }

    if (playScreenView.perfDisplay) {
        // The clock fills the text; never read past its array, terminated or not.
        char perf[sizeof playScreenView.perfText + 1] = {};
        std::memcpy(perf, playScreenView.perfText, sizeof playScreenView.perfText);
        DrawTextCentred(perf, fieldTop + 8, 210, 0, 100);
    }

    const int32_t e = loadout.energy;
    if (e > 0) {
        const SheetRect& strip = sheet::kEnergyStrip;
        // The bar ends at x = 292 and grows to the left. With energy 3 it takes 15 pixels starting
        // 30 into the strip and puts them at 277.
        BlitKeyed(strip.x + 5 * (9 - e), strip.y, 5 * e, strip.h, 292 - 5 * e, fieldTop + 12);
    }

    DrawTextLeft(play.livesText, 300, fieldTop + 8, 0);
}

// The order is part of the rules: the ship's footprint is cleared before power-ups and objects
// are drawn, so whatever lies under the ship when it is drawn last is a touch.
void drawPlayField(int32_t bufferHeight, bool shadows) {
    if (playScreenView.backText) drawBackText(bufferHeight);
    drawShots(bufferHeight, shadows);
    if (!ship.dying) {
        const SheetRect mask = sheet::shipMask(ship.xSpeed);
        // Comes after the back text and the shots, so neither can be taken for a touch under the
        // ship.
        BlitPunch(mask.x, mask.y, mask.w, mask.h, ship.x - 18, bufferHeight - ship.y);
    }
    drawFloatingPowerUps(bufferHeight, shadows);
    if (ship.dying) drawDyingShip(bufferHeight, shadows);
    drawPowerUpFragments(bufferHeight, shadows);
    drawObjects(bufferHeight, shadows);
    drawShip(bufferHeight, shadows);
    // Drawn after the last touch test, so the display never counts as something the ship hit.
    drawHud(bufferHeight);
}

// Appear and burst frames of one intro row, both balls.
void drawRowFrame(int32_t k, int32_t colour, bool inactive, int32_t y, bool shadows) {
    const SheetRect r = sheet::ballFrame(k, colour, inactive);
    const int32_t centring = sheet::ballFrameCentring(k);
    keyed(r, 32 + centring, y);
    keyed(r, 256 + centring, y);
    if (shadows) {
        // 14 and 238 are the balls' 32 and 256 moved left by the shadow's 18.
        shade(r, 14 + centring, y + kShadowDy);
        shade(r, 238 + centring, y + kShadowDy);
    }
}

void drawIntro(int32_t bufferHeight, bool shadows) {
    const int32_t c = play.frame;
    for (int32_t i = 0; i < kColourCount; ++i) {
        const ColourQuota& q = activeLevel.colours[i];
        const bool inactive = q.share == 0;
        // Each row runs on its own clock, 10 frames behind the row above it in the list: frames 0
        // to 14 let the balls appear, 15 to 454 turn them, and 455 to 469 burst them. Outside that
        // span the row is not drawn.
        const int32_t t = c - 10 * i;
        const int32_t y = screenLayout.colourRowTop[i];
        if (t < 0) continue;
        if (t < 15) {
            drawRowFrame(t, i, inactive, y, shadows);
        } else if (t <= 454) {
            const SheetRect r = sheet::ball((t - 15) % sheet::kBallFrames, i, inactive);
            keyed(r, 32, y);
            keyed(r, 256, y);
            if (shadows) {
                // The turning balls' shadows fall 8 rows down, not 6.
                shade(r, 14, y + 8);
                shade(r, 238, y + 8);
            }
            // The last argument climbs by 4 per frame and falls again: for the first text it is 0
            // at t = 15, 436 at 124 and 125, and 0 at 234. The second text repeats this from 235
            // to 454. A colour with no share gets no text.
            if (!inactive) {
                if (t < 235)
                    DrawTextCentred(q.destroyText, y + 5, 161, TextColourTable[i],
                                    4 * std::min(234 - t, t - 15));
                else
                    DrawTextCentred(q.missText, y + 5, 161, TextColourTable[i],
                                    4 * std::min(454 - t, t - 235));
            }
        } else if (t <= 469) {
            // t from 455 to 469 maps to frames 15 to 29.
            drawRowFrame(15 + (t - 455), i, inactive, y, shadows);
        }
    }

    // The headline follows the intro's clock and not a row's, so it changes at frame 220, while
    // the first row changes its text at 235 and each further row 10 frames later.
    const int32_t top = screenLayout.fieldTop + 20;
    if (c < 220)
        DrawTextCentred(kHeadlineDestroy.c_str(), top, 161, 0, 4 * std::min(219 - c, c));
    else if (c <= 439)
        DrawTextCentred(kHeadlineMiss.c_str(), top, 161, 0, 4 * std::min(439 - c, c - 220));

    if (c > 530) {
        keyed(sheet::kShipUpright, ship.x - 18, bufferHeight - ship.y);
        if (shadows) shade(sheet::kShipUpright, ship.x - 36, bufferHeight - ship.y + kShadowDy);
    }
}

void drawPauseOverlay() {
    // Covers the same rows + 1 bands as the background, so the whole buffer is veiled before the
    // box is drawn on top.
    for (int32_t r = 0; r <= screenLayout.rows; ++r)
        for (int32_t c = 0; c < 10; ++c) keyed(sheet::kPauseVeil, 32 * c, 32 * r);
    const int32_t top = screenLayout.pauseBoxTop;
    DrawFramedBox(64, top, 192, 128, activeLevel.pauseColourA, activeLevel.pauseColourB, 1,
                  activeLevel.pauseFill);
    // The colour numbers come from the level, so they pass through textColour, which keeps them
    // inside the table.
    DrawTextCentred(kPauseText.c_str(), top + 38, 161, textColour(activeLevel.pauseColourA), 80);
    DrawTextCentred(kResumeText.c_str(), top + 68, 161, textColour(activeLevel.pauseColourB), 80);
}

}  // namespace

void DrawPlayScreen() {
    const int32_t bufferHeight = screenLayout.bufferHeight;
    const bool shadows = playScreenView.shadows != 0;

    drawBackground();
    if (play.introRunning)
        drawIntro(bufferHeight, shadows);
    else if (play.levelRunning)
        drawPlayField(bufferHeight, shadows);
    if (playScreenView.paused && playScreenView.pauseIndicator) drawPauseOverlay();

    windowDC.host().presentField(0, screenLayout.fieldTop, 320, screenLayout.visibleHeight,
                                 screenLayout.margin, screenLayout.margin);
}

void DrawFramedBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colourA, int32_t colourB,
                   int32_t fill, int32_t picture) {
    // Edges alternate between the two colours every 16 pixels.
    for (int32_t px = x + 8; px < x + w - 8; px += 16) {
        // Counted from the box's corner: offset 8 gives colourA, 24 colourB, 40 colourA again.
        // With a width of 192 the last piece starts at 168, again in colourA, so it matches the
        // corners.
        const int32_t k = (px - x) % 32 < 16 ? colourA : colourB;
        const SheetRect r = sheet::framePiece(k, sheet::HorizontalEdge);
        opaque(r, px, y);
        opaque(r, px, y + h - 16);
    }
    for (int32_t py = y + 8; py < y + h - 8; py += 16) {
        const int32_t k = (py - y) % 32 < 16 ? colourA : colourB;
        const SheetRect r = sheet::framePiece(k, sheet::VerticalEdge);
        opaque(r, x, py);
        opaque(r, x + w - 16, py);
    }
    // The corners come last because the edge pieces start 8 pixels in and reach under them.
    opaque(sheet::framePiece(colourA, sheet::TopLeft), x, y);
    opaque(sheet::framePiece(colourA, sheet::TopRight), x + w - 16, y);
    opaque(sheet::framePiece(colourA, sheet::BottomLeft), x, y + h - 16);
    opaque(sheet::framePiece(colourA, sheet::BottomRight), x + w - 16, y + h - 16);

    if (!fill) return;
    // picture is used only for a filled box. The loops step by the picture's size, which must be
    // above zero for them to end.
    const SheetRect pic = sheet::boxPicture(picture);
    // Tiles the area inside the 16-pixel frame and cuts the last column and row to fit: a picture
    // 64 wide would fill 160 pixels as 64, 64 and 32.
    for (int32_t px = x + 16; px < x + w - 16; px += pic.w)
        for (int32_t py = y + 16; py < y + h - 16; py += pic.h)
            BlitOpaque(pic.x, pic.y, std::min(pic.w, x + w - 16 - px),
                       std::min(pic.h, y + h - 16 - py), px, py);
}
