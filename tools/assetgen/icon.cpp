// The window icon: a lit blue sphere inside a tilted golden ring, drawn fresh for every size
// (not scaled down) with supersampled edges on a transparent background, and a dark outline so
// it reads on light and dark title bars alike, even at 16 pixels.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assetgen/assetgen.h"
#include "common/png_writer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scale(const Colour& c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
Colour add(const Colour& a, const Colour& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Geometry in units where the icon spans -1 .. 1 on both axes, y pointing down.
struct Shape {
    double ballX = 0, ballY = 0.02, ballRadius = 0.56;
    double ringTilt = 21 * kPi / 180;  // the ring rises toward the right
    double ringFlatness = 0.40;        // minor to major axis of the projected ring
    double ringInner = 0.69, ringOuter = 0.98;
};

// Light from the upper left, in front.
constexpr double kLx = -0.52, kLy = -0.62, kLz = 0.59;

enum class Part { None, Ball, RingFront, RingBack };

struct Hit {
    Part part;
    double u, v, rho;  // ring coordinates when the point is on the ring
};

Hit classify(const Shape& s, double x, double y) {
    const double dx = x - s.ballX, dy = y - s.ballY;
    const double u = dx * std::cos(s.ringTilt) - dy * std::sin(s.ringTilt);
    const double v = dx * std::sin(s.ringTilt) + dy * std::cos(s.ringTilt);
    const double rho = std::sqrt(u * u + (v / s.ringFlatness) * (v / s.ringFlatness));
    const bool onRing = rho >= s.ringInner && rho <= s.ringOuter;
    const bool onBall = dx * dx + dy * dy <= s.ballRadius * s.ballRadius;
    // The half of the ring below its long axis is the near half and passes in front.
    if (onRing && v > 0) return {Part::RingFront, u, v, rho};
    if (onBall) return {Part::Ball, u, v, rho};
    if (onRing) return {Part::RingBack, u, v, rho};
    return {Part::None, u, v, rho};
}

Colour shadeBall(const Shape& s, double x, double y) {
    const double nx = (x - s.ballX) / s.ballRadius, ny = (y - s.ballY) / s.ballRadius;
    const double nz = std::sqrt(std::fmax(0.0, 1 - nx * nx - ny * ny));
    const double diffuse = std::fmax(0.0, nx * kLx + ny * kLy + nz * kLz);
    // Half vector between the light and the viewer for the highlight.
    double hx = kLx, hy = kLy, hz = kLz + 1;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;
    const double specular = std::pow(std::fmax(0.0, nx * hx + ny * hy + nz * hz), 48);
    const Colour deep{0.03, 0.06, 0.26}, body{0.10, 0.42, 0.92}, lit{0.42, 0.76, 1.0};
    Colour c =
        diffuse < 0.6 ? mix(deep, body, diffuse / 0.6) : mix(body, lit, (diffuse - 0.6) / 0.4);
    // A faint cyan rim from behind keeps the dark side from merging with the outline.
    const double rim = std::pow(1 - nz, 3) * clamp01(0.4 + 0.6 * (nx - ny));
    c = add(c, scale(Colour{0.1, 0.45, 0.6}, 0.45 * rim));
    // The front half of the ring throws a soft shadow just above itself on the sphere.
    const double u = (x - s.ballX) * std::cos(s.ringTilt) - (y - s.ballY) * std::sin(s.ringTilt);
    const double v = (x - s.ballX) * std::sin(s.ringTilt) + (y - s.ballY) * std::cos(s.ringTilt);
    const double rho = std::sqrt(u * u + (v / s.ringFlatness) * (v / s.ringFlatness));
    const double shadowV = v + 0.06;
    const double shadowRho =
        std::sqrt(u * u + (shadowV / s.ringFlatness) * (shadowV / s.ringFlatness));
    if (shadowV > 0 && shadowRho >= s.ringInner && shadowRho <= s.ringOuter && rho < s.ringInner)
        c = scale(c, 0.62);
    return add(c, scale(Colour{1, 1, 1}, 0.8 * specular));
}

Colour shadeRing(const Shape& s, const Hit& h) {
    // Bands across the ring: a bright inner band, a thin dark gap, a softer outer band.
    const double t = (h.rho - s.ringInner) / (s.ringOuter - s.ringInner);
    double band = 0.95 - 0.25 * t;
    if (t > 0.52 && t < 0.62) band = 0.55;
    // Lit toward the light's side, duller away from it; the far half lies partly in shade.
    const double along = h.u / s.ringOuter;  // -1 at the left end, 1 at the right
    double light = 0.78 - 0.28 * along;
    if (h.part == Part::RingBack) light *= 0.72;
    const Colour dark{0.45, 0.22, 0.03}, gold{1.0, 0.76, 0.28}, pale{1.0, 0.95, 0.72};
    const double k = clamp01(band * light);
    return k < 0.7 ? mix(dark, gold, k / 0.7) : mix(gold, pale, (k - 0.7) / 0.3);
}

bool inside(const Shape& s, double x, double y) {
    return classify(s, x, y).part != Part::None;
}

std::vector<uint8_t> drawIcon(int size) {
    const Shape shape;
    const int sub = size >= 128 ? 4 : 8;  // samples per pixel edge
    const double unitsPerPixel = 2.0 / size;
    // At least a little under a pixel wide, so it survives at 16 pixels.
    const double outline = std::fmax(0.8 * unitsPerPixel, 0.022);
    const Colour outlineColour{0.02, 0.03, 0.10};
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Colour sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < sub; ++sy) {
                for (int sx = 0; sx < sub; ++sx) {
                    const double x = (px + (sx + 0.5) / sub) * unitsPerPixel - 1;
                    const double y = (py + (sy + 0.5) / sub) * unitsPerPixel - 1;
                    const Hit h = classify(shape, x, y);
                    if (h.part == Part::Ball) {
                        sum = add(sum, shadeBall(shape, x, y));
                    } else if (h.part != Part::None) {
                        sum = add(sum, shadeRing(shape, h));
                    } else {
                        // Outside: dark if any point of a small circle around it is inside.
                        bool near = false;
                        for (int k = 0; k < 12 && !near; ++k) {
                            const double a = 2 * kPi * k / 12;
                            near =
                                inside(shape, x + outline * std::cos(a), y + outline * std::sin(a));
                        }
                        if (!near) continue;
                        sum = add(sum, outlineColour);
                    }
                    ++covered;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            if (covered == 0) continue;  // fully transparent, black
            const double n = covered;
            out[0] = static_cast<uint8_t>(std::lround(255 * clamp01(sum.r / n)));
            out[1] = static_cast<uint8_t>(std::lround(255 * clamp01(sum.g / n)));
            out[2] = static_cast<uint8_t>(std::lround(255 * clamp01(sum.b / n)));
            out[3] = static_cast<uint8_t>(std::lround(255.0 * covered / (sub * sub)));
        }
    }
    return rgba;
}

}  // namespace

bool writeIcon(const std::string& dataDir) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string path = dataDir + "/tovrin-" + std::to_string(size) + ".png";
        const std::vector<uint8_t> rgba = drawIcon(size);
        if (!writePngRgba(path.c_str(), rgba.data(), size, size)) {
            std::fprintf(stderr, "tovrin-assetgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
