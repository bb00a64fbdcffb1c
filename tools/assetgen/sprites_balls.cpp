// The coloured balls: 40 turning frames per colour, and the appear and burst frames.
#include <cmath>

#include "assetgen/sprites_render.h"

namespace sprites {
namespace {

constexpr int kGores = 6;       // panels around the spin axis, alternating light and dark
constexpr double kTilt = 0.42;  // the top pole leans toward the viewer
constexpr double kCapLatitude = 1.08;

// One full cycle of 40 frames turns the ball by two panels, so frame 39 runs into frame 0.
double turnPhase(double frame) {
    return frame * (2 * kPi * 2 / kGores) / sheet::kBallFrames;
}

// Surface colour of the ball body at a point, as an albedo 0..1.
double ballAlbedo(Vec3 n, double phase) {
    double lon, lat;
    sphereCoordinates(n, kTilt, phase, lon, lat);
    const double g = lon * kGores / (2 * kPi);
    const double cell = std::floor(g);
    const double f = g - cell;
    const bool light = (static_cast<long>(cell) & 1) == 0;
    double albedo = light ? 1.0 : 0.5;
    // Seams between the panels, as wide on the surface everywhere.
    const double seamDist = std::fmin(f, 1 - f) * (2 * kPi / kGores) * std::cos(lat);
    albedo = mixd(albedo, 0.3, 1 - smoothstep(0.035, 0.085, seamDist));
    // Caps at both poles with a seam round them hide where the panels meet.
    const double fromCap = std::fabs(lat) - kCapLatitude;
    if (fromCap > 0) albedo = 0.86;
    albedo = mixd(albedo, 0.3, 1 - smoothstep(0.03, 0.075, std::fabs(fromCap)));
    return albedo;
}

uint8_t ballIndex(int ramp, double step, int x, int y) {
    return rampAt(ramp, step, x, y);
}

void drawTurningBall(int colour, int frame, bool inactive) {
    const SheetRect r = sheet::ball(frame, colour, inactive);
    const int ramp = pal::kObjectRamp[colour];
    const double phase = turnPhase(frame);
    renderSphere(
        r.x, r.y, r.w, r.h, 16, 16, 15, inactive ? 0.0 : 0.5,
        [&](Vec3 n) { return ballSurfaceStep(n, phase, inactive); },
        [&](double s, int x, int y) { return ballIndex(ramp, s, x, y); });
}

// A ball coming into view: the sphere at the frame's width, still turning toward frame 0.
void drawAppearFrame(int colour, int k, bool inactive) {
    const SheetRect r = sheet::ballFrame(k, colour, inactive);
    const int ramp = pal::kObjectRamp[colour];
    const double phase = turnPhase(k - 15);
    const double radius = r.w / 2.0;
    renderSphere(
        r.x, r.y, r.w, r.h, radius, 16, radius, inactive ? 0.0 : 0.5,
        [&](Vec3 n) { return ballSurfaceStep(n, phase, inactive); },
        [&](double s, int x, int y) { return ballIndex(ramp, s, x, y); });
}

// Cracks across the bursting shell: the distance to the nearest border of seven cells.
double crackDistance(double u, double v, int colour) {
    Rng rng{0x9e3779b9u + 977u * static_cast<uint32_t>(colour)};
    double d1 = 1e9, d2 = 1e9;
    for (int i = 0; i < 7; ++i) {
        const double sx = rng.range(-0.8, 0.8), sy = rng.range(-0.8, 0.8);
        const double d = std::hypot(u - sx, v - sy);
        if (d < d1) {
            d2 = d1;
            d1 = d;
        } else if (d < d2) {
            d2 = d;
        }
    }
    return d2 - d1;
}

// A bursting ball, t = 0 (just hit) .. 1 (last sparks): the shell cracks open along glowing
// seams while the whole burst squeezes into a narrow upright flash of the frame's width, which
// breaks up into embers.
void drawBurstFrame(int colour, int k, bool inactive) {
    const SheetRect r = sheet::ballFrame(k, colour, inactive);
    const int ramp = pal::kObjectRamp[colour];
    const double t = (k - 15) / 14.0;
    const double ax = r.w / 2.0;
    const double ay = mixd(15.0, 8.0, std::pow(t, 1.4));
    const double heatScale = inactive ? 0.7 : 1.0;
    const double intensity = t < 0.25 ? 1.45 : mixd(1.45, 0.6, (t - 0.25) / 0.75);
    const uint32_t seed = 101u + 13u * static_cast<uint32_t>(colour);
    const double drift = 3.0 * k;  // the fire's texture rises through the frames
    for (int py = 0; py < r.h; ++py)
        for (int px = 0; px < r.w; ++px) {
            const double u = (px + 0.5 - ax) / ax, v = (py + 0.5 - 16) / ay;
            const double q = std::sqrt(u * u + v * v);
            // A ragged outline that frays more as the burst goes on.
            const double fray = 0.35 * t * (valueNoise(px * 0.55, py * 0.35 + drift, seed) - 0.5);
            const double edge = 1.0 + fray;
            if (q > edge) continue;
            const int x = r.x + px, y = r.y + py;
            const double crackWidth = 0.05 + 1.1 * t;
            if (t < 0.55 && crackDistance(u, v, colour) > crackWidth) {
                // A piece of shell, lit like the ball, darkening as it burns.
                const Vec3 n{u, -v, std::sqrt(std::fmax(0.0, 1 - q * q))};
                const double s = ballSurfaceStep(normalize(n), turnPhase(0), inactive);
                putPixel(x, y, ballIndex(ramp, s * (1 - 0.8 * t), x, y));
                continue;
            }
            const double flame = 0.65 * valueNoise(px * 0.45, py * 0.28 + drift, seed + 5) +
                                 0.35 * valueNoise(px * 0.9, py * 0.55 + drift, seed + 6);
            // Late frames break up into embers: only the hottest clumps stay.
            const double late = clamp01((t - 0.35) / 0.65);
            if (late > 0 && flame < 0.34 + 0.36 * late) continue;
            const double core = std::pow(clamp01(1 - q / edge), 0.7);
            const double heat =
                clamp01(core * intensity * 0.9 + 0.6 * (flame - 0.5) - 0.2 * late) * heatScale;
            putPixel(x, y, hotAt(1.5 + 14.5 * heat, x, y));
        }
}

}  // namespace

double ballSurfaceStep(Vec3 n, double phase, bool inactive) {
    const double albedo = ballAlbedo(n, phase);
    const double diffuse = std::pow(sphereDiffuse(n), 0.85);
    if (inactive) {
        // Dull and dark: no glaze, the panels barely show.
        const double s = 0.5 + 10.5 * mixd(0.85, albedo, 0.5) * diffuse;
        return s + (13 - s) * 0.6 * sphereHighlight(n, 24);
    }
    // The glaze runs up to the ramp's top step whatever panel lies under it, so the highlight
    // stays put while the surface turns beneath it.
    const double s = 0.8 + 19.5 * albedo * diffuse;
    const double glaze = clamp01(0.95 * sphereHighlight(n, 70) + 0.28 * sphereHighlight(n, 9));
    return s + (24.2 - s) * glaze;
}

void drawBalls() {
    for (int c = 0; c < 7; ++c)
        for (int f = 0; f < sheet::kBallFrames; ++f) {
            drawTurningBall(c, f, false);
            drawTurningBall(c, f, true);
        }
}

void drawBallFrames() {
    for (int c = 0; c < 7; ++c)
        for (int k = 0; k < sheet::kBallFrameCount; ++k)
            for (bool inactive : {false, true}) {
                if (k < 15)
                    drawAppearFrame(c, k, inactive);
                else
                    drawBurstFrame(c, k, inactive);
            }
}

}  // namespace sprites
