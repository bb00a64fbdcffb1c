#include "assetgen/palette_layout.h"

#include <cmath>

namespace pal {
namespace {

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A ramp through a dark shade, the pure colour and a highlight, with a gentle gamma so the
// lit side of a sphere keeps its hue.
Rgb rampColour(Rgb dark, Rgb mid, Rgb light, int s, int n) {
    const double t = static_cast<double>(s) / (n - 1);
    if (t < 0.72) return mix(dark, mid, std::pow(t / 0.72, 0.9));
    return mix(mid, light, (t - 0.72) / 0.28);
}

PaletteEntry entry(Rgb c) {
    auto clamp = [](double v) {
        return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : std::lround(v)));
    };
    return {clamp(c.r), clamp(c.g), clamp(c.b), 0x04};
}

void fillRamp(PaletteEntry out[256], int start, int n, Rgb dark, Rgb mid, Rgb light) {
    for (int s = 0; s < n; ++s) out[start + s] = entry(rampColour(dark, mid, light, s, n));
}

}  // namespace

void buildPalette(PaletteEntry out[256]) {
    for (int i = 0; i < 256; ++i) out[i] = {0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) out[i] = kStaticColours[i];
    for (int i = 0; i < 10; ++i) out[246 + i] = kStaticColours[10 + i];

    // Neutral steel, with its darker run-in below it: 10..39 is one continuous ramp.
    for (int s = 0; s < 30; ++s)
        out[kNeutralRunIn + s] =
            entry(rampColour({14, 16, 24}, {150, 160, 186}, {255, 255, 255}, s, 30));
    fillRamp(out, kRed, kRampLength, {40, 4, 6}, {214, 34, 30}, {255, 214, 200});
    fillRamp(out, kGreen, kRampLength, {4, 34, 10}, {40, 196, 60}, {224, 255, 210});
    fillRamp(out, kBlue, kRampLength, {6, 10, 52}, {40, 86, 230}, {210, 226, 255});
    fillRamp(out, kYellow, kRampLength, {46, 36, 2}, {236, 206, 30}, {255, 255, 214});
    fillRamp(out, kViolet, kRampLength, {30, 6, 46}, {158, 54, 214}, {246, 214, 255});
    fillRamp(out, kCyan, kRampLength, {2, 34, 42}, {30, 196, 214}, {214, 255, 255});
    fillRamp(out, kOrange, kRampLength, {52, 18, 2}, {244, 122, 20}, {255, 226, 190});
    fillRamp(out, kHot, kHotLength, {70, 8, 2}, {255, 150, 20}, {255, 255, 230});
    // The shade ramp runs from a cool slate down to nearly black.
    for (int s = 0; s < kShadeLength; ++s) {
        const double t = static_cast<double>(s) / (kShadeLength - 1);
        out[kShade + s] = entry(mix({92, 104, 140}, {4, 5, 10}, std::pow(t, 0.8)));
    }
}

}  // namespace pal
