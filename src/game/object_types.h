#pragma once
#include <cstdint>

constexpr int kObjectTypeCount = 108;
constexpr int kMaxPathKeys = 40;

// A motion pattern: a closed path of keys around a falling, drifting base point.
struct ObjectType {
    int8_t pathX[kMaxPathKeys];    // x offset of each key, in units of xScale
    int8_t pathY[kMaxPathKeys];    // y offset of each key, in units of yScale
    int8_t keyTime[kMaxPathKeys];  // steps from each key to the next, in units of timeScale
    int8_t keyCount;               // keys in use, 1..40
    int32_t mirrorX;
    int32_t mirrorY;
    int8_t scaleMin, scaleMax;
    int8_t marginLeft, marginRight;  // reach per scale unit; sign ignored
    int8_t fallMin, fallMax;
};

extern const ObjectType objectTypes[kObjectTypeCount];
