#include "game/loadout.h"

Loadout loadout{};
int32_t difficulty = 2;
LoadoutSnapshot loadoutSnapshot{};

void resetLoadout() {
    loadout.level = 0;
    loadout.score = 0;
    loadout.energy = 9;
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
    LoadoutSnapshot& s = loadoutSnapshot;
    s.level = loadout.level;
    s.difficulty = difficulty;
    s.score = loadout.score;
    s.energy = loadout.energy;
    s.lives = loadout.lives;
    s.range = loadout.range;
    s.rangeTarget = loadout.rangeTarget;
    for (int w = 0; w < kWeaponCount; ++w) {
        s.autofire[w] = loadout.autofire[w];
        s.shotCount[w] = loadout.shotCount[w];
    }
    s.weapon = loadout.weapon;
}

void restoreSnapshot() {
    const LoadoutSnapshot& s = loadoutSnapshot;
    loadout.level = s.level;
    difficulty = s.difficulty;
    loadout.score = s.score;
    loadout.energy = s.energy;
    loadout.lives = s.lives;
    loadout.range = s.range;
    loadout.rangeTarget = s.rangeTarget;
    for (int w = 0; w < kWeaponCount; ++w) {
        loadout.autofire[w] = s.autofire[w];
        loadout.shotCount[w] = s.shotCount[w];
    }
    loadout.weapon = s.weapon;
}
