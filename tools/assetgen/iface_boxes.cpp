// The three fills of the framed boxes, 160 x 96 and opaque: a brushed steel plate, a nebula that
// also tiles as the title backdrop, and a ringed planet over a starfield.
#include <cmath>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"

namespace iface {
namespace {

constexpr int kW = 160;
constexpr int kH = 96;

void put(int picture, int x, int y, uint8_t index) {
    const SheetRect r = sheet::boxPicture(picture);
    if (x >= 0 && y >= 0 && x < kW && y < kH) putPixel(r.x + x, r.y + y, index);
}

// A Phillips screw head, lit from the upper left, centred on (cx, cy).
void drawScrew(int picture, int cx, int cy) {
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (d > 3.2f) continue;
            int step = 14 - static_cast<int>(std::lround((dx + dy) * 1.4f));
            if (d > 2.5f) step = (dx + dy < 0) ? 5 : 3;  // the recess around the head
            if ((dx == 0 && std::abs(dy) <= 1) || (dy == 0 && std::abs(dx) <= 1)) step = 4;
            put(picture, cx + dx, cy + dy, pal::ramp(pal::kNeutral, step));
        }
}

void drawSteelPlate() {
    constexpr int p = 10;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Brushed: noise stretched along the grain, plus a soft sheen across the plate.
            const double grain = tileFbm(x * 0.12, y * 2.0, 8, 3, 48, 3, 101u);
            const double sheen = std::exp(-std::pow((x - 1.4 * y - 30) / 70.0, 2.0));
            double s = 5.5 + 3.0 * (grain - 0.5) * 2.0 + 4.0 * sheen;
            // A bevel around the plate: lit top and left, shaded bottom and right.
            if (y == 0 || x == 0) s = 16;
            if (y == 1 || x == 1) s += 3;
            if (y == kH - 1 || x == kW - 1) s = 2;
            if (y == kH - 2 || x == kW - 2) s -= 2;
            put(p, x, y, pal::ramp(pal::kNeutral, clampInt(static_cast<int>(s), 1, 20)));
        }
    drawScrew(p, 7, 7);
    drawScrew(p, kW - 8, 7);
    drawScrew(p, 7, kH - 8);
    drawScrew(p, kW - 8, kH - 8);
}

// A star that wraps around the picture's edges, so the nebula tiles.
void putWrapped(int picture, int x, int y, uint8_t index) {
    put(picture, ((x % kW) + kW) % kW, ((y % kH) + kH) % kH, index);
}

void drawNebula() {
    constexpr int p = 11;
    // The lattices have 2 x 2 cells of 80 x 48 px (y is stretched by 5/3), so the picture is
    // exactly one period across and down; a warp of the same period swirls the clouds.
    constexpr double kStretch = 5.0 / 3.0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double sy = y * kStretch;
            const double wx = x + 34.0 * (tileFbm(x, sy, 40, 4, 4, 3, 211u) - 0.5);
            const double wy = sy + 34.0 * (tileFbm(x, sy, 40, 4, 4, 3, 223u) - 0.5);
            const double cloud = tileFbm(wx, wy, 80, 2, 2, 6, 307u);
            const double lace = tileFbm(wx, wy, 20, 8, 8, 3, 401u);
            double density = std::max(0.0, (cloud - 0.38) / 0.62);
            density = std::pow(density, 1.15) * (0.75 + 0.6 * lace);
            // Never the darkest step: the title's shadows must still darken it.
            const int s = clampInt(static_cast<int>(std::lround(20.6 - 19.0 * density)), 3, 20);
            put(p, x, y, pal::shade(s));
        }
    Rng rng{0x5eed11u};
    for (int i = 0; i < 90; ++i) {
        const int x = rng.below(kW), y = rng.below(kH);
        const int kind = rng.below(100);
        if (kind < 70) {
            putWrapped(p, x, y, pal::shade(4 + rng.below(6)));
        } else if (kind < 94) {
            putWrapped(p, x, y, pal::shade(0));
            putWrapped(p, x + 1, y, pal::shade(9));
            putWrapped(p, x, y + 1, pal::shade(10));
        } else {
            // A few bright stars with a cross of light.
            putWrapped(p, x, y, pal::ramp(pal::kNeutral, 23));
            putWrapped(p, x - 1, y, pal::shade(2));
            putWrapped(p, x + 1, y, pal::shade(2));
            putWrapped(p, x, y - 1, pal::shade(2));
            putWrapped(p, x, y + 1, pal::shade(2));
        }
    }
}

// The planet's surface: bands of the orange ramp, lit from the upper left, with a thin ring.
void drawPlanet(int picture) {
    const double cx = 118, cy = 92, r = 58;
    const double lx = -0.62, ly = -0.55, lz = 0.56;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
            const double d2 = nx * nx + ny * ny;
            if (d2 > 1.0) continue;
            const double nz = std::sqrt(1.0 - d2);
            const double light = std::max(0.0, nx * lx + ny * ly + nz * lz);
            // Bands follow the tilted latitude; noise breaks them up.
            const double lat = ny * 0.94 + nx * 0.34;
            const double band = std::sin(lat * 15.0 + 2.0 * tileFbm(x, y, 16, 10, 6, 2, 401u));
            double s = 2.0 + 17.0 * std::pow(light, 0.8) + 2.2 * band * light;
            if (d2 > 0.93) s += 2.0 * light;  // a bright rim of haze on the lit side
            put(picture, x, y, pal::ramp(pal::kOrange, clampInt(static_cast<int>(s), 0, 22)));
        }
    // The ring: an ellipse around the planet, hidden where the planet is in front of it.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double u = (x + 0.5 - cx), v = (y + 0.5 - cy);
            const double ru = u * 0.96 + v * 0.28, rv = -u * 0.28 + v * 0.96;
            const double e = std::sqrt(ru * ru / (92.0 * 92.0) + rv * rv / (20.0 * 20.0));
            if (e < 0.86 || e > 1.0) continue;
            const bool behind = rv < 0 && (u * u + v * v) < r * r;
            if (behind) continue;
            const double stripe = std::sin(e * 90.0);
            int s = static_cast<int>(13 + 3 * stripe + (ru < 0 ? 4 : -2));
            put(picture, x, y, pal::ramp(pal::kYellow, clampInt(s, 3, 20)));
        }
}

void drawPlanetField() {
    constexpr int p = 12;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Deep space with a faint glow from the upper left.
            const double glow = std::exp(-((x - 10) * (x - 10) + (y - 6) * (y - 6)) / 4200.0);
            const double s = 21.0 - 7.0 * glow + bayer4(x, y) - 0.5;
            put(p, x, y, pal::shade(clampInt(static_cast<int>(std::lround(s)), 12, 21)));
        }
    Rng rng{0xa57e12u};
    for (int i = 0; i < 70; ++i) {
        const int x = rng.below(kW), y = rng.below(kH);
        const int b = rng.below(10);
        put(p, x, y, b < 7 ? pal::shade(2 + rng.below(8)) : pal::ramp(pal::kNeutral, 20 + b % 4));
    }
    // A small moon high on the left.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double nx = (x + 0.5 - 26) / 9, ny = (y + 0.5 - 20) / 9;
            const double d2 = nx * nx + ny * ny;
            if (d2 > 1.0) continue;
            const double light = std::max(0.0, -0.62 * nx - 0.55 * ny + 0.56 * std::sqrt(1 - d2));
            const double crater = tileNoise(x * 3.0, y * 3.0, 8, 20, 12, 503u);
            put(p, x, y,
                pal::ramp(pal::kNeutral,
                          clampInt(static_cast<int>(2 + 18 * light - 3 * crater), 0, 22)));
        }
    drawPlanet(p);
}

}  // namespace

void drawBoxPictures() {
    drawSteelPlate();
    drawNebula();
    drawPlanetField();
}

}  // namespace iface
