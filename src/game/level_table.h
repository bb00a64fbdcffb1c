#pragma once
#include <cstdint>

constexpr int kLevelCount = 100;
constexpr int kColourCount = 7;
constexpr int kPowerUpKindCount = 12;

// ObjectColour, in the order the level table and the sheet use.
enum ObjectColour : int32_t { Green, Yellow, Orange, Red, Violet, Blue, Cyan };

// How a level plays, as far as the table gives it and the working copy keeps it: the motion
// patterns, sizes and speeds of objects and power-ups, waves and formations, and the level's looks.
struct LevelPlan {
    int32_t objectTypes[10];
    int32_t powerUpTypes[5];
    int32_t scaleMin, scaleMax;
    int32_t fallMin, fallMax;
    int32_t driftMin, driftMax;
    int32_t waveGapMin, waveGapMax;
    int32_t groupSize;
    int32_t groupPhase;
    int32_t groupColours;
    int32_t formationOn;
    int32_t formationShare[5];
    int32_t formationSpacing;
    int32_t followerXScale;
    int32_t followerYScale;
    int32_t puScaleMin, puScaleMax;
    int32_t puFallMin, puFallMax;
    int32_t puDriftMin, puDriftMax;
    int32_t puGapMin, puGapMax;
    int32_t pauseColourA;
    int32_t pauseColourB;
    int32_t backgroundTile;
    int32_t pauseFill;
    int32_t panelTile;
};

// One level's fixed definition: 88 signed 32-bit values in this order.
struct LevelDef {
    int32_t share[kColourCount];              // cumulative per mille; 0 = colour absent
    int32_t powerUpShare[kPowerUpKindCount];  // cumulative per mille over PowerUpKind
    int32_t minDestroy[kColourCount];         // < 1 = no minimum
    int32_t maxDestroy[kColourCount];         // < 0 = unlimited, 0 = none
    int32_t maxMiss[kColourCount];            // < 0 = unlimited, 0 = none
    LevelPlan plan;
};
static_assert(sizeof(LevelDef) == 88 * 4);

// Read only by startLevel; everything else reads the ActiveLevel.
extern const LevelDef levelTable[kLevelCount];
