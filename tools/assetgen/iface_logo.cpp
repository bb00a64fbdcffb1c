// The title logo in two parts, stacked on the title screen: an emblem (a ringed planet with
// chrome wings) above the word "TOVRIN" in bevelled gold chrome. Both are keyed; the title
// screen casts their shadows itself.
#include <algorithm>
#include <cmath>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"

namespace iface {
namespace {

// Chrome: a bright sky in the upper half, a dark horizon just below the middle, the ground's
// glow rising toward the bottom. t runs from 0 at the top to 1 at the bottom of the letters.
float chromeStep(float t) {
    if (t < 0.52f) return 21.0f - 7.0f * (t / 0.52f);
    if (t < 0.60f) return 7.0f;
    return 10.0f + 10.0f * ((t - 0.60f) / 0.40f);
}

// Draws a shape with a dark double outline; `colour` gives each inside pixel's index.
template <typename Colour>
void drawOutlined(const SheetRect& to, int ox, int oy, const Mask& shape, uint8_t innerRing,
                  uint8_t outerRing, Colour colour) {
    Mask grown;
    grown.resize(shape.w, shape.h);
    for (int y = 0; y < shape.h; ++y)
        for (int x = 0; x < shape.w; ++x)
            grown.set(x, y, (shape.inside(x, y) || onOutline(shape, x, y)) ? 1.0f : 0.0f);
    for (int y = -2; y < shape.h + 2; ++y)
        for (int x = -2; x < shape.w + 2; ++x) {
            const int sx = ox + x, sy = oy + y;
            if (sx < 0 || sy < 0 || sx >= to.w || sy >= to.h) continue;
            uint8_t index = 0;
            if (shape.inside(x, y))
                index = colour(x, y);
            else if (grown.inside(x, y))
                index = innerRing;
            else if (onOutline(grown, x, y))
                index = outerRing;
            if (index != 0) putPixel(to.x + sx, to.y + sy, index);
        }
}

void drawWord() {
    const SheetRect to = sheet::kLogoRight;
    const Mask shape = fitText(U"TOVRIN", Font::SansBold, to.w - 6, to.h - 6, 0.18f, 1, 15.0f / 16);
    if (shape.w == 0) return;
    const Mask light = bevelLight(shape, 3.2f);
    const int ox = (to.w - shape.w) / 2, oy = (to.h - shape.h) / 2;
    drawOutlined(to, ox, oy, shape, pal::ramp(pal::kOrange, 1), pal::shade(21), [&](int x, int y) {
        const float t = static_cast<float>(y) / (shape.h - 1);
        const float v = light.at(x, y);
        float s = chromeStep(t) + 9.0f * v;
        if (v > 0.75f) s += 3.0f;  // the glint on the upper-left shoulders
        // Gold above the horizon, copper below it.
        const int ramp = t < 0.56f ? pal::kYellow : pal::kOrange;
        return pal::ramp(ramp, clampInt(static_cast<int>(std::lround(s)), 1, 23));
    });
}

// One feather of a wing: a tapering curve from the planet outward, sweeping upward. The top
// feather (k = 0) is the longest.
Mask featherShape(int w, int h, int k, bool right) {
    constexpr float kLength[4] = {80, 70, 58, 45};
    constexpr float kRoot[4] = {18, 25, 32, 39};
    Mask m;
    m.resize(w, h);
    for (int x = 0; x < w; ++x) {
        const float along = right ? static_cast<float>(x) : static_cast<float>(w - 1 - x);
        if (along > kLength[k]) continue;
        const float t = along / kLength[k];
        const float centre = kRoot[k] - 15.0f * t * t - 2.5f * k * t;
        const float half = 2.7f * (1.0f - t * t) + 0.5f;
        for (int y = 0; y < h; ++y)
            if (std::abs(y + 0.5f - centre) <= half) m.set(x, y, 1.0f);
    }
    return m;
}

void drawEmblem() {
    const SheetRect to = sheet::kLogoLeft;
    const int cx = to.w / 2, cy = 29;
    constexpr int kPlanetR = 19;
    constexpr int kWingW = 80;
    // Wings first, so the planet and its ring lie over their roots; each feather has its own
    // outline, the lower ones drawn first.
    for (int side = 0; side < 2; ++side)
        for (int k = 3; k >= 0; --k) {
            const Mask feather = featherShape(kWingW, to.h - 4, k, side == 1);
            const Mask light = bevelLight(feather, 2.0f);
            const int ox = side == 1 ? cx + kPlanetR - 8 : cx - kPlanetR + 8 - kWingW;
            drawOutlined(
                to, ox, 2, feather, pal::ramp(pal::kNeutral, 1), pal::shade(21), [&](int x, int y) {
                    const float t = static_cast<float>(y - 2 * k) / (feather.h - 14);
                    const float s =
                        chromeStep(std::clamp(t, 0.0f, 1.0f)) + 7.0f * light.at(x, y) - 1.5f * k;
                    return pal::ramp(pal::kNeutral, clampInt(static_cast<int>(s), 3, 23));
                });
        }
    // The planet: a blue sphere lit from the upper left.
    Mask planet;
    planet.resize(2 * kPlanetR, 2 * kPlanetR);
    for (int y = 0; y < planet.h; ++y)
        for (int x = 0; x < planet.w; ++x) {
            const float nx = (x + 0.5f - kPlanetR) / kPlanetR,
                        ny = (y + 0.5f - kPlanetR) / kPlanetR;
            if (nx * nx + ny * ny <= 1.0f) planet.set(x, y, 1.0f);
        }
    drawOutlined(to, cx - kPlanetR, cy - kPlanetR, planet, pal::ramp(pal::kBlue, 0), pal::shade(21),
                 [&](int x, int y) {
                     const float nx = (x + 0.5f - kPlanetR) / kPlanetR;
                     const float ny = (y + 0.5f - kPlanetR) / kPlanetR;
                     const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
                     const float l = std::max(0.0f, -0.6f * nx - 0.58f * ny + 0.55f * nz);
                     const float specular = std::pow(l, 18.0f);
                     const float cloud =
                         static_cast<float>(tileFbm(x * 1.5, y * 3.0, 8, 12, 12, 3, 613u));
                     float s = 2.0f + 17.0f * l + 4.0f * specular + 3.0f * (cloud - 0.5f);
                     return pal::ramp(pal::kBlue, clampInt(static_cast<int>(s), 0, 23));
                 });
    // The gold ring, tilted; its back half hides behind the planet.
    for (int y = 0; y < to.h; ++y)
        for (int x = 0; x < to.w; ++x) {
            const float u = x + 0.5f - cx, v = y + 0.5f - cy;
            const float ru = u * 0.97f + v * 0.24f, rv = -u * 0.24f + v * 0.97f;
            const float e = std::sqrt(ru * ru / (33.0f * 33.0f) + rv * rv / (8.5f * 8.5f));
            if (e < 0.80f || e > 1.0f) continue;
            if (rv < 0 && u * u + v * v <= kPlanetR * kPlanetR) continue;
            const bool rim = e > 0.94f || e < 0.86f;
            const float s = rim ? 5.0f : 18.0f - 7.0f * (ru + 33.0f) / 66.0f + 3.0f;
            putPixel(to.x + x, to.y + y,
                     pal::ramp(pal::kYellow, clampInt(static_cast<int>(s), 1, 23)));
        }
}

}  // namespace

void drawLogo() {
    drawEmblem();
    drawWord();
}

}  // namespace iface
