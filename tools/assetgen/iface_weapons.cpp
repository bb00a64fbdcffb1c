// The weapon panel's pieces: for each of the six weapons a card showing its shots in flight and
// a turret with its key number that stands in front of the card's lower left, the shot-count
// gauge on the card's right edge, and the selection brackets around the chosen weapon.
#include <algorithm>
#include <cmath>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"

namespace iface {
namespace {

// Where the turret's barrels stand, across the icon; the card's bolts line up with them. The
// icon lies 15 px left of and 22 px below the card (their places in the weapon panel).
constexpr int kIconToCardX = -5;
constexpr float kBarrelX[2][2] = {{14.5f, 14.5f}, {10.5f, 18.5f}};
constexpr float kCalibre[3] = {1.0f, 1.5f, 2.0f};  // half-widths of small, medium, large

int barrels(int weapon) {
    return weapon < 3 ? 1 : 2;
}
int calibre(int weapon) {
    return weapon % 3;
}

uint8_t hot(int step) {
    return static_cast<uint8_t>(pal::kHot + clampInt(step, 0, 15));
}

// A plasma bolt with a fading trail below it, centred on x.
void drawBolt(const SheetRect& card, float x, int top, int size) {
    const float half = kCalibre[size] + 0.6f;
    const int length = 5 + 3 * size;
    for (int y = top; y < top + length + 9; ++y)
        for (int px = 0; px < card.w; ++px) {
            const float dx = std::abs(px + 0.5f - x);
            if (y < top + length) {
                const float t = static_cast<float>(y - top) / length;
                const float w = half * (t < 0.3f ? 0.5f + t / 0.6f : 1.0f);
                if (dx > w + 0.5f) continue;
                const int core = static_cast<int>(15 - 6 * dx / (w + 0.5f) - 2 * t);
                putPixel(card.x + px, card.y + y, hot(core));
            } else if (dx <= half * 0.6f) {
                // The trail: every other row, dimming.
                const int fade = y - top - length;
                if (fade % 2 == 0) putPixel(card.x + px, card.y + y, hot(8 - fade));
            }
        }
}

void drawCard(int weapon) {
    const SheetRect r = sheet::weaponFrame(weapon);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const int fromX = std::min(x, r.w - 1 - x), fromY = std::min(y, r.h - 1 - y);
            const int edge = std::min(fromX, fromY);
            uint8_t index;
            if (edge == 0) {
                index = pal::ramp(pal::kNeutral, 1);
            } else if (edge <= 2) {
                // A steel bevel: lit top and left, shaded bottom and right.
                const bool lit = fromY <= fromX ? y < r.h / 2 : x < r.w / 2;
                index = pal::ramp(pal::kNeutral, (lit ? 19 : 7) - (edge == 2 ? 3 : 0));
            } else {
                // Deep space behind the shots, with faint speed streaks.
                const bool streak = (x * 7 + 3) % 11 == 0 && (y + x * 5) % 9 < 4;
                index = pal::shade(streak ? 14 : 20 - (y < 6 ? 1 : 0));
            }
            putPixel(r.x + x, r.y + y, index);
        }
    for (int b = 0; b < barrels(weapon); ++b) {
        const float x = kBarrelX[barrels(weapon) - 1][b] + kIconToCardX;
        drawBolt(r, x, 4, calibre(weapon));
        drawBolt(r, x, 16 + calibre(weapon), std::max(0, calibre(weapon) - 1));
    }
}

// The gauge lies 24 px right of and 20 px below the card's corner (the panel's places), so its
// third column falls on the card's right outline: the gauge's left wall continues that outline
// down past the card, and each cell is closed in steel, so a gauge of any height hangs from the
// card instead of floating beside it. The game shows the bottom n cells, 5 rows each.
constexpr int kGaugeToCardX = 24, kGaugeToCardY = 20;

void drawShotCountGauge() {
    const SheetRect r = sheet::kShotCountBar;
    const SheetRect card = sheet::weaponFrame(0);
    constexpr int kWall = 2;  // on the card's outline
    for (int y = 0; y < r.h; ++y)
        for (int x = kWall; x < r.w; ++x) {
            const int row = y % 5;
            const bool besideCard = kGaugeToCardY + y < card.h - 1;
            if (x == r.w - 1 && (row == 0 || y == r.h - 1)) continue;  // rounded corners
            uint8_t index;
            if (x == kWall || x == r.w - 1 || y == r.h - 1) {
                index = pal::ramp(pal::kNeutral, 1);  // the card's outline colour
            } else if (row == 0) {
                index = pal::ramp(pal::kNeutral, x == r.w - 2 ? 9 : 17);  // a cell's steel lid
            } else if (x == r.w - 2) {
                index = pal::ramp(pal::kNeutral, 7);  // shaded side, as the card's right bevel
            } else if (x == kWall + 1) {
                index = pal::ramp(pal::kNeutral, besideCard ? 12 : 15);
            } else {
                // The charge: bright at the top of its cell, deeper below, lit from the left.
                constexpr int kRowStep[5] = {0, 22, 18, 14, 10};
                const int step = kRowStep[row] - (x > kWall + 4 ? 2 : 0);
                index = pal::ramp(pal::kCyan, step);
            }
            putPixel(r.x + x, r.y + y, index);
        }
    static_assert(kGaugeToCardX + kWall == 26, "the wall must meet the card's right outline");
}

// The key that selects the weapon, in the turret's base.
constexpr const char* kDigits[6][5] = {
    {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
    {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "##.", "..#", "##."}, {".##", "#..", "###", "#.#", "###"},
};

void drawTurret(int weapon) {
    const SheetRect r = sheet::weaponIcon(weapon);
    Mask shape;
    shape.resize(r.w, r.h);
    // The base: a dome sitting on the icon's bottom edge.
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const float dx = (x + 0.5f - 14.5f) / 8.0f, dy = (y + 0.5f - 22.5f) / 11.0f;
            if (dx * dx + dy * dy <= 1.0f) shape.set(x, y, 1.0f);
        }
    const float half = kCalibre[calibre(weapon)];
    const float top = 1.0f + 2.0f * (2 - calibre(weapon));
    for (int b = 0; b < barrels(weapon); ++b) {
        const float x = kBarrelX[barrels(weapon) - 1][b];
        strokeSegment(shape, {x, top + 1}, {x, 14.0f}, half + 0.01f);
        if (calibre(weapon) == 2) strokeSegment(shape, {x, top}, {x, top + 2}, half + 1.0f);
    }
    const Mask light = bevelLight(shape, 3.0f);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            uint8_t index = 0;
            if (shape.inside(x, y)) {
                const float s = 12.0f + 9.0f * light.at(x, y) - 0.25f * y;
                index = pal::ramp(pal::kNeutral, clampInt(static_cast<int>(s), 2, 23));
            } else if (onOutline(shape, x, y)) {
                index = pal::ramp(pal::kNeutral, 0);
            }
            if (index != 0) putPixel(r.x + x, r.y + y, index);
        }
    // The number, in gold on the base.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (kDigits[weapon][row][col] == '#')
                putPixel(r.x + 13 + col, r.y + 16 + row, pal::ramp(pal::kYellow, 21 - 2 * row));
}

// Gold brackets at the four corners of the chosen weapon's place, joined by a faint line.
void drawSelector() {
    const SheetRect r = sheet::kWeaponSelector;
    constexpr int kArm = 10;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const int fromX = std::min(x, r.w - 1 - x), fromY = std::min(y, r.h - 1 - y);
            const bool nearCorner = (fromX < kArm && fromY < 3) || (fromY < kArm && fromX < 3);
            if ((fromX > 2 && fromY > 2) || (fromX == 0 && fromY == 0)) continue;
            uint8_t index = 0;
            const int edge = std::min(fromX, fromY);
            if (nearCorner) {
                const bool cap = std::max(fromX, fromY) == kArm - 1;
                if (edge == 0 || cap)
                    index = pal::ramp(pal::kYellow, 3);  // the dark border
                else
                    index = pal::ramp(pal::kYellow, edge == 1 ? 22 : 14);
            } else if (edge == 1 && (x + y) % 2 == 0) {
                index = pal::ramp(pal::kYellow, 12);
            }
            if (index != 0) putPixel(r.x + x, r.y + y, index);
        }
}

}  // namespace

void drawWeaponPieces() {
    for (int i = 0; i < 6; ++i) {
        drawCard(i);
        drawTurret(i);
    }
    drawShotCountGauge();
    drawSelector();
}

}  // namespace iface
