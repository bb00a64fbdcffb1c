#pragma once
#include <cstdint>

#include "game/level_table.h"

// Per-colour counters of the level being played.
struct ColourQuota {
    int32_t share;
    int32_t toDestroy;   // > 0: objects still required
    int32_t maxDestroy;  // further objects that may be destroyed; < 0 unlimited, -1 once broken
    int32_t maxMiss;     // further objects that may be missed; < 0 unlimited, -1 once broken
    int32_t destroyed;
    char destroyText[25];  // Windows-1252
    char missText[25];
    char countTexts[4][5];  // destroyed, toDestroy, maxDestroy, maxMiss; "" where not shown
};

enum CountText { CountDestroyed, CountToDestroy, CountMaxDestroy, CountMaxMiss };

// The working copy of the current level; the two gap pairs are already scaled by difficulty.
struct ActiveLevel {
    ColourQuota colours[kColourCount];
    int32_t powerUpShare[kPowerUpKindCount];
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

extern ActiveLevel activeLevel;

enum class LevelStartResult { Started, Invalid };

LevelStartResult startLevel(int32_t levelIndex);

// Count texts are renewed whenever a counter changes during play.
void renewCountText(ColourQuota& q, CountText which);
