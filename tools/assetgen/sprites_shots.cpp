// Energy bolts for the three weapon classes, and the range markers at the field's sides.
#include <cmath>

#include "assetgen/sprites_render.h"

namespace sprites {
namespace {

// The eight colour sets of the shots, fired in turn: a rainbow ending in white.
constexpr int kSteel = -1;
constexpr int kShotRamp[8] = {pal::kRed,  pal::kOrange, pal::kYellow, pal::kGreen,
                              pal::kCyan, pal::kBlue,   pal::kViolet, kSteel};

uint8_t shotIndex(int ramp, double s, int x, int y) {
    if (ramp == kSteel) return steelAt(s + 5, x, y);  // the steel ramp is 6 steps longer
    return rampAt(ramp, s, x, y);
}

// Brightness 0..1 of a bolt at cell point (px, py): a round head near the top trailing a
// tapering, flickering tail, with a small cross-shaped flare on the head.
double boltBrightness(double px, double py, int h, int weaponClass, int f) {
    const double pulse = std::sin(2 * kPi * f / 9.0);
    const double headR = (2.8 + 0.6 * weaponClass) * (1 + 0.12 * pulse);
    const double headY = 1.4 + headR;
    const double tailEnd = h - 0.8;
    const double cx = 5.5 + 0.35 * std::sin(py * 0.9 - f * 2 * kPi / 9.0) * (py > headY ? 1 : 0);
    // Distance to the axis, against the radius the bolt has at that height.
    double radius, d;
    if (py <= headY) {
        radius = headR;
        d = std::hypot(px - 5.5, py - headY);
    } else {
        const double along = clamp01((py - headY) / (tailEnd - headY));
        radius = headR * (1 - 0.7 * std::pow(along, 0.8));
        d = std::fabs(px - cx);
        if (py > tailEnd) d = std::hypot(px - cx, py - tailEnd);
    }
    // The tail fades as well as narrowing: a trail behind the head.
    const double fade = py <= headY ? 1.0 : 1 - 0.55 * clamp01((py - headY) / (tailEnd - headY));
    const double body = fade * std::exp(-1.2 * (d / radius) * (d / radius));
    // The flare: thin horizontal and vertical rays through the head, growing with the pulse.
    const double rayLength = 3.5 + 1.5 * (pulse + 1);
    const double hx = std::fabs(px - 5.5), hy = std::fabs(py - headY);
    const double ray = std::fmax(std::exp(-hy * hy * 3.0) * clamp01(1 - hx / rayLength),
                                 std::exp(-hx * hx * 3.0) * clamp01(1 - hy / rayLength));
    return clamp01(body * (0.95 + 0.1 * pulse) + 0.55 * ray * (0.6 + 0.4 * pulse));
}

void drawShot(int n, int f, int weaponClass) {
    const SheetRect r = sheet::shot(n, f, weaponClass);
    for (int py = 1; py < r.h; ++py)
        for (int px = 1; px < r.w - 1; ++px) {
            double b = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx)
                    b += boltBrightness(px + (sx + 0.5) / 3, py + (sy + 0.5) / 3, r.h, weaponClass,
                                        f);
            b /= 9;
            if (b < 0.14) continue;
            // White-hot core, the colour in the glow, a dark fringe.
            const double s = 3 + 22.0 * std::pow((b - 0.14) / 0.86, 1.15);
            putPixel(r.x + px, r.y + py, shotIndex(kShotRamp[n], s, r.x + px, r.y + py));
        }
}

// An arrowhead 5 pixels long pointing right, its tip at column 4 + shift: lit from above,
// pulsing brighter and nudging toward the field over the 18 frames.
void drawRangeMarker(SheetRect r, int f, bool pointsRight) {
    const double phase = 2 * kPi * f / sheet::kRangeMarkerFrames;
    const int shift = std::cos(phase) < 0 ? 1 : 0;
    const double glow = 0.5 - 0.5 * std::cos(phase);
    for (int py = 0; py < 9; ++py) {
        const int reach = 4 - std::abs(py - 4);  // columns 0..reach inside the arrow
        for (int c = 0; c <= reach; ++c) {
            // The back of the arrow is notched: the outermost rows keep only their tip.
            if (std::abs(py - 4) >= 3 && c < reach - 1) continue;
            const int col = c + shift;
            const bool edge = c == reach || py == 0 || py == 8;
            double s = (edge ? 12 : 17) + 5 * glow - (py > 4 ? 3 : 0);
            if (py == 4 && c >= reach - 1) s = 20 + 3 * glow;
            const int px = pointsRight ? col : 5 - col;
            putPixel(r.x + px, r.y + py, rampAt(pal::kYellow, s, r.x + px, r.y + py));
        }
    }
}

}  // namespace

void drawShots() {
    for (int n = 0; n < 8; ++n)
        for (int f = 0; f < 9; ++f)
            for (int c = 0; c < 3; ++c) drawShot(n, f, c);
}

void drawRangeMarkers() {
    for (int f = 0; f < sheet::kRangeMarkerFrames; ++f) {
        drawRangeMarker(sheet::rangeMarkerLeft(f), f, true);
        drawRangeMarker(sheet::rangeMarkerRight(f), f, false);
    }
}

}  // namespace sprites
