#pragma once
#include <algorithm>
#include <cstdint>

// The weapons' fixed numbers, shared by the rules and by anything that aims like a player.

// By WeaponClass (weapon mod 3): bullet speed in pixels per step and bullet length.
inline constexpr int32_t kWeaponSpeed[3] = {8, 12, 16};
inline constexpr int32_t kWeaponLength[3] = {11, 17, 23};

// Side bullets of the double-shot weapons follow the ship's lean, by xSpeed -5..5.
inline constexpr int32_t kSideBulletLeft[11] = {-8,  -10, -12, -14, -15, -17,
                                                -17, -17, -16, -15, -13};
inline constexpr int32_t kSideBulletRight[11] = {13, 15, 16, 17, 17, 17, 15, 14, 12, 10, 8};
inline constexpr int32_t leanIndex(int32_t xSpeed) {
    return std::clamp(xSpeed, -5, 5) + 5;
}

// The top edge of a bullet of the weapon whose bottom edge is at row bottom.
inline constexpr int32_t shotTopOver(int32_t weapon, int32_t bottom) {
    return kWeaponLength[weapon % 3] + bottom;
}

// A new shot from the ship at height shipY: a single shot (weapons 0..2) starts with its bottom
// edge a row above the ship's top edge, a double shot's two bullets start beside the ship, 19
// rows lower. This is its top edge at the end of the step it goes off in, after its first move.
inline constexpr int32_t newShotY(int32_t weapon, int32_t shipY) {
    return shotTopOver(weapon, shipY + (weapon < 3 ? 1 : -19));
}

// A new shot's live bullets (bits 0..2, left to right) from the ship at column shipX leaning at
// xSpeed: the single shot's in the ship's column, the double shot's at the wings. Only the live
// bullets' columns are written.
inline int32_t newShotBullets(int32_t weapon, int32_t shipX, int32_t xSpeed,
                              int32_t (&bulletX)[3]) {
    if (weapon < 3) {
        bulletX[1] = shipX;
        return 0b010;
    }
    const int32_t lean = leanIndex(xSpeed);
    bulletX[0] = shipX + kSideBulletLeft[lean];
    bulletX[2] = shipX + kSideBulletRight[lean];
    return 0b101;
}

// Per weapon class and column (bullet x - drawX + 2), the lowest and highest offset
// (shot y - drawY) at which a bullet meets the ball: the disc lengthened by the bullet.
inline constexpr int8_t kHitLowest[3][36] = {
    {-14, -17, -19, -21, -22, -23, -24, -25, -25, -26, -26, -27, -27, -27, -28, -28, -28, -28,
     -28, -28, -28, -28, -27, -27, -27, -26, -26, -25, -25, -24, -23, -22, -21, -19, -17, -14},
    {-12, -15, -17, -19, -21, -22, -23, -24, -25, -26, -26, -27, -27, -27, -28, -28, -28, -28,
     -28, -28, -28, -28, -27, -27, -27, -26, -26, -25, -24, -23, -22, -21, -19, -17, -15, -12},
    {-10, -14, -16, -18, -20, -22, -23, -24, -25, -25, -26, -26, -27, -27, -27, -28, -28, -28,
     -28, -28, -28, -27, -27, -27, -26, -26, -25, -25, -24, -23, -22, -20, -18, -16, -14, -10}};
inline constexpr int8_t kHitHighest[3][36] = {
    {-7, -4, -2, 0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7,  7,  7,
     7,  7,  7,  7, 6, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0, -2, -4, -7},
    {-3, 0,  2,  4,  6,  7,  8,  9,  10, 11, 11, 12, 12, 12, 13, 13, 13, 13,
     13, 13, 13, 13, 12, 12, 12, 11, 11, 10, 9,  8,  7,  6,  4,  2,  0,  -3},
    {1,  5,  7,  9,  11, 13, 14, 15, 16, 16, 17, 17, 18, 18, 18, 19, 19, 19,
     19, 19, 19, 18, 18, 18, 17, 17, 16, 16, 15, 14, 13, 11, 9,  7,  5,  1}};

// The bullet test: the first live bullet (bits 0..2 of bullets, left to right) of a shot of the
// weapon class, its top edge at y, that meets the ball drawn at (drawX, drawY); -1 if none does.
// A shot that has reached the field's top edge H meets nothing.
inline int32_t bulletMeetingBall(int32_t bullets, const int32_t (&bulletX)[3], int32_t y,
                                 int32_t weaponClass, int32_t drawX, int32_t drawY, int32_t H) {
    if (y >= H) return -1;
    const int32_t offset = y - drawY;
    for (int32_t k = 0; k < 3; ++k) {
        if (!(bullets & (1 << k))) continue;
        const int32_t j = bulletX[k] - drawX + 2;
        if (j < 0 || j > 35) continue;
        if (offset < kHitLowest[weaponClass][j] || offset > kHitHighest[weaponClass][j]) continue;
        return k;
    }
    return -1;
}
