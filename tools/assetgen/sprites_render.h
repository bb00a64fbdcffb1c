#pragma once
// Shared tools of the sprite half of the sheet: light, dithering into the ramps, shaded spheres
// and a fixed-seed random generator, so every picture is lit and quantised the same way.
#include <cmath>
#include <cstdint>

#include "assetgen/palette_layout.h"
#include "assetgen/sheet_canvas.h"

namespace sprites {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    double x, y, z;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(Vec3 a) {
    const double l = length(a);
    return l > 0 ? a * (1.0 / l) : Vec3{0, 0, 1};
}

inline double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline double smoothstep(double e0, double e1, double v) {
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double mixd(double a, double b, double t) {
    return a + (b - a) * t;
}

// View space: x to the right, y up the screen, z toward the viewer. The light comes from the
// upper left and from in front, for every sprite alike.
inline Vec3 lightDirection() {
    return normalize({-0.62, 0.62, 0.72});
}
// Half-way vector for the highlights (viewer straight in front).
inline Vec3 halfDirection() {
    return normalize(lightDirection() + Vec3{0, 0, 1});
}

// Ordered 4 x 4 threshold in [0, 1): gradients step through a ramp without bands.
inline double dither(int x, int y) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

// A fractional step of a ramp, dithered at sheet point (x, y) with half a step's spread, so
// flat areas stay flat and only soft gradients mix neighbouring steps.
inline int ditherStep(double s, int x, int y, int maxStep) {
    const int i = static_cast<int>(std::floor(s + 0.25 + 0.5 * dither(x, y)));
    return i < 0 ? 0 : (i > maxStep ? maxStep : i);
}
inline uint8_t rampAt(int start, double s, int x, int y) {
    return pal::ramp(start, ditherStep(s, x, y, 23));
}
// Hot colours: 0 dark red .. 15 white.
inline uint8_t hotAt(double s, int x, int y) {
    return static_cast<uint8_t>(pal::kHot + ditherStep(s, x, y, pal::kHotLength - 1));
}
// The neutral steel ramp with its run-in: 0 (index 10) .. 29 (index 39).
inline uint8_t steelAt(double s, int x, int y) {
    return static_cast<uint8_t>(pal::kNeutralRunIn + ditherStep(s, x, y, 29));
}

// xorshift32: the same stream on every run for a given seed.
struct Rng {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    double range(double a, double b) { return a + (b - a) * unit(); }
};

// Smooth value noise in [0, 1) over the plane, one field per seed.
inline double latticeValue(int ix, int iy, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0;
}
inline double valueNoise(double x, double y, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = smoothstep(0, 1, x - ix), fy = smoothstep(0, 1, y - iy);
    const double a = mixd(latticeValue(ix, iy, seed), latticeValue(ix + 1, iy, seed), fx);
    const double b = mixd(latticeValue(ix, iy + 1, seed), latticeValue(ix + 1, iy + 1, seed), fx);
    return mixd(a, b, fy);
}

// The body of a ball or power-up: a disc of diameter 30 centred in its 32 x 32 cell, the shape
// the bullets' hit profile assumes.
inline bool discOpaque(int px, int py) {
    return (2 * px - 31) * (2 * px - 31) + (2 * py - 31) * (2 * py - 31) <= 900;
}

// Renders a sphere of radius r centred at (cx, cy) (cell coordinates, pixel centres at +0.5)
// into the cell at sheet (x0, y0) of size w x h. Every pixel whose centre lies inside the circle
// is set; its value is the mean of 4 x 4 samples of stepAt(normal) (normal in view space), and
// samples outside the circle count as rimStep, which softens the outline toward dark.
// toIndex(step, sheetX, sheetY) turns the mean step into a palette index.
template <class StepFn, class IndexFn>
void renderSphere(int x0, int y0, int w, int h, double cx, double cy, double r, double rimStep,
                  StepFn stepAt, IndexFn toIndex) {
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const double dx = px + 0.5 - cx, dy = py + 0.5 - cy;
            if (dx * dx + dy * dy > r * r) continue;
            double sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double ux = (px + (sx + 0.5) / 4 - cx) / r;
                    const double uy = (py + (sy + 0.5) / 4 - cy) / r;
                    const double q = ux * ux + uy * uy;
                    if (q >= 1) {
                        sum += rimStep;
                        continue;
                    }
                    sum += stepAt(Vec3{ux, -uy, std::sqrt(1 - q)});
                }
            putPixel(x0 + px, y0 + py, toIndex(sum / 16, x0 + px, y0 + py));
        }
}

// Brightness of a lit sphere point: diffuse from the common light, a darker limb and a faint
// bounce light on the lower right; 0..1 before the highlight.
inline double sphereDiffuse(Vec3 n) {
    const double d = clamp01(0.85 * dot(n, lightDirection()) + 0.22);
    const double limb = 0.68 + 0.32 * std::sqrt(n.z);
    const double bounce = 0.12 * std::fmax(0.0, dot(n, normalize({0.55, -0.7, 0.2})));
    return clamp01(d * limb + bounce);
}
inline double sphereHighlight(Vec3 n, double sharpness) {
    return std::pow(std::fmax(0.0, dot(n, halfDirection())), sharpness);
}

// Turns a view-space normal into the body frame of a sphere whose spin axis leans `tilt`
// radians toward the viewer at the top and which has turned `phase` radians about that axis;
// gives longitude (-pi..pi) and latitude (-pi/2..pi/2).
inline void sphereCoordinates(Vec3 n, double tilt, double phase, double& lon, double& lat) {
    const double ct = std::cos(tilt), st = std::sin(tilt);
    const Vec3 b{n.x, n.y * ct + n.z * st, n.z * ct - n.y * st};
    lat = std::asin(b.y < -1 ? -1 : (b.y > 1 ? 1 : b.y));
    lon = std::atan2(b.x, b.z) + phase;
}

// The families of pictures, each drawn at its sheet_map positions.
void drawBalls();
void drawBallFrames();
void drawShots();
void drawRangeMarkers();
void drawShip();
void drawShipWreck();
void drawPowerUps();
void drawShieldIcons();

// The ball surface at a turn phase, as a step of the ball's ramp for a view-space normal; shared
// by the turning balls and their appear and burst frames. inactive gives the dimmed look.
double ballSurfaceStep(Vec3 n, double phase, bool inactive);

}  // namespace sprites
