// The scrolling play-field backgrounds and the side panel's textures: 32 x 32 tiles that repeat
// seamlessly both ways, all in the shade ramp so that shadows darken them.
#include <cmath>
#include <cstdlib>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"

namespace iface {
namespace {

constexpr int kTile = 32;

// Shade steps: 0 brightest .. 21 darkest. Backgrounds stop at 20 so a shadow always shows.
using TileFn = int (*)(int x, int y);

double fbm32(double x, double y, int cell, int octaves, uint32_t seed) {
    return tileFbm(x, y, cell, kTile / cell, kTile / cell, octaves, seed);
}

// The shortest offset from a to b on the tile's torus.
double wrapDelta(double a, double b) {
    double d = b - a;
    while (d > kTile / 2.0) d -= kTile;
    while (d < -kTile / 2.0) d += kTile;
    return d;
}

// A round dome or pit lit from the upper left: + for a dome, - for a pit; 0 outside.
double domeLight(int x, int y, double cx, double cy, double r) {
    const double dx = wrapDelta(cx, x + 0.5), dy = wrapDelta(cy, y + 0.5);
    const double d2 = (dx * dx + dy * dy) / (r * r);
    if (d2 > 1.0) return 0.0;
    return -(dx + dy) / r * 0.7;
}

bool inDisc(int x, int y, double cx, double cy, double r) {
    const double dx = wrapDelta(cx, x + 0.5), dy = wrapDelta(cy, y + 0.5);
    return dx * dx + dy * dy <= r * r;
}

int toStep(double s, int darkest = 20) {
    return clampInt(static_cast<int>(std::lround(s)), 0, darkest);
}

// --- Backgrounds ---

// Deep space: a faint haze with stars of several brightnesses; the brightest have a cross.
int spaceTile(int x, int y) {
    struct Star {
        int x, y, step;
    };
    constexpr Star kStars[] = {{3, 5, 1},   {19, 2, 9},  {27, 11, 5},  {10, 17, 11}, {22, 22, 2},
                               {6, 27, 10}, {15, 29, 7}, {30, 26, 12}, {13, 9, 13}};
    for (const Star& s : kStars) {
        if (x == s.x && y == s.y) return s.step;
        if (s.step <= 2 && std::abs(x - s.x) + std::abs(y - s.y) == 1) return s.step + 11;
    }
    const double haze = fbm32(x, y, 16, 4, 11u);
    return toStep(19.8 - 4.0 * std::max(0.0, haze - 0.45) * 2.0);
}

// Deck plating: one riveted plate per tile, brushed, with bevelled seams. The plate is shifted
// by half a tile, so its seams cross the tile's middle rather than its edges.
int deckTile(int tx, int ty) {
    const int x = (tx + 16) % kTile, y = (ty + 16) % kTile;
    if (x == 0 || y == 0) return 6;                   // the lit lip of the plate
    if (x == kTile - 1 || y == kTile - 1) return 19;  // the seam's shadow
    if (x == 1 || y == 1) return 9;
    if (x == kTile - 2 || y == kTile - 2) return 16;
    for (const double c : {5.5, 26.5})
        for (const double d : {5.5, 26.5}) {
            if (inDisc(x, y, c, d, 2.2)) return toStep(10.0 - 4.0 * domeLight(x, y, c, d, 2.2));
            if (inDisc(x, y, c + 0.8, d + 0.8, 2.6)) return 17;  // the rivet's shadow
        }
    const double grain = tileFbm(x * 0.25, y, 4, 2, 8, 3, 23u);  // streaks along x
    const double sheen = 0.5 + 0.5 * std::cos((x + y) * 3.14159 / kTile);
    return toStep(13.5 - 2.5 * (grain - 0.5) * 2.0 - 1.5 * sheen);
}

// An energy grid: fine lines over black, brighter every 16 px, with glowing crossings.
int gridTile(int x, int y) {
    const int gx = x % 16, gy = y % 16;
    const bool major = x == 0 || y == 0;
    if (gx == 0 && gy == 0) return major ? 2 : 7;
    if (gx == 0 || gy == 0) {
        const int near = std::min(std::min(gx == 0 ? gy : gx, 16 - (gx == 0 ? gy : gx)), 4);
        return (major ? 9 : 14) - (4 - near);  // the lines brighten toward each crossing
    }
    if ((gx == 1 && gy == 1) || (gx == 15 && gy == 15)) return 17;
    const double haze = fbm32(x, y, 16, 3, 41u);
    return toStep(20.4 - 2.5 * haze);
}

// A circuit floor: traces on a dark board, with pads where they turn.
int circuitTile(int x, int y) {
    auto trace = [](int x, int y) {
        if (y == 8 && x <= 20) return true;
        if (x == 20 && y >= 8 && y <= 24) return true;
        if (y == 24 && (x >= 20 || x <= 3)) return true;  // wraps across the tile's edge
        if (x == 3 && (y >= 24 || y <= 8)) return true;
        if (x == 12 && y >= 14 && y <= 31) return true;
        if (y == 14 && x >= 12 && x <= 20) return true;
        return false;
    };
    const bool pad = inDisc(x, y, 20.5, 8.5, 2.3) || inDisc(x, y, 12.5, 14.5, 2.0) ||
                     inDisc(x, y, 28.5, 2.5, 2.3);
    if (pad) return inDisc(x, y, 20.5, 8.5, 0.9) || inDisc(x, y, 28.5, 2.5, 0.9) ? 17 : 7;
    if (trace(x, y)) return 9;
    if (trace(x - 1, y - 1)) return 19;  // traces stand a little above the board
    const double weave = ((x + y) % 4 == 0) ? 0.6 : 0.0;
    return toStep(15.5 + weave + 2.0 * (fbm32(x, y, 8, 2, 53u) - 0.5));
}

// Asteroid rock: stones around seven points, each domed and lit from the upper left, with
// dark cracks between them.
int rockTile(int x, int y) {
    constexpr double kStones[7][2] = {{5, 6},   {18, 3}, {28, 12}, {12, 16},
                                      {23, 24}, {4, 26}, {15, 29}};
    double d1 = 1e9, d2 = 1e9, nearX = 0, nearY = 0;
    int nearest = 0;
    for (int i = 0; i < 7; ++i) {
        const double dx = wrapDelta(kStones[i][0], x + 0.5), dy = wrapDelta(kStones[i][1], y + 0.5);
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < d1) {
            d2 = d1;
            d1 = d;
            nearX = dx;
            nearY = dy;
            nearest = i;
        } else if (d < d2) {
            d2 = d;
        }
    }
    const double crack = d2 - d1;
    if (crack < 1.0) return 20;
    const double dome = -(nearX + nearY) / (d1 + crack + 0.5);  // +1 facing the light
    const double grit = fbm32(x, y, 4, 2, 61u + nearest);
    return toStep(14.5 - 3.5 * dome - 2.0 * (grit - 0.5) + (crack < 2.0 ? 2.0 : 0.0) +
                  0.6 * (nearest % 3));
}

constexpr TileFn kBackgrounds[5] = {spaceTile, deckTile, gridTile, circuitTile, rockTile};

// --- Panel textures ---

// Brushed steel: fine horizontal grain.
int brushedPanel(int x, int y) {
    const double grain = tileFbm(x * 0.25, y, 4, 2, 8, 3, 71u);  // streaks along x
    return toStep(12.0 - 5.0 * (grain - 0.5) * 2.0, 21);
}

// Diamond tread plate: raised diagonal bosses on a flat plate.
int treadPanel(int x, int y) {
    const int u = (x + y) % 16, v = (x - y + 32) % 16;
    const bool boss = (x / 8 + y / 8) % 2 == 0 ? (u >= 6 && u <= 9 && v >= 2 && v <= 13)
                                               : (v >= 6 && v <= 9 && u >= 2 && u <= 13);
    if (boss) return (x / 8 + y / 8) % 2 == 0 ? (v < 8 ? 7 : 11) : (u < 8 ? 7 : 11);
    return toStep(14.0 + (fbm32(x, y, 8, 2, 79u) - 0.5) * 2.0, 21);
}

// Carbon weave: two directions of fibres in alternating 4 x 4 cells.
int carbonPanel(int x, int y) {
    const bool across = ((x / 4) + (y / 4)) % 2 == 0;
    const int t = across ? y % 4 : x % 4;
    constexpr int kFibre[4] = {17, 12, 10, 14};
    return kFibre[t];
}

// The title menu's backing: a calm hammered metal in deep blue-grey.
int hammeredPanel(int x, int y) {
    const double h = fbm32(x, y, 8, 3, 83u);
    const double hx = fbm32(x + 1, y, 8, 3, 83u) - fbm32(x - 1, y, 8, 3, 83u);
    const double hy = fbm32(x, y + 1, 8, 3, 83u) - fbm32(x, y - 1, 8, 3, 83u);
    return toStep(14.0 - 2.0 * (h - 0.5) + 9.0 * (hx + hy), 21);
}

// A perforated grille: round holes on a staggered grid.
int grillePanel(int x, int y) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const double cx = col * 8 + (row % 2 ? 4.0 : 0.0) + 0.5, cy = row * 8 + 0.5;
            if (inDisc(x, y, cx, cy, 2.4)) return inDisc(x, y, cx - 0.8, cy - 0.8, 2.0) ? 21 : 16;
        }
    return toStep(11.0 + (fbm32(x, y, 8, 2, 89u) - 0.5) * 2.0, 21);
}

// A hexagonal mesh: the cells around four centres per tile, recessed, lit from the upper left.
int hexPanel(int x, int y) {
    constexpr double kCentres[4][2] = {{0, 0}, {16, 0}, {8, 16}, {24, 16}};
    double d1 = 1e9, d2 = 1e9, nearX = 0, nearY = 0;
    for (const auto& c : kCentres) {
        const double dx = wrapDelta(c[0], x + 0.5), dy = wrapDelta(c[1], y + 0.5) * 1.15;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < d1) {
            d2 = d1;
            d1 = d;
            nearX = dx;
            nearY = dy;
        } else if (d < d2) {
            d2 = d;
        }
    }
    const double wall = d2 - d1;
    if (wall < 1.3) return 9;
    if (wall < 3.2) return nearX + nearY > 0 ? 12 : 20;  // the cell's inner walls
    return toStep(16.0 + 0.08 * d1, 21);
}

// Dark marble: veined stone.
int marblePanel(int x, int y) {
    const double n = fbm32(x, y, 16, 5, 97u);
    const double vein = std::abs(std::sin((x + 2.0 * y) * 3.14159 / 32.0 * 2.0 + 6.0 * n));
    return toStep(17.0 - 6.0 * std::pow(1.0 - vein, 6.0) - 3.0 * (n - 0.5), 21);
}

// Where the 16 x 16 plate that holds v begins.
int plateStart(int v) {
    return v / 16 * 16;
}

// Riveted panels: four 16 x 16 plates with seams and a rivet each.
int rivetedPanel(int x, int y) {
    const int px = x % 16, py = y % 16;
    if (px == 15 || py == 15) return 19;
    if (px == 0 || py == 0) return 8;
    const double rivetX = plateStart(x) + 4.5, rivetY = plateStart(y) + 4.5;
    if (inDisc(x, y, rivetX, rivetY, 1.8))
        return toStep(11.0 - 4.0 * domeLight(x, y, rivetX, rivetY, 1.8));
    return toStep(13.0 + (tileFbm(x * 0.5, y, 8, 2, 4, 2, 103u) - 0.5) * 3.0, 21);
}

constexpr TileFn kPanels[8] = {brushedPanel, treadPanel, carbonPanel, hammeredPanel,
                               grillePanel,  hexPanel,   marblePanel, rivetedPanel};

// Fills rows top .. bottom (exclusive) of a 32-wide column with the tile, its row 0 at `origin`.
void fillColumn(int x0, int top, int bottom, int origin, TileFn tile) {
    for (int y = top; y < bottom; ++y) {
        const int ty = ((y - origin) % kTile + kTile) % kTile;
        for (int x = 0; x < kTile; ++x) putPixel(x0 + x, y, pal::shade(tile(x, ty)));
    }
}

}  // namespace

void drawBackgrounds() {
    const SheetRect strip = sheet::kBackgroundStrip;
    for (int b = 0; b < 5; ++b)
        fillColumn(strip.x + kTile * b, strip.y, strip.y + strip.h, strip.y, kBackgrounds[b]);
}

void drawPanelTextures() {
    // Three rows more than the region: the version box's texture window can start 31 rows down
    // and is 32 rows high, so it reaches row 657. Nothing else lies there.
    for (int t = 0; t < 8; ++t) {
        const SheetRect r = sheet::panelTexture(t);
        fillColumn(r.x, r.y, r.y + r.h + 3, r.y, kPanels[t]);
    }
}

}  // namespace iface
