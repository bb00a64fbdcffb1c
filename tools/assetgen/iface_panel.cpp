// The side panel's and the heads-up display's small pieces: the colour table's column heads,
// the quota warning plates, the energy and shot-supply strips and the autofire mark.
#include <cmath>
#include <cstdlib>
#include <string>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"

namespace iface {
namespace {

// A step of any ramp, the hot ramp being shorter than the others.
uint8_t rampIndex(int ramp, int step) {
    if (ramp == pal::kHot) return static_cast<uint8_t>(pal::kHot + clampInt(step, 0, 15));
    return pal::ramp(ramp, step);
}

// --- A 3 x 5 pixel font for the column heads ---

struct TinyGlyph {
    char c;
    const char* rows[5];
};

constexpr TinyGlyph kTiny[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
};

const TinyGlyph* tinyGlyph(char c) {
    for (const TinyGlyph& g : kTiny)
        if (g.c == c) return &g;
    return nullptr;
}

// Letters from row 1 to 5 of a 7-row mask; '*' is an O with an umlaut on row 0.
int tinyText(Mask& m, int x, const char* text) {
    for (const char* p = text; *p != 0; ++p) {
        const char c = *p == '*' ? 'O' : *p;
        if (const TinyGlyph* g = tinyGlyph(c)) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g->rows[row][col] == '#') m.set(x + col, 1 + row, 1.0f);
            if (*p == '*') {
                m.set(x, 0, 1.0f);
                m.set(x + 2, 0, 1.0f);
            }
        }
        x += 4;
    }
    return x;
}

// A small cross: shot down.
void tinyBurst(Mask& m, int x) {
    constexpr const char* kRows[5] = {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            if (kRows[row][col] == '#') m.set(x + col, 1 + row, 1.0f);
}

// A small arrow down: missed, gone off the bottom.
void tinyMiss(Mask& m, int x) {
    constexpr const char* kRows[5] = {"..#..", "..#..", "#.#.#", ".###.", "..#.."};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            if (kRows[row][col] == '#') m.set(x + col, 1 + row, 1.0f);
}

// Light steel letters with a dark drop shadow, so they read on every panel texture.
void paintLabel(const SheetRect& r, const Mask& ink) {
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            if (ink.inside(x, y)) {
                putPixel(r.x + x, r.y + y, pal::ramp(pal::kNeutral, y <= 1 ? 23 : 23 - y));
            } else if (ink.inside(x - 1, y - 1) || ink.inside(x - 1, y) || ink.inside(x, y - 1)) {
                putPixel(r.x + x, r.y + y, pal::ramp(pal::kNeutral, 0));
            }
        }
}

void drawColumnLabels() {
    const char* const kWords[4] = {"ZERST*RT", "NOCH", "MAX", "MAX"};
    for (int k = 0; k < 4; ++k) {
        const SheetRect r = sheet::kColumnLabels[k];
        Mask ink;
        ink.resize(r.w, r.h);
        const int iconW = k >= 2 ? 7 : 0;
        const int textW = 4 * static_cast<int>(std::char_traits<char>::length(kWords[k])) - 1;
        const int x = (r.w - 1 - (iconW + textW)) / 2;
        if (k == 2) tinyBurst(ink, x);
        if (k == 3) tinyMiss(ink, x);
        tinyText(ink, x + iconW, kWords[k]);
        paintLabel(r, ink);
    }
}

// --- Quota warning plates ---

// A rounded plate filling the icon, its rim `rimRamp`, its face a dark shade of the colour.
void drawPlate(const SheetRect& r, int faceRamp, int rimRamp, int rimBright, int rimWidth) {
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const int fromX = std::min(x, r.w - 1 - x), fromY = std::min(y, r.h - 1 - y);
            if (fromX + fromY < 2) continue;  // rounded corners
            const int edge = std::min(fromX, fromY);
            int index;
            if (edge < rimWidth) {
                // The rim is lit on its upper-left half.
                const bool lit = (x + y) < (r.w + r.h) / 2;
                const int step = rimBright - (lit ? 0 : 6) - (edge == 0 ? 3 : 0);
                index = rampIndex(rimRamp, step);
            } else {
                const int step = 3 - (y * 2) / r.h;
                index = pal::ramp(faceRamp, step);
            }
            putPixel(r.x + x, r.y + y, index);
        }
}

// The warning sign in the plate's free left half (one digit leaves it free).
void drawWarningSign(const SheetRect& r) {
    Mask sign;
    sign.resize(11, 12);
    fillPolygon(sign, {{5.5f, 0.0f}, {11.0f, 11.5f}, {0.0f, 11.5f}});
    for (int y = 0; y < sign.h; ++y)
        for (int x = 0; x < sign.w; ++x) {
            if (!sign.inside(x, y)) continue;
            const bool mark = (x == 5 && y >= 3 && y <= 7) || (x == 5 && y == 9);
            const int step = mark ? 1 : (onOutline(sign, x - 1, y) || y == 11 ? 12 : 20);
            putPixel(r.x + 3 + x, r.y + 5 + y, rampIndex(pal::kHot, mark ? 1 : step * 15 / 23));
        }
}

// Infinity: no limit, and no number over it.
void drawInfinity(const SheetRect& r, int ramp) {
    Mask m;
    m.resize(r.w, r.h);
    strokeEllipse(m, r.w / 2.0f - 5.0f, r.h / 2.0f, 5.0f, 4.2f, 1.3f);
    strokeEllipse(m, r.w / 2.0f + 5.0f, r.h / 2.0f, 5.0f, 4.2f, 1.3f);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            if (m.inside(x, y)) {
                const int step = 22 - 12 * y / r.h + (m.inside(x, y - 1) ? 0 : 2);
                putPixel(r.x + x, r.y + y, pal::ramp(ramp, step));
            } else if (onOutline(m, x, y)) {
                putPixel(r.x + x, r.y + y, pal::ramp(ramp, 0));
            }
        }
}

// Broken: the colour's plate gone dim, struck through by a red cross with a dark edge, so it
// reads on the red plate as well.
void drawBrokenPlate(const SheetRect& r, int ramp) {
    drawPlate(r, ramp, ramp, 8, 1);
    Mask cross;
    cross.resize(r.w, r.h);
    const float cx = r.w / 2.0f, cy = r.h / 2.0f, arm = 6.5f;
    strokeSegment(cross, {cx - arm, cy - arm}, {cx + arm, cy + arm}, 1.7f);
    strokeSegment(cross, {cx + arm, cy - arm}, {cx - arm, cy + arm}, 1.7f);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            if (cross.inside(x, y)) {
                const int step = 21 - 6 * y / r.h + (cross.inside(x, y - 1) ? 0 : 2);
                putPixel(r.x + x, r.y + y, pal::ramp(pal::kRed, step));
            } else if (onOutline(cross, x, y)) {
                putPixel(r.x + x, r.y + y, pal::ramp(pal::kNeutral, 0));
            }
        }
}

void drawQuotaIcons() {
    for (int c = 0; c < 7; ++c) {
        const int ramp = pal::kObjectRamp[c];
        const SheetRect danger = sheet::quotaIcon(c, sheet::QuotaNearlyUsed);
        drawPlate(danger, ramp, pal::kHot, 15, 2);
        drawWarningSign(danger);
        drawPlate(sheet::quotaIcon(c, sheet::QuotaRunningLow), ramp, ramp, 17, 1);
        drawBrokenPlate(sheet::quotaIcon(c, sheet::QuotaBroken), ramp);
        drawInfinity(sheet::quotaIcon(c, sheet::QuotaUnlimited), ramp);
    }
}

// --- Strips and bars ---

// The energy strip: nine cells, green on the left through yellow to red on the right, where
// the last reserves stay when the strip shrinks from the left.
void drawEnergyStrip() {
    const SheetRect r = sheet::kEnergyStrip;
    for (int unit = 0; unit < 9; ++unit) {
        const int ramp = unit < 4 ? pal::kGreen : (unit < 7 ? pal::kYellow : pal::kRed);
        for (int y = 0; y < r.h; ++y)
            for (int col = 1; col < 5; ++col) {
                if ((y == 0 || y == r.h - 1) && (col == 1 || col == 4)) continue;
                int step = 15 + (col == 2 ? 5 : 0) - (col == 4 ? 6 : 0) - (y * 6) / r.h;
                if (y == 0) step += 3;
                if (y == r.h - 1) step = 4;
                putPixel(r.x + 5 * unit + col, r.y + y, pal::ramp(ramp, step));
            }
    }
}

// Shot supply: five brass cartridges, counted from the left.
void drawShotSupplyStrip() {
    const SheetRect r = sheet::kShotSupplyStrip;
    for (int unit = 0; unit < r.w / 5; ++unit)
        for (int y = 0; y < r.h; ++y)
            for (int col = 0; col < 4; ++col) {
                const int x = 5 * unit + col;
                if (y <= 1 && (col == 0 || col == 3)) continue;  // the pointed tip
                if (y == 0 && col == 2) continue;
                if (y == r.h - 1 && (col == 0 || col == 3)) continue;  // the rim's round
                const int shade = col == 0 ? 4 : (col == 1 ? 7 : (col == 2 ? 0 : -5));
                int index;
                if (y <= 3) {
                    index = pal::ramp(pal::kOrange, 13 + shade);  // copper bullet
                } else if (y == 4) {
                    index = pal::ramp(pal::kYellow, 4);  // the case's mouth
                } else if (y >= r.h - 2) {
                    index = pal::ramp(pal::kYellow, 8 + shade);  // the rim
                } else {
                    index = pal::ramp(pal::kYellow, 14 + shade);
                }
                putPixel(r.x + x, r.y + y, index);
            }
}

// Autofire: a red badge with a white A.
void drawAutofireMark() {
    const SheetRect r = sheet::kAutofireMark;
    constexpr const char* kLetter[7] = {"..#..", ".#.#.", ".#.#.", "#...#",
                                        "#####", "#...#", "#...#"};
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const float dx = x + 0.5f - r.w / 2.0f, dy = y + 0.5f - r.h / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 6.0f) continue;
            int index;
            const int lx = x - 4, ly = y - 2;
            if (lx >= 0 && lx < 5 && ly >= 0 && ly < 7 && kLetter[ly][lx] == '#') {
                index = pal::ramp(pal::kNeutral, 23 - ly);
            } else if (d > 5.0f) {
                index = pal::ramp(pal::kRed, 2);
            } else {
                const int step = static_cast<int>(std::lround(14.0f - 1.6f * (dx + dy)));
                index = pal::ramp(pal::kRed, clampInt(step, 4, 21));
            }
            putPixel(r.x + x, r.y + y, index);
        }
}

}  // namespace

void drawPanelPieces() {
    drawColumnLabels();
    drawQuotaIcons();
    drawEnergyStrip();
    drawShotSupplyStrip();
    drawAutofireMark();
}

}  // namespace iface
