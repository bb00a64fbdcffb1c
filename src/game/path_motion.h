#pragma once
#include <cstdint>
#include <cstdlib>

#include "game/object_types.h"
#include "game/play_state.h"

// The motion that objects and power-ups share: a base point that falls and bounces between two
// limits, and a closed path of keys around it.

// Advances the time along the path: after keyTime x timeScale steps the next key is reached.
inline void advancePathKey(PathSlot& s) {
    const ObjectType& t = objectTypes[s.type];
    if (++s.tick >= t.keyTime[s.key] * s.timeScale) {
        s.tick = 0;
        s.key = (s.key + 1) % t.keyCount;
    }
}

// Moves the base point; returns false once the whole path has gone below the field.
inline bool driftAndFall(PathSlot& s) {
    s.x += s.xSpeed;
    if (s.x > s.xMax && s.xSpeed > 0) {
        s.x = 2 * s.xMax - s.x;
        s.xSpeed = -s.xSpeed;
    } else if (s.x < s.xMin && s.xSpeed < 0) {
        s.x = 2 * s.xMin - s.x;
        s.xSpeed = -s.xSpeed;
    }
    s.y -= s.fallSpeed;
    return s.y + 16 * std::abs(s.yScale) >= 0;
}

// The sprite's edges this step: a straight line from the current key to the next.
inline void pathPosition(PathSlot& s) {
    const ObjectType& t = objectTypes[s.type];
    const int32_t k = s.key;
    const int32_t k1 = (k + 1) % t.keyCount;
    int32_t d = t.keyTime[k] * s.timeScale;
    if (d < 1) d = 1;
    const int32_t x0 = t.pathX[k] * s.xScale, x1 = t.pathX[k1] * s.xScale;
    const int32_t y0 = t.pathY[k] * s.yScale, y1 = t.pathY[k1] * s.yScale;
    s.drawX = x0 + s.x + ((x1 - x0) * s.tick) / d;
    s.drawY = y0 + s.y + ((y1 - y0) * s.tick) / d;
}
