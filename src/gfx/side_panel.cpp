#include "gfx/side_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"
#include "gfx/text.h"

namespace {

// The window lines in the copies below depend on these heights: strip 12..37, table 46..225,
// weapons from 234, with 8 lines between pieces.
constexpr int32_t kTableHeight = 180;
constexpr int32_t kWeaponPanelHeight = 112;
constexpr int32_t kRowHeight = 22;

void keyed(const SheetRect& r, int32_t dx, int32_t dy) {
    BlitKeyed(r.x, r.y, r.w, r.h, dx, dy);
}

// The % operator gives a negative remainder for negative values; this keeps the result in 0..31,
// so -5 becomes 27.
int32_t floorMod32(int32_t v) {
    const int32_t m = v % 32;
    return m < 0 ? m + 32 : m;
}

// Sheet x of the level's panel texture.
int32_t textureX() {
    return sheet::panelTexture(activeLevel.panelTile).x;
}

// The gap between table columns. The last number ends at 5 * u + 119, and one more gap reaches the
// piece's right edge, panelWidth - 24; a panel 323 wide gives u = 30.
int32_t tableUnit() {
    return (screenLayout.panelWidth - 143) / 6;
}

int32_t rowTop(int32_t colour) {
    return kRowHeight * colour + 19;
}

// Tiles of 32 columns across the piece, rows [y, y + h) from sheet row sheetY.
void tileRow(int32_t sheetY, int32_t y, int32_t h) {
    // A piece leaves 12 columns free on either side of the panel. The last tile may run past the
    // piece, but the copy leaves that part out.
    const int32_t pieceWidth = screenLayout.panelWidth - 24;
    const int32_t sx = textureX();
    for (int32_t px = 0; px < pieceWidth; px += 32) BlitOpaque(sx, sheetY, 32, h, px, y);
}

// The icon behind a limit: a warning while at most 5 remain, a plate up to 10, none when more
// remain. A broken limit (-1) and no limit (any other negative value) have pictures of their
// own, so the colour that just lost the level never reads as unlimited.
void drawQuotaIcon(int32_t colour, int32_t value, int32_t x, int32_t y) {
    if (value > 10) return;
    const int32_t look = value < -1    ? sheet::QuotaUnlimited
                         : value == -1 ? sheet::QuotaBroken
                         : value <= 5  ? sheet::QuotaNearlyUsed
                                       : sheet::QuotaRunningLow;
    keyed(sheet::quotaIcon(colour, look), x, y);
}

// Each icon spans the place where its number ends (4 * u + 73 to 4 * u + 98, number up to 4 * u +
// 97), so icons must be drawn before drawCountTexts.
void drawQuotaIcons(int32_t colour, int32_t u, int32_t y) {
    const ColourQuota& q = activeLevel.colours[colour];
    drawQuotaIcon(colour, q.maxDestroy, 4 * u + 73, y);
    drawQuotaIcon(colour, q.maxMiss, 5 * u + 95, y);
}

void drawCountTexts(int32_t colour, int32_t u, int32_t y) {
    const ColourQuota& q = activeLevel.colours[colour];
    const int32_t rightEnds[4] = {2 * u + 53, 3 * u + 75, 4 * u + 97, 5 * u + 119};
    for (int32_t k = 0; k < 4; ++k) {
        // The texts live in fixed arrays; never read past one, terminated or not.
        char text[sizeof q.countTexts[k] + 1] = {};
        std::memcpy(text, q.countTexts[k], sizeof q.countTexts[k]);
        DrawTextRight(text, rightEnds[k], y, TextColourTable[colour]);
    }
}

}  // namespace

void copyPanelPiece(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX, int32_t dstY,
                    const PanelTexture& texture) {
    copyBufferToWindow(srcX, srcY, w, h, dstX, dstY);

    if (!windowDC.exists()) return;
    const GraphicsSheet& s = graphicsSheet;
    if (!s.valid || s.pixels.size() < static_cast<size_t>(s.width) * s.height) return;
    if (texture.sheetX < 0 || texture.sheetX + 32 > s.width || texture.sheetY < 0 ||
        texture.sheetY + 32 > s.height)
        return;

    // Piece columns j from j0 that the buffer does not hold, rows i the copy would show.
    const int32_t j0 = std::max({0, kBufferWidth - srcX, -dstX});
    const int32_t j1 = std::min(w, windowDC.width() - dstX);
    const int32_t i0 = std::max({0, -srcY, -dstY});
    const int32_t i1 = std::min({h, backBuffer.height - srcY, windowDC.height() - dstY});
    if (j0 >= j1 || i0 >= i1) return;

    uint32_t colours[256];
    for (int32_t c = 0; c < 256; ++c) colours[c] = surfaceColour(static_cast<uint8_t>(c));
    constexpr int32_t kRowPiece = 256;  // pixels converted, then put, together
    uint32_t row[kRowPiece];
    for (int32_t i = i0; i < i1; ++i) {
        const int32_t ty = texture.sheetY + floorMod32(srcY + i - texture.originY);
        const uint8_t* tex =
            &s.pixels[static_cast<size_t>(s.height - 1 - ty) * s.width + texture.sheetX];
        for (int32_t j = j0; j < j1;) {
            const int32_t n = std::min(j1 - j, kRowPiece);
            for (int32_t k = 0; k < n; ++k) row[k] = colours[tex[floorMod32(srcX + j + k)]];
            surfacePutRow(dstX + j, dstY + i, row, n);
            j += n;
        }
    }
    windowDC.host().changed(dstX + j0, dstY + i0, j1 - j0, i1 - i0);
}

void DrawLevelStrip() {
    const ScreenLayout& l = screenLayout;
    constexpr int32_t kStripSheetY = 625;
    tileRow(kStripSheetY, 0, 26);

    char text[24];
    (void)std::snprintf(text, sizeof text, "Level %ld", static_cast<long>(loadout.level) + 1);
    DrawTextCentred(text, 2, l.panelWidth / 2 - 12, 0, l.panelWidth / 2);

    // The copied part is centred on the text, so the text lands centred in the panel.
    copyPanelPiece(34, 0, l.panelWidth - 92, 26, l.panelLeft + 46, 12,
                   {textureX(), kStripSheetY, 0});
}

void DrawColourTable() {
    const ScreenLayout& l = screenLayout;
    const int32_t u = tableUnit();
    const int32_t texY = sheet::panelTexture(0).y;
    // Six tile rows cover 192 lines; the 12 below kTableHeight are not copied.
    for (int32_t py = 0; py < kTableHeight; py += 32) tileRow(texY, py, 32);

    keyed(sheet::kColumnLabels[0], 2 * u + 19, 7);
    keyed(sheet::kColumnLabels[1], 3 * u + 52, 7);
    keyed(sheet::kColumnLabels[2], 4 * u + 74, 7);
    keyed(sheet::kColumnLabels[3], 5 * u + 96, 7);

    for (int32_t i = 0; i < kColourCount; ++i) {
        const int32_t y = rowTop(i);
        // A colour with no share in the level gets the inactive icon and neither limits nor
        // counts.
        if (activeLevel.colours[i].share == 0) {
            keyed(sheet::panelColourIcon(i, true), u, y);
            continue;
        }
        keyed(sheet::panelColourIcon(i), u, y);
        drawQuotaIcons(i, u, y);
        drawCountTexts(i, u, y);
    }

    copyPanelPiece(0, 0, l.panelWidth - 24, kTableHeight, l.panelLeft + 12, 46,
                   {textureX(), texY, 0});
}

// Bit i stands for colour i, so 5 redraws rows 0 and 2. Share is not looked at here: a set bit
// draws the active icon and the numbers.
void UpdateColourRows(int32_t dirtyColours) {
    const ScreenLayout& l = screenLayout;
    const int32_t u = tableUnit();
    for (int32_t i = 0; i < kColourCount; ++i) {
        if ((dirtyColours & (1 << i)) == 0) continue;
        const int32_t y = rowTop(i);
        // The row's texture window continues the pattern of the whole table.
        const int32_t texY = sheet::panelTexture(0).y + y % 32;
        // Retiling wipes the old numbers, which would otherwise show through the new ones. Row 1
        // has y = 41, so it starts 9 lines into the texture, just as in the full table.
        tileRow(texY, y, kRowHeight);
        drawQuotaIcons(i, u, y);
        keyed(sheet::panelColourIcon(i), u, y);
        drawCountTexts(i, u, y);
        copyPanelPiece(0, y, l.panelWidth - 24, kRowHeight, l.panelLeft + 12, y + 46,
                       {textureX(), texY, y});
    }
}

void DrawWeaponPanel() {
    const ScreenLayout& l = screenLayout;
    constexpr int32_t kPanelSheetY = 623;
    for (int32_t py = 0; py < kWeaponPanelHeight; py += 32) tileRow(kPanelSheetY, py, 32);

    const int32_t h = l.panelWidth / 2;
    // Cells are 51 x 51, three to a row. The offsets used below centre the middle column on h -
    // 12, the panel's centre in piece coordinates.
    auto columnX = [h](int32_t i) { return 51 * (i % 3) + h; };
    auto rowZ = [](int32_t i) { return 51 * (i / 3); };

    for (int32_t i = 0; i < kWeaponCount; ++i)
        keyed(sheet::weaponFrame(i), columnX(i) - 77, rowZ(i) + 7);

    const int32_t w = loadout.weapon;
    // The selector goes over the frames but under icons, bars and marks. A weapon number outside
    // the range draws no selector.
    if (w >= 0 && w < kWeaponCount) keyed(sheet::kWeaponSelector, columnX(w) - 87, rowZ(w) + 5);

    const SheetRect& bar = sheet::kShotCountBar;
    const int32_t barBottom = bar.y + bar.h;
    for (int32_t i = 0; i < kWeaponCount; ++i) {
        const int32_t x = columnX(i), z = rowZ(i);
        keyed(sheet::weaponIcon(i), x - 82, z + 29);
        // The bar holds five units; a larger count cannot show more.
        const int32_t n = std::min(loadout.shotCount[i], 5);
        // The bar grows upwards from a fixed lower end at z + 52: three shots take the lowest 15
        // rows of the picture and start at z + 37.
        if (n > 0) BlitKeyed(bar.x, barBottom - 5 * n, bar.w, 5 * n, x - 53, z + 52 - 5 * n);
        if (loadout.autofire[i]) keyed(sheet::kAutofireMark, x - 54, z + 10);
    }

    copyPanelPiece(0, 0, l.panelWidth - 24, kWeaponPanelHeight, l.panelLeft + 12, 234,
                   {textureX(), kPanelSheetY, 0});
}
