// The control flags set by the keys, and the weapon keys.
#include "fixtures/game_fixture.h"

namespace {

// Presses and releases keys through gameKeyDown and gameKeyUp and checks what they change in the
// global state. Movement, fire and escape keys act on flags in keyState, and kFlagKeys pairs each
// of these keys with its flag. Weapon keys act on loadout.weapon and on play.loadoutDirty, the
// mark for a panel redraw. The weapon tests therefore set up the owned weapons, clear the mark,
// press a key and compare both values.
class ControlsTest : public GameTest {};

struct FlagKey {
    GameKey key;
    // A pointer to member, so one loop can read the flag of every key and tell the flags apart.
    int32_t KeyState::*flag;
};

constexpr FlagKey kFlagKeys[] = {
    {GameKey::Up, &KeyState::up},     {GameKey::Down, &KeyState::down},
    {GameKey::Left, &KeyState::left}, {GameKey::Right, &KeyState::right},
    {GameKey::Fire, &KeyState::fire}, {GameKey::Escape, &KeyState::escape},
};

TEST_F(ControlsTest, EachKeySetsOnlyItsFlagUntilReleased) {
    for (const FlagKey& k : kFlagKeys) {
        SCOPED_TRACE(static_cast<int>(k.key));
        keyState = {};
        gameKeyDown(k.key);
        // All six flags are read after the press, so a key that also sets another key's flag fails
        // here.
        for (const FlagKey& other : kFlagKeys)
            EXPECT_EQ(keyState.*other.flag, other.flag == k.flag ? 1 : 0);
        gameKeyDown(k.key);  // a second key-down (another key of the same direction)
        EXPECT_EQ(keyState.*k.flag, 1);
        // One release ends both presses: the flag is 0 or 1 and does not count the keys held.
        gameKeyUp(k.key);
        for (const FlagKey& other : kFlagKeys) EXPECT_EQ(keyState.*other.flag, 0);
    }
}

TEST_F(ControlsTest, EachNewFirePressClearsFireRepeat) {
    keyState.fireRepeat = 1;
    gameKeyUp(GameKey::Fire);
    EXPECT_EQ(keyState.fireRepeat, 1);  // a release alone does not re-arm the first shot
    gameKeyDown(GameKey::Fire);
    EXPECT_EQ(keyState.fire, 1);
    EXPECT_EQ(keyState.fireRepeat, 0);
}

TEST_F(ControlsTest, ResumeForgetsHeldKeys) {
    // All seven members start at 1, so a flag that clearHeldKeys leaves alone shows.
    keyState = {1, 1, 1, 1, 1, 1, 1};
    clearHeldKeys();
    EXPECT_EQ(keyState.up, 0);
    EXPECT_EQ(keyState.down, 0);
    EXPECT_EQ(keyState.left, 0);
    EXPECT_EQ(keyState.right, 0);
    EXPECT_EQ(keyState.fire, 0);
    EXPECT_EQ(keyState.escape, 0);
}

constexpr GameKey kWeaponKeys[kWeaponCount] = {GameKey::Weapon1, GameKey::Weapon2,
                                               GameKey::Weapon3, GameKey::Weapon4,
                                               GameKey::Weapon5, GameKey::Weapon6};

TEST_F(ControlsTest, AfterNewGameOnlyKeyOneSelectsAndOnlyWhenAnotherIsSelected) {
    difficulty = 4;
    resetLoadout();
    for (int k = 0; k < kWeaponCount; ++k) {
        SCOPED_TRACE(k);
        play.loadoutDirty = 0;
        gameKeyDown(kWeaponKeys[k]);
        EXPECT_EQ(loadout.weapon, 0);
        EXPECT_EQ(play.loadoutDirty, 0);  // weapon 0 is already selected; the rest not owned
    }
}

struct WeaponKeyCase {
    int32_t shotCount[kWeaponCount];
    int32_t selected;
    int32_t key;  // 0..5 for keys 1..6
    int32_t weaponAfter;
    int32_t dirty;
};

constexpr WeaponKeyCase kWeaponKeyCases[] = {
    {{2, 0, 0, 3, 0, 0}, 0, 3, 3, 1},  // owned: selected, panel redrawn
    {{2, 0, 0, 3, 0, 0}, 3, 0, 0, 1}, {{2, 0, 0, 3, 0, 0}, 0, 4, 0, 0},  // not owned
    {{2, 0, 0, 3, 0, 0}, 3, 3, 3, 0},                                    // already selected
    {{0, 1, 1, 1, 1, 5}, 5, 0, 5, 0},  // weapon 0 taken away by the cheat dialog
    {{0, 1, 1, 1, 1, 5}, 1, 5, 5, 1},
};

TEST_F(ControlsTest, WeaponKeySelectsOnlyAnOwnedOtherWeapon) {
    for (const WeaponKeyCase& c : kWeaponKeyCases) {
        SCOPED_TRACE("key " + std::to_string(c.key + 1) + " selected " +
                     std::to_string(c.selected));
        // A weapon counts as owned when its shotCount is not 0. With {2, 0, 0, 3, 0, 0} and weapon
        // 0 selected, key index 3 switches to weapon 3, while key index 4 finds a 0 and changes
        // nothing.
        for (int w = 0; w < kWeaponCount; ++w) loadout.shotCount[w] = c.shotCount[w];
        loadout.weapon = c.selected;
        play.loadoutDirty = 0;
        gameKeyDown(kWeaponKeys[c.key]);
        EXPECT_EQ(loadout.weapon, c.weaponAfter);
        EXPECT_EQ(play.loadoutDirty, c.dirty);
        gameKeyUp(kWeaponKeys[c.key]);  // a weapon key's release does nothing
        EXPECT_EQ(loadout.weapon, c.weaponAfter);
    }
}

}  // namespace
