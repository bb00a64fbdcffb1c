#pragma once
#include <cstdint>

constexpr int kWeaponCount = 6;

// What the player carries from one level to the next.
struct Loadout {
    int32_t level;
    int32_t score;
    int32_t energy;
    int32_t lives;
    int32_t range;
    int32_t rangeTarget;
    int32_t autofire[kWeaponCount];
    int32_t shotCount[kWeaponCount];
    int32_t weapon;
};

// The loadout and the grade as they were when the current level was entered.
struct LoadoutSnapshot {
    Loadout loadout;
    int32_t difficulty;
};

extern Loadout loadout;
extern int32_t difficulty;  // 0 "sehr leicht" .. 4 "sehr schwer"
extern LoadoutSnapshot loadoutSnapshot;

void resetLoadout();
// Whether every field lies where the rules can take it (any score is); saved games and
// recordings accept only such a loadout.
bool loadoutInRange(const Loadout& l);
// Adds to the score, stopping at the largest (or smallest) value a score can hold: a saved game
// may bring a score near the limit, and a wrapped one would show as a large loss.
void addToScore(int64_t points);
void takeSnapshot();
void restoreSnapshot();
