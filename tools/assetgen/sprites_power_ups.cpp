// Power-ups: grey steel balls with a recessed window in which the kind's symbol glows, the
// outer panels turning and the symbol pulsing over 10 frames. Also the shield stages of the HUD.
#include <cmath>

#include "assetgen/sprites_render.h"

namespace sprites {
namespace {

// The symbols, 14 x 14, centred on the ball; '#' is the lit symbol.
constexpr const char* kSymbols[12][14] = {
    // 0 SingleGun: one shell.
    {"..............", "......##......", ".....####.....", ".....####.....", "....######....",
     "....######....", "....######....", "....######....", "....######....", "....######....",
     "...########...", "...########...", "....######....", ".............."},
    // 1 DoubleGun: two shells.
    {"..............", "..##......##..", ".####....####.", ".####....####.", "######..######",
     "######..######", "######..######", "######..######", "######..######", "######..######",
     "######..######", "######..######", ".####....####.", ".............."},
    // 2 WeaponDown: a shell over an arrow pointing down.
    {".....####.....", "....######....", "....######....", "....######....", "..............",
     "....######....", "....######....", "....######....", "#############.", ".###########..",
     "..#########...", "...#######....", "....#####.....", ".....###......"},
    // 3 WeaponUp: an arrow pointing up.
    {"......##......", ".....####.....", "....######....", "...########...", "..##########..",
     ".############.", "##############", ".....####.....", ".....####.....", ".....####.....",
     ".....####.....", ".....####.....", ".....####.....", ".............."},
    // 4 ShotsDown: minus.
    {"..............", "..............", "..............", "..............", "..............",
     "##############", "##############", "##############", "##############", "..............",
     "..............", "..............", "..............", ".............."},
    // 5 ShotsUp: plus.
    {"..............", ".....####.....", ".....####.....", ".....####.....", ".....####.....",
     "##############", "##############", "##############", "##############", ".....####.....",
     ".....####.....", ".....####.....", ".....####.....", ".............."},
    // 6 EnergyBoost: a lightning bolt.
    {"........####..", ".......####...", "......####....", ".....####.....", "....####......",
     "...#########..", "..#########...", "......####....", ".....####.....", "....####......",
     "...####.......", "..###.........", ".##...........", ".............."},
    // 7 ExtraLife: a heart.
    {"..............", "..###....###..", ".#####..#####.", "##############", "##############",
     "##############", "##############", ".############.", "..##########..", "...########...",
     "....######....", ".....####.....", "......##......", ".............."},
    // 8 RangeUp: two chevrons pointing up.
    {"......##......", ".....####.....", "....######....", "...###..###...", "..###....###..",
     ".###......###.", "......##......", ".....####.....", "....######....", "...###..###...",
     "..###....###..", ".###......###.", "..............", ".............."},
    // 9 Shield: a shield.
    {"..............", ".############.", ".############.", ".############.", ".############.",
     ".############.", ".############.", "..##########..", "..##########..", "...########...",
     "....######....", ".....####.....", "......##......", ".............."},
    // 10 AutofireToggle: the letter A.
    {".....####.....", ".....####.....", "....######....", "....##..##....", "...###..###...",
     "...##....##...", "..###....###..", "..##########..", ".############.", ".###......###.",
     ".##........##.", "###........###", "###........###", ".............."},
    // 11 Bomb: a round bomb with a burning fuse.
    {"...........#..", ".........#.#.#", "........#..#..", "......##...#..", ".....####.....",
     "...########...", "..##########..", ".############.", ".############.", ".############.",
     ".############.", "..##########..", "...########...", ".....####....."},
};

// Helpful kinds glow green (weapons and shots) or cyan (the rest); harmful ones red.
int symbolRamp(int kind) {
    if (kind == 2 || kind == 4) return pal::kRed;
    if (kind <= 5 || kind == 8) return pal::kGreen;
    return pal::kCyan;
}

constexpr int kSymbolLeft = 9, kSymbolTop = 9;  // 14 x 14 centred on (15.5, 15.5)
constexpr double kWindowRadius = 9.3;

bool symbolAt(int kind, int px, int py) {
    const int sx = px - kSymbolLeft, sy = py - kSymbolTop;
    if (sx < 0 || sy < 0 || sx > 13 || sy > 13) return false;
    return kSymbols[kind][sy][sx] == '#';
}

// Distance in pixels (chessboard) from (px, py) to the nearest symbol pixel, up to 3.
int symbolDistance(int kind, int px, int py) {
    for (int d = 0; d <= 2; ++d)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (symbolAt(kind, px + dx, py + dy)) return d;
    return 3;
}

// The steel shell around the window: turning panels like the balls, more sharply glazed.
double shellStep(Vec3 n, double phase) {
    double lon, lat;
    sphereCoordinates(n, 0.42, phase, lon, lat);
    const double g = lon * 6 / (2 * kPi);
    const double f = g - std::floor(g);
    const double seam = std::fmin(f, 1 - f) * (2 * kPi / 6) * std::cos(lat);
    double albedo = (static_cast<long>(std::floor(g)) & 1) ? 0.78 : 1.0;
    albedo = mixd(albedo, 0.45, 1 - smoothstep(0.035, 0.08, seam));
    const double s = 1 + 22 * albedo * std::pow(sphereDiffuse(n), 0.9);
    const double glaze = clamp01(0.9 * sphereHighlight(n, 60) + 0.25 * sphereHighlight(n, 8));
    return s + (29.5 - s) * glaze;
}

void drawPowerUp(int kind, int frame) {
    const SheetRect r = sheet::powerUp(kind, frame);
    const double phase = frame * (2 * kPi / 3) / sheet::kPowerUpFrames;
    const double pulse = 0.5 + 0.5 * std::cos(2 * kPi * frame / sheet::kPowerUpFrames);
    const int ramp = symbolRamp(kind);
    renderSphere(
        r.x, r.y, r.w, r.h, 16, 16, 15, 0.5, [&](Vec3 n) { return shellStep(n, phase); },
        [](double s, int x, int y) { return steelAt(s, x, y); });
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            const double dx = px + 0.5 - 16, dy = py + 0.5 - 16;
            const double d = std::hypot(dx, dy);
            if (d > kWindowRadius + 1) continue;
            const int x = r.x + px, y = r.y + py;
            if (d > kWindowRadius) {
                // The window's bevel: lit on its lower right, in shadow on its upper left.
                const double lit = (dx - dy) / d;
                putPixel(x, y, steelAt(13 + 11 * lit, x, y));
                continue;
            }
            const int sd = symbolDistance(kind, px, py);
            if (sd == 0) {
                // The symbol, lit from the top, brightening with the pulse.
                const double s = 15 + 5 * pulse + 3 * (1 - (py - kSymbolTop) / 13.0);
                putPixel(x, y, rampAt(ramp, s, x, y));
            } else if (sd == 1) {
                putPixel(x, y, rampAt(ramp, 1.5 + 1.5 * pulse, x, y));
            } else {
                // The window's dark glass, tinted by the glow.
                // The window's dark glass, tinted by the glow, with the ball's glint on it.
                const double glow = (sd == 2 ? 3.5 : 2.5) * (0.5 + 0.5 * pulse);
                const double depth = 0.5 + 1.5 * clamp01((dx - dy) / (2 * kWindowRadius) + 0.5);
                const Vec3 n = normalize({dx / 15, -dy / 15, 1.3});
                const double glint = 12 * std::pow(std::fmax(0.0, dot(n, halfDirection())), 40);
                putPixel(x, y, rampAt(ramp, 0.4 * depth + glow * 0.8 - 0.6 + glint, x, y));
            }
        }
}

// Half-width of the shield emblem at row y (0 outside): straight sides, then a curve to the
// point at the bottom.
double shieldHalfWidth(double y) {
    if (y < 1 || y > 22) return 0;
    if (y < 11) return 10.5;
    // Two arcs of radius 11 meeting in the point at row 22.
    return std::fmax(0.0, std::sqrt(121.3 - (y - 11) * (y - 11)) - 0.51);
}

// Shield stage k: the emblem's steel frame, filled with energy from the bottom up to (k + 1)
// ninths of its height; stage 0 is a last sliver.
void drawShieldIcon(int k) {
    const SheetRect r = sheet::shieldIcon(k);
    const double level = 21.5 - (k + 1) / 9.0 * 19.5;  // fill surface row
    for (int py = 0; py < 23; ++py)
        for (int px = 0; px < 23; ++px) {
            const double cy = py + 0.5, cx = px + 0.5 - 11.5;
            const double hw = shieldHalfWidth(cy);
            if (std::fabs(cx) > hw) continue;
            const int x = r.x + px, y = r.y + py;
            const double inner = shieldHalfWidth(cy - 1.6) - 1.6;
            const bool frame = cy < 2.6 || std::fabs(cx) > inner || shieldHalfWidth(cy + 1.6) <= 0;
            if (frame) {
                // Steel, lit on the upper left.
                const double lit = cx < 0 || cy < 2.6 ? 22 : 12;
                putPixel(x, y, steelAt(lit - cy * 0.3, x, y));
            } else if (cy >= level) {
                // Energy: a bright surface line, then a gradient, lighter toward the left.
                const double s = cy - level < 1 ? 23 : 17 - 0.35 * (cy - level) - 0.25 * cx;
                putPixel(x, y, rampAt(pal::kCyan, s, x, y));
            } else {
                putPixel(x, y, steelAt(2.5 - 0.05 * cx, x, y));
            }
        }
}

}  // namespace

void drawPowerUps() {
    for (int k = 0; k < 12; ++k)
        for (int f = 0; f < sheet::kPowerUpFrames; ++f) drawPowerUp(k, f);
}

void drawShieldIcons() {
    for (int k = 0; k < 9; ++k) drawShieldIcon(k);
}

}  // namespace sprites
