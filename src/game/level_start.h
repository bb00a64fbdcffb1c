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

// The working copy of the current level: its plan as the table gives it, the two gap pairs
// already scaled by difficulty.
struct ActiveLevel : LevelPlan {
    ColourQuota colours[kColourCount];
    int32_t powerUpShare[kPowerUpKindCount];
};

extern ActiveLevel activeLevel;

enum class LevelStartResult { Started, Invalid };

LevelStartResult startLevel(int32_t levelIndex);

// Count texts are renewed whenever a counter changes during play.
void renewCountText(ColourQuota& q, CountText which);
