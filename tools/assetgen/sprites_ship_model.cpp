// The fighter's shape as a distance field: fuselage with a pointed nose, swept wings ending in
// gun pods (where the double shots leave), twin engines with flames, canards and a canopy.
#include "assetgen/sprites_ship_model.h"

#include <algorithm>
#include <cmath>

namespace sprites {
namespace {

// Model space: x to the right wing, y toward the nose, z up toward the viewer; one unit is one
// pixel of the upright picture, the origin at the cell's centre.
struct Sample {
    double d;
    ShipPart part;
};

double ellipsoid(Vec3 p, Vec3 r) {
    const double k0 = length({p.x / r.x, p.y / r.y, p.z / r.z});
    const double k1 = length({p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)});
    return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min({r.x, r.y, r.z});
}

// A capsule along y from y0 to y1 through (x, z).
double capsuleY(Vec3 p, double x, double z, double y0, double y1, double radius) {
    const double cy = std::clamp(p.y, y0, y1);
    return length({p.x - x, p.y - cy, p.z - z}) - radius;
}

double smoothMin(double a, double b, double k) {
    const double h = clamp01(0.5 + 0.5 * (b - a) / k);
    return mixd(b, a, h) - k * h * (1 - h);
}

struct Point2 {
    double x, y;
};

// Signed distance (a lower bound outside) to a convex polygon given clockwise in the xy-plane.
double convexPolygon(double px, double py, const Point2* v, int n) {
    double d = -1e9;
    for (int i = 0; i < n; ++i) {
        const Point2 a = v[i], b = v[(i + 1) % n];
        const double ex = b.x - a.x, ey = b.y - a.y, l = std::hypot(ex, ey);
        d = std::max(d, ((px - a.x) * -ey + (py - a.y) * ex) / l);
    }
    return d;
}

constexpr Point2 kWing[4] = {{1.5, 3.0}, {16.4, -7.0}, {16.4, -10.6}, {1.5, -10.4}};
constexpr Point2 kCanard[4] = {{1.5, 9.8}, {5.4, 6.4}, {5.4, 5.2}, {1.5, 5.8}};
constexpr double kEngineX = 3.9;
constexpr double kEngineBack = -12.6;
constexpr double kPodX = 16.2;

Sample shipField(Vec3 p, const ShipPose& pose) {
    const double ax = std::fabs(p.x);
    const Vec3 m{ax, p.y, p.z};
    // Fuselage: a long body blended into a sharper nose.
    const double body = ellipsoid({p.x, p.y + 1.5, p.z - 0.2}, {3.1, 12.5, 2.5});
    const double nose = ellipsoid({p.x, p.y - 7.5, p.z - 0.3}, {1.9, 10.2, 1.8});
    Sample s{smoothMin(body, nose, 1.5), ShipPart::Hull};
    auto take = [&](double d, ShipPart part) {
        if (d < s.d) s = {d, part};
    };
    // Wings with a slight dihedral, thinning to the tips; their leading edge carries the trim.
    const double wingZ = -0.3 + 0.05 * ax, wingHalf = 0.8 - 0.03 * ax;
    const double wing =
        std::max(convexPolygon(ax, p.y, kWing, 4), std::fabs(p.z - wingZ) - wingHalf);
    const double fromLeading = -((ax - kWing[0].x) * -(kWing[1].y - kWing[0].y) +
                                 (p.y - kWing[0].y) * (kWing[1].x - kWing[0].x)) /
                               std::hypot(kWing[1].x - kWing[0].x, kWing[1].y - kWing[0].y);
    // The wreck has lost its right wing along a ragged tear.
    const double tear = 8.5 + 1.2 * std::sin(p.y * 1.7);
    const bool torn = pose.broken && p.x > 0;
    take(torn ? std::max(wing, p.x - tear) : wing,
         fromLeading < 1.6 && ax > 5 ? ShipPart::Trim : ShipPart::Hull);
    const double canard = std::max(convexPolygon(ax, p.y, kCanard, 4), std::fabs(p.z) - 0.55);
    if (!pose.broken) take(canard, ax > 4.2 ? ShipPart::Trim : ShipPart::Hull);
    // Gun pods at the wing tips, their muzzles in the trim colour.
    const double pod = capsuleY(m, kPodX, wingZ + 0.2, -10.8, -1.8, 1.05);
    if (!torn) take(pod, p.y > -3.2 ? ShipPart::Trim : ShipPart::Engine);
    // Twin engines, open at the back.
    const double engine = capsuleY(m, kEngineX, -0.2, kEngineBack + 1, -2.5, 2.1);
    const double cut = kEngineBack - p.y;  // flat nozzle face
    take(std::max(engine, cut), p.y < kEngineBack + 1.4 ? ShipPart::Nozzle : ShipPart::Engine);
    take(ellipsoid({p.x, p.y - 4.8, p.z - 1.9}, {1.7, 4.4, 1.5}), ShipPart::Canopy);
    if (pose.flames) {
        // Flames: cones behind the nozzles, 5 units long.
        const double along = kEngineBack - p.y;
        const double radius = 1.9 * (1 - 0.85 * clamp01(along / 5.2));
        const double flame =
            std::max(length({ax - kEngineX, 0, p.z + 0.2}) - radius, std::max(-along, along - 5.2));
        take(flame, ShipPart::Flame);
    }
    return s;
}

// Model point of a view-space point, for a ship turned by spin in the picture and banked by
// roll about its length axis.
Vec3 toModel(Vec3 v, const ShipPose& pose) {
    const double cs = std::cos(pose.spin), ss = std::sin(pose.spin);
    const Vec3 u{v.x * cs + v.y * ss, -v.x * ss + v.y * cs, v.z};
    const double c = std::cos(pose.roll), sn = std::sin(pose.roll);
    return {u.x * c + u.z * sn, u.y, -u.x * sn + u.z * c};
}

struct RayHit {
    ShipPart part;
    Vec3 point;   // view space
    Vec3 normal;  // view space
};

// The viewer looks down from a height that gives the rising wing a touch of perspective.
constexpr double kEye = 64.0;

bool castRay(double sx, double sy, const ShipPose& pose, RayHit& hit) {
    const Vec3 eye{0, 0, kEye};
    const Vec3 dir = normalize(Vec3{sx, sy, 0} - eye);
    double t = (kEye - 20) / -dir.z;
    for (int i = 0; i < 200; ++i) {
        const Vec3 p = eye + dir * t;
        if (p.z < -20) return false;
        const Sample s = shipField(toModel(p, pose), pose);
        if (s.d < 0.02) {
            const double e = 0.04;
            auto f = [&](Vec3 q) { return shipField(toModel(q, pose), pose).d; };
            hit.part = s.part;
            hit.point = p;
            hit.normal = normalize({f(p + Vec3{e, 0, 0}) - f(p - Vec3{e, 0, 0}),
                                    f(p + Vec3{0, e, 0}) - f(p - Vec3{0, e, 0}),
                                    f(p + Vec3{0, 0, e}) - f(p - Vec3{0, 0, e})});
            return true;
        }
        t += std::max(0.6 * s.d, 0.02);
    }
    return false;
}

// Ramp step of a hit: lit metal, trim and glass with highlights; the flame glows on its own.
double shadeHit(const RayHit& h, const ShipPose& pose) {
    const Vec3 n = h.normal;
    const double diffuse = clamp01(0.8 * dot(n, lightDirection()) + 0.25);
    const double specular = std::pow(std::fmax(0.0, dot(n, halfDirection())), 28);
    switch (h.part) {
        case ShipPart::Hull:
            return 4 + 21 * diffuse + 9 * specular;
        case ShipPart::Engine:
            return 2.5 + 15 * diffuse + 7 * specular;
        case ShipPart::Nozzle:
            return 1 + 4 * diffuse;
        case ShipPart::Trim:
            return 3 + 16 * diffuse + 8 * specular;
        case ShipPart::Canopy: {
            const double glint = std::pow(std::fmax(0.0, dot(n, halfDirection())), 60);
            return 5 + 11 * diffuse + 14 * glint;
        }
        case ShipPart::Flame: {
            const Vec3 m = toModel(h.point, pose);
            const double along = clamp01((kEngineBack - m.y) / 5.2);
            return 15.5 - 13 * along;
        }
        case ShipPart::None:
            break;
    }
    return 0;
}

}  // namespace

double shipRoll(int v) {
    return -v * 0.19;
}

void renderShip(const ShipPose& pose, ShipPicture& out) {
    constexpr int kSub = 4;
    for (int py = 0; py < 37; ++py)
        for (int px = 0; px < 37; ++px) {
            int count[7] = {};
            double sum[7] = {};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double vx = px + (sx + 0.5) / kSub - 18.5;
                    const double vy = 18.5 - (py + (sy + 0.5) / kSub);
                    RayHit h;
                    if (!castRay(vx, vy, pose, h)) continue;
                    const int k = static_cast<int>(h.part);
                    ++count[k];
                    sum[k] += shadeHit(h, pose);
                }
            int best = 0, hits = 0;
            for (int k = 1; k < 7; ++k) {
                hits += count[k];
                if (count[k] > count[best]) best = k;
            }
            // Pixels mostly outside the outline stay clear; partly covered ones darken a little,
            // which smooths the outline against the dark field.
            if (hits * 2 < kSub * kSub || best == 0) {
                out.part[py][px] = ShipPart::None;
                out.step[py][px] = 0;
                continue;
            }
            out.part[py][px] = static_cast<ShipPart>(best);
            out.step[py][px] = sum[best] / count[best] - 0.25 * (kSub * kSub - hits);
        }
}

uint8_t shipPixelIndex(ShipPart part, double step, int x, int y) {
    switch (part) {
        case ShipPart::Hull:
        case ShipPart::Engine:
        case ShipPart::Nozzle:
            return steelAt(step, x, y);
        case ShipPart::Trim:
            return rampAt(pal::kRed, step, x, y);
        case ShipPart::Canopy:
            return rampAt(pal::kBlue, step, x, y);
        case ShipPart::Flame:
            return hotAt(step, x, y);
        case ShipPart::None:
            break;
    }
    return 0;
}

}  // namespace sprites
