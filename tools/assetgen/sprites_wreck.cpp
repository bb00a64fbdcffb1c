// The ship's wreck: the game cycles these 12 frames while the wreck rises out of the field, so
// they form a seamless loop of a torn, tumbling hull in fire, with blasts bursting on it,
// flying debris and a trail of smoke falling behind.
#include <cmath>

#include "assetgen/sprites_render.h"
#include "assetgen/sprites_ship_model.h"

namespace sprites {
namespace {

constexpr int kFrames = 12;

// Noise that loops over the 12 frames: the field drifts by `drift` per frame and is blended
// with its copy one loop behind, so frame 12 would equal frame 0.
double loopNoise(double x, double y, int f, double drift, uint32_t seed) {
    const double a = static_cast<double>(f) / kFrames;
    return mixd(valueNoise(x, y + drift * f, seed), valueNoise(x, y + drift * (f - kFrames), seed),
                a);
}

// A blast that flares up at `birth` and dies away over 5 frames, repeating every loop.
struct Blast {
    double x, y, size;
    int birth;
};
constexpr Blast kBlasts[5] = {
    {-6, 3, 7, 0}, {7, -4, 6, 2}, {-2, -8, 8, 5}, {5, 7, 6, 7}, {-8, -3, 6, 9}};

double blastHeat(double x, double y, int f) {
    double heat = 0;
    for (const Blast& b : kBlasts) {
        const int age = (f - b.birth + kFrames) % kFrames;
        if (age > 4) continue;
        const double radius = b.size * (0.45 + 0.16 * age);
        const double d = std::hypot(x - b.x, y - b.y) / radius;
        heat = std::fmax(heat, (1 - d) * (1.3 - 0.24 * age));
    }
    return heat;
}

// Shards thrown out from the hull: each flies outward for the whole loop, a new one taking
// its place as it leaves the picture.
bool debrisAt(int px, int py, int f, double& step) {
    Rng rng{0x5eedu};
    for (int i = 0; i < 9; ++i) {
        const double angle = rng.range(0, 2 * kPi), speed = rng.range(1.2, 2.0);
        const int offset = static_cast<int>(rng.next() % kFrames);
        const double age = (f + offset) % kFrames;
        const double r = 4 + speed * age;
        if (r > 17) continue;
        const double sx = 18.5 + r * std::cos(angle), sy = 18.5 - r * std::sin(angle);
        // Two-pixel shards, turned by their age.
        const int tx = static_cast<int>(std::floor(sx)), ty = static_cast<int>(std::floor(sy));
        const bool flat = ((static_cast<int>(age) + i) & 1) == 0;
        if ((px == tx && py == ty) ||
            (flat ? (px == tx + 1 && py == ty) : (px == tx && py == ty + 1))) {
            step = px == tx && py == ty ? 22 : 12;
            return true;
        }
    }
    return false;
}

// Smoke puffs left behind by the rising wreck: each drifts down and swells over one loop.
// Gives the puff's lit step (0 = no smoke) at a point.
double smokeAt(double cx, double cy, int f) {
    Rng rng{0x50c0u};
    double best = 0;
    for (int i = 0; i < 7; ++i) {
        const double x0 = rng.range(-7, 7);
        const int offset = static_cast<int>(rng.next() % kFrames);
        const double age = (f + offset) % kFrames;
        const double px = x0 * (1 + 0.08 * age), py = -2 - 1.7 * age;
        const double radius = 3.2 + 0.35 * age - (age > 8 ? 0.9 * (age - 8) : 0);
        const double dx = (cx - px) / radius, dy = (cy - py) / radius;
        const double q = dx * dx + dy * dy;
        if (q >= 1) continue;
        const Vec3 n{dx, dy, std::sqrt(1 - q)};
        const double lit = 4 + 9 * clamp01(0.8 * dot(n, lightDirection()) + 0.25) - 0.3 * age;
        if (lit > best) best = lit;
    }
    return best;
}

void drawWreckFrame(int f) {
    static ShipPicture hull;
    ShipPose pose;
    pose.spin = 2 * kPi * f / kFrames;
    pose.roll = 0.5 * std::sin(2 * kPi * f / kFrames);
    pose.flames = false;
    pose.broken = true;
    renderShip(pose, hull);
    const SheetRect r = sheet::shipWreck(f);
    for (int py = 0; py < 37; ++py)
        for (int px = 0; px < 37; ++px) {
            const int x = r.x + px, y = r.y + py;
            const double cx = px + 0.5 - 18.5, cy = 18.5 - (py + 0.5);
            // Fire clings to the hull: a ragged, flickering core plus the blasts.
            const double flicker = loopNoise(px * 0.3, py * 0.3, f, 0.9, 11);
            const double lick = loopNoise(px * 0.55, py * 0.55, f, 1.6, 12);
            const double ragged = std::hypot(cx, cy + 1) * (0.45 + 1.1 * flicker + 0.5 * lick);
            const double fire = std::fmax(clamp01(1 - ragged / 13.5), blastHeat(cx, cy, f));
            const bool onHull = hull.part[py][px] != ShipPart::None;
            double shard = 0;
            if (fire > (onHull ? 0.42 : 0.22)) {
                // White at the heart, through yellow and orange to dark red at the fringe.
                putPixel(x, y, hotAt(0.5 + 21 * (fire - 0.22), x, y));
            } else if (onHull) {
                // Scorched metal, glowing where the fire licks it.
                const double s = hull.step[py][px] * 0.7 - 1.5;
                if (fire > 0.3)
                    putPixel(x, y, hotAt(1 + 10 * (fire - 0.3), x, y));
                else
                    putPixel(x, y, steelAt(s, x, y));
            } else if (debrisAt(px, py, f, shard)) {
                putPixel(x, y, steelAt(shard, x, y));
            } else if (const double smoke = smokeAt(cx, cy, f); smoke > 0) {
                putPixel(x, y, steelAt(smoke, x, y));
            }
        }
}

}  // namespace

void drawShipWreck() {
    for (int f = 0; f < kFrames; ++f) drawWreckFrame(f);
}

}  // namespace sprites
