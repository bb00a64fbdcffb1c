#pragma once
#include <cstdint>

#include "game/back_text.h"

// Where every picture lies in the graphics sheet (x, y from the sheet's top-left corner).
// The renderer and the asset generator both build on this one table.
struct SheetRect {
    int32_t x, y, w, h;
};

namespace sheet {

// Balls: 40 rotation frames per colour; the inactive look 32 rows lower.
constexpr int32_t kBallFrames = 40;
constexpr SheetRect ball(int32_t frame, int32_t colour, bool inactive = false) {
    return {32 * frame, 64 * colour + (inactive ? 32 : 0), 32, 32};
}

// Appear (0..14) and burst (15..29) frames, one row per colour.
constexpr int32_t kBallFrameCount = 30;
constexpr int32_t ballFrameWidth(int32_t k) {
    return k < 15 ? 2 * (k + 1) : 2 * (30 - k);
}
constexpr int32_t ballFrameX(int32_t k) {
    int32_t x = 0;
    for (int32_t i = 0; i < k; ++i) x += ballFrameWidth(i);
    return x;
}
constexpr int32_t ballFrameCentring(int32_t k) {
    return (32 - ballFrameWidth(k)) / 2;
}
constexpr SheetRect ballFrame(int32_t k, int32_t colour, bool inactive = false) {
    return {ballFrameX(k), 448 + 64 * colour + (inactive ? 32 : 0), ballFrameWidth(k), 32};
}

constexpr SheetRect panelColourIcon(int32_t colour, bool inactive = false) {
    return {90, (inactive ? 486 : 454) + 64 * colour, 20, 20};
}

// Shots: 8 colour variants x 9 animation frames, three heights by weapon class.
constexpr int32_t kShotLength[3] = {11, 17, 23};
constexpr int32_t kShotRowOffset[3] = {0, 11, 28};
constexpr SheetRect shot(int32_t colourSet, int32_t animFrame, int32_t weaponClass) {
    return {480 + 99 * colourSet + 11 * animFrame, 448 + kShotRowOffset[weaponClass], 11,
            kShotLength[weaponClass]};
}

constexpr int32_t kFontOriginX = 480;
constexpr int32_t kFontOriginY = 499;
constexpr int32_t kGlyphHeight = 22;

// Frame pieces of the framed boxes, colour k = 0..8.
enum FramePiece { HorizontalEdge, VerticalEdge, TopLeft, BottomLeft, TopRight, BottomRight };
constexpr SheetRect framePiece(int32_t colour, FramePiece piece) {
    return {908 + 16 * colour, 499 + 16 * static_cast<int32_t>(piece), 16, 16};
}

// Background strips: a 32 x 32 window starting at y = 531 - scroll.
constexpr SheetRect backgroundTile(int32_t tile, int32_t scroll) {
    return {1052 + 32 * tile, 531 - scroll, 32, 32};
}
constexpr SheetRect kBackgroundStrip = {1052, 500, 160, 63};  // all five, rows 500..562

constexpr SheetRect kPauseVeil = {1212, 499, 32, 32};

constexpr int32_t kRangeMarkerFrames = 18;
constexpr SheetRect rangeMarkerLeft(int32_t f) {
    return {1052 + 6 * f, 586, 6, 9};
}
constexpr SheetRect rangeMarkerRight(int32_t f) {
    return {1160 + 6 * f, 586, 6, 9};
}

constexpr SheetRect shieldIcon(int32_t k) {
    return {1052 + 23 * k, 563, 23, 23};
}

constexpr SheetRect kEnergyStrip = {807, 504, 45, 13};
constexpr SheetRect kShotSupplyStrip = {853, 504, 25, 13};

// Panel textures: 32 wide, rows 595..655, a 32-row repeating pattern.
constexpr SheetRect panelTexture(int32_t t) {
    return {1020 + 32 * t, 595, 32, 61};
}

constexpr SheetRect kColumnLabels[4] = {
    {830, 576, 35, 7}, {830, 584, 24, 7}, {855, 584, 24, 7}, {880, 584, 24, 7}};
constexpr SheetRect kShotCountBar = {830, 550, 10, 25};
constexpr SheetRect kAutofireMark = {817, 556, 12, 12};

// Ship: 11 lean frames by xSpeed -5..5, the mask row below, 12 wreck frames.
constexpr SheetRect shipFrame(int32_t xSpeed) {
    return {480 + 37 * (xSpeed + 5), 638, 37, 37};
}
constexpr SheetRect shipMask(int32_t xSpeed) {
    return {480 + 37 * (xSpeed + 5), 675, 37, 37};
}
constexpr SheetRect kShipUpright = {665, 638, 37, 37};
constexpr SheetRect shipWreck(int32_t f) {
    return {480 + 37 * f, 808, 37, 37};
}

// Quota icons, one column per colour: a warning while at most 5 remain, a plate up to 10, a
// red cross once the limit is broken, and the infinity sign where there is no limit.
enum QuotaLook { QuotaNearlyUsed, QuotaRunningLow, QuotaBroken, QuotaUnlimited, kQuotaLooks };
constexpr SheetRect quotaIcon(int32_t colour, int32_t look) {
    return {1020 + 26 * colour, 659 + 22 * look, 26, 22};
}
constexpr SheetRect kWeaponSelector = {1202, 659, 49, 51};

constexpr SheetRect boxPicture(int32_t p) {
    return {480 + 160 * (p - 10), 712, 160, 96};
}

constexpr SheetRect kLogoLeft = {480, 845, 196, 56};
constexpr SheetRect kLogoRight = {676, 845, 257, 56};

constexpr SheetRect weaponIcon(int32_t i) {
    return {972 + 25 * i, 836, 25, 23};
}
constexpr SheetRect weaponFrame(int32_t i) {
    return {960 + 27 * i, 859, 27, 37};
}

// Title-menu highlight, looks A (0) and B (1): top 4 rows, middle 10 rows, bottom 4 rows.
constexpr SheetRect menuHighlightTop(int32_t look) {
    return {480 + 143 * look, 901, 143, 4};
}
constexpr SheetRect menuHighlightMiddle(int32_t look) {
    return {480 + 143 * look, 905, 143, 10};
}
constexpr SheetRect menuHighlightBottom(int32_t look) {
    return {480 + 143 * look, 915, 143, 4};
}
constexpr SheetRect kSeparatorTop = {480, 901, 143, 2};
constexpr SheetRect kSeparatorBottom = {480, 918, 143, 1};

// Background lettering images, as the rules place them.
constexpr SheetRect backTextImage(int32_t i) {
    const BackTextPicture& p = kBackTextPictures[i];
    return {p.sheetX, p.sheetY, p.width, p.height};
}
static_assert(kBackTextPictureCount == 11, "one rectangle below for each lettering picture");
constexpr SheetRect kBackTextImages[kBackTextPictureCount] = {
    backTextImage(0), backTextImage(1), backTextImage(2), backTextImage(3),
    backTextImage(4), backTextImage(5), backTextImage(6), backTextImage(7),
    backTextImage(8), backTextImage(9), backTextImage(10)};

// Power-ups: 10 frames per kind.
constexpr int32_t kPowerUpFrames = 10;
constexpr SheetRect powerUp(int32_t kind, int32_t frame) {
    return {320 * (kind % 4) + 32 * frame, 928 + 32 * (kind / 4), 32, 32};
}

}  // namespace sheet
