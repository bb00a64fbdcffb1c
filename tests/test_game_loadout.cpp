// The loadout: a new game's values per grade, and the snapshot a retry goes back to.
#include "fixtures/game_fixture.h"

namespace {

class LoadoutTest : public GameTest {};

TEST_F(LoadoutTest, NewGameValuesPerGrade) {
    // Starting lives fall by one per grade, 6 - grade, so grade 0 gets 6 and grade 4 gets 2.
    constexpr int32_t kLives[5] = {6, 5, 4, 3, 2};
    for (int32_t grade = 0; grade < 5; ++grade) {
        SCOPED_TRACE(grade);
        // Every field is dirtied with a value the reset must replace. Fields left over from the
        // previous grade would already hold the right numbers and hide one that resetLoadout
        // skips.
        loadout = {1, 2, 3, 4, 5, 6, {1, 1, 1, 1, 1, 1}, {5, 5, 5, 5, 5, 5}, 4};
        difficulty = grade;
        resetLoadout();
        EXPECT_EQ(difficulty, grade);
        EXPECT_EQ(loadout.level, 0);
        EXPECT_EQ(loadout.score, 0);
        EXPECT_EQ(loadout.energy, 9);
        EXPECT_EQ(loadout.lives, kLives[grade]);
        EXPECT_EQ(loadout.range, 64);
        EXPECT_EQ(loadout.rangeTarget, 64);
        for (int w = 0; w < kWeaponCount; ++w) {
            EXPECT_EQ(loadout.autofire[w], 0) << w;
            // Only weapon 0 is usable at the start, with a shot count of 2; the others begin at 0.
            EXPECT_EQ(loadout.shotCount[w], w == 0 ? 2 : 0) << w;
        }
        EXPECT_EQ(loadout.weapon, 0);
    }
}

// Distinct values per field, so a field copied into the wrong place shows.
void fillDistinct(int32_t base) {
    loadout.level = base + 1;
    loadout.score = base + 2;
    loadout.energy = base + 3;
    loadout.lives = base + 4;
    loadout.range = base + 5;
    loadout.rangeTarget = base + 6;
    // The two runs start 10 apart, so their values stay distinct only while kWeaponCount is at
    // most 10.
    for (int w = 0; w < kWeaponCount; ++w) {
        loadout.autofire[w] = base + 10 + w;
        loadout.shotCount[w] = base + 20 + w;
    }
    loadout.weapon = base + 30;
    // The grade lives outside the loadout and needs its own place in the snapshot. Here it gets a
    // value far beyond the real grades.
    difficulty = base + 40;
}

// Mirrors the offsets in fillDistinct, so the two must change together and be called with the same
// base.
void expectDistinct(int32_t base) {
    EXPECT_EQ(loadout.level, base + 1);
    EXPECT_EQ(loadout.score, base + 2);
    EXPECT_EQ(loadout.energy, base + 3);
    EXPECT_EQ(loadout.lives, base + 4);
    EXPECT_EQ(loadout.range, base + 5);
    EXPECT_EQ(loadout.rangeTarget, base + 6);
    for (int w = 0; w < kWeaponCount; ++w) {
        EXPECT_EQ(loadout.autofire[w], base + 10 + w) << w;
        EXPECT_EQ(loadout.shotCount[w], base + 20 + w) << w;
    }
    EXPECT_EQ(loadout.weapon, base + 30);
    EXPECT_EQ(difficulty, base + 40);
}

TEST_F(LoadoutTest, SnapshotHoldsEveryFieldAndTheGrade) {
    fillDistinct(100);
    takeSnapshot();
    const Loadout& s = loadoutSnapshot.loadout;
    EXPECT_EQ(s.level, 101);
    EXPECT_EQ(loadoutSnapshot.difficulty, 140);
    EXPECT_EQ(s.score, 102);
    EXPECT_EQ(s.energy, 103);
    EXPECT_EQ(s.lives, 104);
    EXPECT_EQ(s.range, 105);
    EXPECT_EQ(s.rangeTarget, 106);
    for (int w = 0; w < kWeaponCount; ++w) {
        EXPECT_EQ(s.autofire[w], 110 + w);
        EXPECT_EQ(s.shotCount[w], 120 + w);
    }
    EXPECT_EQ(s.weapon, 130);
}

TEST_F(LoadoutTest, RestoreAfterSnapshotGivesEverythingBack) {
    fillDistinct(100);
    takeSnapshot();
    restoreSnapshot();
    expectDistinct(100);

    fillDistinct(500);  // the level went on and changed everything
    // A second restore from the same snapshot must still work: restoring does not use it up, and a
    // level can be retried repeatedly.
    restoreSnapshot();
    expectDistinct(100);
}

TEST_F(LoadoutTest, RetryRestoresTheGrade) {
    difficulty = 1;
    resetLoadout();
    // No takeSnapshot call here: starting the level must take the snapshot itself, after
    // resetLoadout has filled in grade 1's values.
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    difficulty = 4;
    loadout.lives = 0;
    loadout.score = 999;
    restoreSnapshot();
    EXPECT_EQ(difficulty, 1);
    // Grade 1 starts with 5 lives. Grade 4's 2 lives would mean that the values had been worked
    // out anew from the changed grade.
    EXPECT_EQ(loadout.lives, 5);
    EXPECT_EQ(loadout.score, 0);
}

TEST_F(LoadoutTest, RestoreTakesTheSnapshotUnchecked) {
    // A snapshot read from a file is used as it is.
    loadoutSnapshot = {{250, -5, 0, 42, 1000, 7, {2, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0}, 6}, 9};
    // Grade 9 lies outside the 0 to 4 of a new game, and the score is negative; both must come
    // through without being clamped.
    restoreSnapshot();
    EXPECT_EQ(loadout.level, 250);
    EXPECT_EQ(difficulty, 9);
    EXPECT_EQ(loadout.score, -5);
    EXPECT_EQ(loadout.lives, 42);
    EXPECT_EQ(loadout.range, 1000);
    EXPECT_EQ(loadout.rangeTarget, 7);
    EXPECT_EQ(loadout.autofire[0], 2);
    EXPECT_EQ(loadout.shotCount[0], 9);
    EXPECT_EQ(loadout.weapon, 6);
}

}  // namespace
