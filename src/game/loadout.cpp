#include "game/loadout.h"

#include <cstdint>

#include "game/level_table.h"

Loadout loadout{};
int32_t difficulty = 2;
LoadoutSnapshot loadoutSnapshot{};

void resetLoadout() {
    loadout.level = 0;
    loadout.score = 0;
    loadout.energy = 9;
    // Grade 0 gives 6 lives, grade 4 gives 2.
    loadout.lives = 6 - difficulty;
    loadout.range = 64;
    loadout.rangeTarget = 64;
    for (int w = 0; w < kWeaponCount; ++w) {
        loadout.autofire[w] = 0;
        loadout.shotCount[w] = 0;
    }
    loadout.shotCount[0] = 2;
    loadout.weapon = 0;
}

void takeSnapshot() {
    loadoutSnapshot = {loadout, difficulty};
}

void restoreSnapshot() {
    loadout = loadoutSnapshot.loadout;
    difficulty = loadoutSnapshot.difficulty;
}

void addToScore(int64_t points) {
    const int64_t sum = int64_t{loadout.score} + points;
    loadout.score = static_cast<int32_t>(sum > INT32_MAX   ? INT32_MAX
                                         : sum < INT32_MIN ? INT32_MIN
                                                           : sum);
}

bool loadoutInRange(const Loadout& l) {
    const auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    if (!within(l.level, 0, kLevelCount - 1) || !within(l.weapon, 0, kWeaponCount - 1) ||
        !within(l.energy, 1, 9) || !within(l.lives, 0, 9) || !within(l.range, 64, 288) ||
        !within(l.rangeTarget, 64, 288))
        return false;
    for (int w = 0; w < kWeaponCount; ++w)
        if (!within(l.shotCount[w], 0, 5) || !within(l.autofire[w], 0, 1)) return false;
    return true;
}
