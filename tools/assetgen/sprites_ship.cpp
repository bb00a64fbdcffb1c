// The ship's lean frames and, below them, its mask: the same outline in the shield's colour.
#include "assetgen/sprites_render.h"
#include "assetgen/sprites_ship_model.h"

namespace sprites {
namespace {

bool onOutline(const ShipPicture& pic, int px, int py) {
    constexpr int kDx[4] = {1, -1, 0, 0}, kDy[4] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        const int x = px + kDx[i], y = py + kDy[i];
        if (x < 0 || y < 0 || x > 36 || y > 36 || pic.part[y][x] == ShipPart::None) return true;
    }
    return false;
}

void drawLeanFrame(int v) {
    static ShipPicture pic;
    ShipPose pose;
    pose.roll = shipRoll(v);
    renderShip(pose, pic);
    const SheetRect frame = sheet::shipFrame(v), mask = sheet::shipMask(v);
    for (int py = 0; py < 37; ++py)
        for (int px = 0; px < 37; ++px) {
            const ShipPart part = pic.part[py][px];
            if (part == ShipPart::None) continue;
            const int fx = frame.x + px, fy = frame.y + py;
            putPixel(fx, fy, shipPixelIndex(part, pic.step[py][px], fx, fy));
            // The shield flash: a light cyan body with a bright rim, faintly showing the
            // ship's own light and shade.
            const int mx = mask.x + px, my = mask.y + py;
            const double lit = part == ShipPart::Flame ? 12 : pic.step[py][px];
            const double s = onOutline(pic, px, py) ? 23 : 12 + 0.3 * lit;
            putPixel(mx, my, rampAt(pal::kCyan, s, mx, my));
        }
}

}  // namespace

void drawShip() {
    for (int v = -5; v <= 5; ++v) drawLeanFrame(v);
}

}  // namespace sprites
