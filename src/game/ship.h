#pragma once
#include <algorithm>
#include <cstdint>

// The ship's rules, shared by the game step and by anything that steers like a player.

// The sprite is 37 x 35 pixels; x is its centre column, y its top edge. Steering keeps it
// inside the 320-pixel field and its bottom on or above the field's bottom edge.
inline constexpr int32_t kShipHalfWidth = 18;
inline constexpr int32_t kShipHeight = 35;
inline constexpr int32_t kShipMinX = kShipHalfWidth;
inline constexpr int32_t kShipMaxX = 319 - kShipHalfWidth;
inline constexpr int32_t kShipMinY = kShipHeight;

// Where a level's ship and each replacement come to rest: the middle column, just above the
// field's bottom edge.
inline constexpr int32_t kShipStartX = 160;
inline constexpr int32_t kShipStartY = 41;

// One axis of steering: holding gains a unit per step, letting go loses one.
inline void steerAxis(int32_t& speed, bool minusHeld, bool plusHeld) {
    if (minusHeld) --speed;
    if (plusHeld) ++speed;
    speed = std::clamp(speed, -5, 5);
    if (speed < 0 && !minusHeld) ++speed;
    if (speed > 0 && !plusHeld) --speed;
}

// Where one step at the given speed takes the ship: two pixels a unit across, one up and down,
// no higher than the range.
inline int32_t shipXAfterStep(int32_t x, int32_t xSpeed) {
    return std::clamp(x + 2 * xSpeed, kShipMinX, kShipMaxX);
}
inline int32_t shipYAfterStep(int32_t y, int32_t ySpeed, int32_t range) {
    return std::min(std::max(y + ySpeed, kShipMinY), range);
}

// The ship's pieces of the game step.
void steerShip();
void fireShot();
void moveShots();
void wreckAndReplacement();
void loseWeaponWithLife();
void checkDamage();
