// Bullet hits, debris, scoring and the colour quotas.
#include "fixtures/game_fixture.h"

namespace {

// The ball's body per weapon class and column, written out here independently of the game.
constexpr int8_t kLowest[3][36] = {
    {-14, -17, -19, -21, -22, -23, -24, -25, -25, -26, -26, -27, -27, -27, -28, -28, -28, -28,
     -28, -28, -28, -28, -27, -27, -27, -26, -26, -25, -25, -24, -23, -22, -21, -19, -17, -14},
    {-12, -15, -17, -19, -21, -22, -23, -24, -25, -26, -26, -27, -27, -27, -28, -28, -28, -28,
     -28, -28, -28, -28, -27, -27, -27, -26, -26, -25, -24, -23, -22, -21, -19, -17, -15, -12},
    {-10, -14, -16, -18, -20, -22, -23, -24, -25, -25, -26, -26, -27, -27, -27, -28, -28, -28,
     -28, -28, -28, -27, -27, -27, -26, -26, -25, -25, -24, -23, -22, -20, -18, -16, -14, -10}};
// Upper ends that pair with the table above, both ends inclusive. The row is the weapon number %
// 3, and an offset is the shot's y minus the object's draw y. Later rows reach larger offsets: at
// column 17 the range is -28 to 7 in row 0, -28 to 13 in row 1 and -28 to 19 in row 2.
constexpr int8_t kHighest[3][36] = {
    {-7, -4, -2, 0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7,  7,  7,
     7,  7,  7,  7, 6, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0, -2, -4, -7},
    {-3, 0,  2,  4,  6,  7,  8,  9,  10, 11, 11, 12, 12, 12, 13, 13, 13, 13,
     13, 13, 13, 13, 12, 12, 12, 11, 11, 10, 9,  8,  7,  6,  4,  2,  0,  -3},
    {1,  5,  7,  9,  11, 13, 14, 15, 16, 16, 17, 17, 18, 18, 18, 19, 19, 19,
     19, 19, 19, 18, 18, 18, 17, 17, 16, 16, 15, 14, 13, 11, 9,  7,  5,  1}};

class HitsTest : public GameTest {
protected:
    void SetUp() override {
        // An override replaces the base SetUp, so the base version runs only because it is called
        // here, ahead of startPlaying.
        GameTest::SetUp();
        startPlaying(0);
        quietField();
    }

    // Empties the slots together with shotsInFlight, so that the two agree when slot 0 is filled
    // again, which the sweeps do for every position.
    static void clearShots() {
        std::memset(shots, 0, sizeof shots);
        play.shotsInFlight = 0;
    }
};

// ---- The bullet test ---------------------------------------------------------------------

TEST_F(HitsTest, BulletHitsExactlyInsideTheBallsBody) {
    constexpr int32_t drawX = 100, drawY = 200;
    for (int32_t weapon = 0; weapon < 6; ++weapon) {
        const int32_t cls = weapon % 3;
        // Both loops run past the body on every side: the tables cover columns 0 to 35 and offsets
        // -28 to 19, so the empty margin is tested as well.
        for (int32_t column = -3; column <= 38; ++column) {
            for (int32_t offset = -35; offset <= 25; ++offset) {
                clearShots();
                ShotSlot& s = placeShot(0, weapon, 0, drawY + offset);
                // Weapons 3..5 fire side bullets: test the left one.
                const int k = weapon < 3 ? 1 : 0;
                s.bullets = 1 << k;
                // The tested column is bulletX + 2 - drawX, hence the 2 taken off here: column 17
                // needs a bullet at 100 + 17 - 2 = 115.
                s.bulletX[k] = drawX + column - 2;
                const bool inside = column >= 0 && column <= 35 && offset >= kLowest[cls][column] &&
                                    offset <= kHighest[cls][column];
                ASSERT_EQ(bulletTest(drawX, drawY), inside)
                    << "weapon " << weapon << " column " << column << " offset " << offset;
                // Bits 0 to 2 hold the bullets in flight, bits 4 to 6 those that have hit. A hit
                // moves the bit up by four, for the middle bullet from 0b10 to 0b100000, so the
                // same bullet cannot hit twice.
                ASSERT_EQ(s.bullets, inside ? 1 << (4 + k) : 1 << k);
            }
        }
    }
}

struct ColumnCase {
    int32_t weapon, column, firstHit, lastHit;  // firstHit > lastHit: never
};

// Columns -1 and 36 lie just outside the body and keep the never-hit pair 1, 0. Weapon 5 uses row
// 5 % 3 = 2, so column 35 gives -10 to 1.
constexpr ColumnCase kColumnCases[] = {
    {0, 17, -28, 7},  {0, 0, -14, -7},  {0, 35, -14, -7}, {0, 36, 1, 0},   {0, -1, 1, 0},
    {1, 17, -28, 13}, {2, 17, -28, 19}, {2, 0, -10, 1},   {5, 35, -10, 1},
};

TEST_F(HitsTest, ColumnsHitWithinTheirOffsets) {
    for (const ColumnCase& c : kColumnCases) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon) + " column " + std::to_string(c.column));
        int32_t first = 1, last = 0;
        for (int32_t offset = -40; offset <= 30; ++offset) {
            clearShots();
            ShotSlot& s = placeShot(0, c.weapon, 0, 200 + offset);
            s.bullets = 0b111;
            // All three bullets are alive at one x, so the result does not depend on which of them
            // the weapon fires.
            s.bulletX[0] = s.bulletX[1] = s.bulletX[2] = 100 + c.column - 2;
            if (bulletTest(100, 200)) {
                // first > last holds only until the first hit, since they start at 1 and 0. A hit
                // at -28 sets both to -28; later hits then move last alone.
                if (first > last) first = offset;
                last = offset;
            }
        }
        EXPECT_EQ(first, c.firstHit);
        EXPECT_EQ(last, c.lastHit);
    }
}

TEST_F(HitsTest, BulletAtTheTopOfTheFieldPassesObjectsStillEntering) {
    const int32_t H = fieldHeight();
    // The shot lies 0, 1 and 6 above the draw position, offsets that the middle columns of row 0
    // all cover (-28 to 7). So the last two miss only because a shot at H or higher hits nothing.
    for (int32_t y : {H - 1, H, H + 5}) {
        SCOPED_TRACE(y);
        clearShots();
        placeShot(0, 0, 116, y);
        EXPECT_EQ(bulletTest(100, H - 1), y < H);
    }
}

TEST_F(HitsTest, DoubleShotDestroysOneObjectOnce) {
    placeObject(0, Green, 100, 200);
    ShotSlot& s = placeShot(0, 3, 0, 200);
    s.bullets = 0b101;  // both bullets lie on the object
    // On an object at x 100 the bullets fall on columns 105 + 2 - 100 = 7 and 125 + 2 - 100 = 27.
    // Offset 0 lies within the body at both.
    s.bulletX[0] = 105;
    s.bulletX[2] = 125;
    moveObjects();
    EXPECT_EQ(objects[0].state, 2);
    EXPECT_EQ(s.bullets, 0b10100);  // left marked, right still alive
    EXPECT_EQ(activeLevel.colours[Green].destroyed, 1);
    // Green is colour 0 and scores (0 + 1) * (2 + 2) = 4 at grade 2. Counting both bullets would
    // give 8.
    EXPECT_EQ(loadout.score, 4);
}

TEST_F(HitsTest, OtherBulletOfADoubleShotFliesOnToTheNextObject) {
    placeObject(0, Green, 100, 200);
    placeObject(1, Yellow, 118, 200);  // under the right bullet only
    ShotSlot& s = placeShot(0, 3, 0, 200);
    s.bullets = 0b101;
    s.bulletX[0] = 105;
    s.bulletX[2] = 125;
    moveObjects();
    EXPECT_EQ(objects[0].state, 2);
    EXPECT_EQ(objects[1].state, 2);
    EXPECT_EQ(s.bullets, 0b1010000);
    EXPECT_EQ(loadout.score, 4 + 8);

    moveShots();  // nothing left alive: the shot goes in the next step
    EXPECT_EQ(s.bullets, 0);
    EXPECT_EQ(play.shotsInFlight, 0);
}

TEST_F(HitsTest, DebrisCannotBeHit) {
    // State 1 is a live object; 2 and up are the explosion that follows. The step takes the debris
    // from 3 to 4 and leaves the bullet in flight.
    placeObject(0, Green, 100, 200).state = 3;
    ShotSlot& s = placeShot(0, 0, 116, 200);
    moveObjects();
    EXPECT_EQ(objects[0].state, 4);
    EXPECT_EQ(s.bullets, 0b010);
    EXPECT_EQ(activeLevel.colours[Green].destroyed, 0);
}

TEST_F(HitsTest, LowerSlotTakesABulletThatOverlapsTwoObjects) {
    // Slot 4 is filled before slot 1, so the result shows that the slot number decides and not the
    // order of placing.
    placeObject(4, Green, 100, 200);
    placeObject(1, Yellow, 100, 200);
    placeShot(2, 0, 116, 200);
    moveObjects();
    EXPECT_EQ(objects[1].state, 2);
    EXPECT_EQ(objects[4].state, 1);
}

TEST_F(HitsTest, ObjectTakesABulletBeforeAPowerUp) {
    placePowerUp(0, ExtraLife, 100, 200);
    placeObject(20, Green, 100, 200);
    placeShot(0, 0, 116, 200);
    // Objects move first and use up the bullet, so movePowerUps finds none in flight. Slot 20
    // against slot 0 shows that slot numbers do not matter between the two arrays.
    moveObjects();
    movePowerUps();
    EXPECT_EQ(objects[20].state, 2);
    EXPECT_EQ(powerUps[0].state, 1);
}

// ---- Scoring -----------------------------------------------------------------------------

TEST_F(HitsTest, DestroyedObjectScoresByColourAndGrade) {
    for (int32_t grade = 0; grade < 5; ++grade) {
        for (int32_t colour = 0; colour < kColourCount; ++colour) {
            SCOPED_TRACE("grade " + std::to_string(grade) + " colour " + std::to_string(colour));
            difficulty = grade;
            loadout.score = 1000;
            play.dirtyColours = 0;
            play.pendingEffect = SfxNone;
            // -2 means unlimited. With a real limit, the five calls per colour could lose the
            // level and replace the hit sound with SfxShipDestroyed.
            activeLevel.colours[colour].maxDestroy = -2;
            ObjectSlot& o = placeObject(0, colour, 100, 200);
            objectDestroyed(o);
            EXPECT_EQ(o.state, 2);
            EXPECT_EQ(loadout.score, 1000 + (colour + 1) * (grade + 2));
            char text[16];
            std::snprintf(text, sizeof text, "%06d", 1000 + (colour + 1) * (grade + 2));
            EXPECT_STREQ(play.scoreText, text);
            EXPECT_EQ(play.dirtyColours, 1 << colour);
            EXPECT_EQ(play.pendingEffect, SfxObjectHit);
        }
    }
    // The worked values: green 2 at the easiest grade, cyan 42 at the hardest.
    difficulty = 0;
    loadout.score = 0;
    objectDestroyed(placeObject(1, Green, 0, 200));
    EXPECT_EQ(loadout.score, 2);
    difficulty = 4;
    loadout.score = 0;
    objectDestroyed(placeObject(2, Cyan, 0, 200));
    EXPECT_EQ(loadout.score, 42);
}

// A saved game may bring a score near the largest value; a hit then stops there instead of
// wrapping round to a large loss.
TEST_F(HitsTest, ScoreNearTheLimitStopsAtTheLargestValue) {
    difficulty = 4;
    activeLevel.colours[Cyan].maxDestroy = -2;
    for (int32_t start : {INT32_MAX - 42, INT32_MAX - 41, INT32_MAX - 3, INT32_MAX}) {
        SCOPED_TRACE(start);
        loadout.score = start;
        objectDestroyed(placeObject(0, Cyan, 0, 200));  // 42 points
        const int64_t expected = std::min<int64_t>(int64_t{start} + 42, INT32_MAX);
        EXPECT_EQ(loadout.score, expected);
        EXPECT_STREQ(play.scoreText, std::to_string(expected).c_str());
    }
}

// ---- Quotas ------------------------------------------------------------------------------

TEST_F(HitsTest, DestroyLimitOfOneAllowsOneAndTheSecondLosesTheLevel) {
    ColourQuota& q = activeLevel.colours[Green];
    q.toDestroy = 5;
    // The limit counts down. At 0 it is used up but not broken and still shows as 0; the next
    // object takes it to -1, which loses the level and shows as an empty text. A broken -1 differs
    // from -2, which is unlimited.
    q.maxDestroy = 1;
    renewCountText(q, CountMaxDestroy);

    objectDestroyed(placeObject(0, Green, 0, 200));
    EXPECT_EQ(q.maxDestroy, 0);
    EXPECT_STREQ(q.countTexts[CountMaxDestroy], "0");
    EXPECT_EQ(play.levelLost, 0);
    EXPECT_EQ(play.pendingEffect, SfxObjectHit);
    EXPECT_EQ(ship.dying, 0);

    objectDestroyed(placeObject(1, Green, 40, 200));
    EXPECT_EQ(q.maxDestroy, -1);
    EXPECT_STREQ(q.countTexts[CountMaxDestroy], "");
    EXPECT_EQ(play.levelLost, 1);
    EXPECT_EQ(play.lossReason.kind, LossKind::TooManyDestroyed);
    EXPECT_EQ(play.lossReason.colour, Green);
    EXPECT_EQ(ship.dying, 1);
    EXPECT_EQ(ship.wreckFrame, 0);
    EXPECT_EQ(play.pendingEffect, SfxShipDestroyed);
    EXPECT_EQ(q.destroyed, 2);
    EXPECT_EQ(q.toDestroy, 3);
    EXPECT_STREQ(q.countTexts[CountDestroyed], "2");
}

TEST_F(HitsTest, NoneAllowedBreaksAtTheFirst) {
    ColourQuota& q = activeLevel.colours[Violet];
    q.maxDestroy = 0;
    objectDestroyed(placeObject(0, Violet, 0, 200));
    EXPECT_EQ(play.levelLost, 1);
    EXPECT_EQ(play.lossReason.kind, LossKind::TooManyDestroyed);
    EXPECT_EQ(play.lossReason.colour, Violet);
    EXPECT_EQ(q.maxDestroy, -1);
}

TEST_F(HitsTest, BrokenQuotaDoesNotRestartTheWreckOfADyingShip) {
    activeLevel.colours[Green].maxDestroy = 0;
    ship.dying = 1;
    // With dying already 1 the loss is recorded but the ship is left alone. Starting the wreck
    // again would set wreckFrame to 0 and play SfxShipDestroyed, as happens when dying is 0.
    ship.wreckFrame = -1;  // a replacement is rising
    ship.y = 20;
    objectDestroyed(placeObject(0, Green, 0, 200));
    EXPECT_EQ(play.levelLost, 1);
    EXPECT_EQ(ship.wreckFrame, -1);
    EXPECT_EQ(ship.y, 20);
    EXPECT_EQ(play.pendingEffect, SfxObjectHit);
}

TEST_F(HitsTest, RequiredCountStopsAtZeroWithAnEmptyText) {
    ColourQuota& q = activeLevel.colours[Green];
    q.toDestroy = 1;
    renewCountText(q, CountToDestroy);
    EXPECT_STREQ(q.countTexts[CountToDestroy], "1");
    const char* destroyed[3] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        objectDestroyed(placeObject(i, Green, 40 * i, 200));
        // Unlike a limit, whose 0 is shown, a required count that reaches 0 has an empty text, and
        // it stays at 0 when more are destroyed.
        EXPECT_EQ(q.toDestroy, 0);
        EXPECT_STREQ(q.countTexts[CountToDestroy], "");
        EXPECT_STREQ(q.countTexts[CountDestroyed], destroyed[i]);
    }
    EXPECT_EQ(play.levelLost, 0);
}

struct MissCase {
    const char* name;
    int32_t maxMiss;
    int32_t maxMissAfter;
    const char* text;
    int32_t dirty, lost;
};

// A miss takes 1 off a limit of 0 or more and sets the colour's bit in dirtyColours. The value -2
// stays as it is, so its text does not change and no bit is set.
constexpr MissCase kMissCases[] = {
    {"none allowed", 0, -1, "", 1 << Yellow, 1},
    {"some left", 2, 1, "1", 1 << Yellow, 0},
    {"last allowed", 1, 0, "0", 1 << Yellow, 0},
    {"unlimited", -2, -2, "", 0, 0},
};

TEST_F(HitsTest, MissCountsAgainstTheMissLimitOnly) {
    for (const MissCase& c : kMissCases) {
        SCOPED_TRACE(c.name);
        // A lost case leaves levelLost and dying at 1, so each case needs a fresh start.
        startPlaying(0);
        ColourQuota& q = activeLevel.colours[Yellow];
        q.maxMiss = c.maxMiss;
        q.toDestroy = 4;
        renewCountText(q, CountMaxMiss);
        loadout.score = 77;
        play.dirtyColours = 0;
        play.pendingEffect = SfxNone;
        ObjectSlot& o = placeObject(5, Yellow, 100, 200);
        objectMissed(o);
        EXPECT_EQ(q.maxMiss, c.maxMissAfter);
        EXPECT_STREQ(q.countTexts[CountMaxMiss], c.text);
        EXPECT_EQ(play.dirtyColours, c.dirty);
        EXPECT_EQ(play.levelLost, c.lost);
        EXPECT_EQ(ship.dying, c.lost);
        EXPECT_EQ(play.pendingEffect, c.lost ? SfxShipDestroyed : SfxNone);
        if (c.lost) {
            EXPECT_EQ(play.lossReason.kind, LossKind::TooManyMissed);
            EXPECT_EQ(play.lossReason.colour, Yellow);
        }
        EXPECT_EQ(q.toDestroy, 4);
        EXPECT_EQ(q.destroyed, 0);
        EXPECT_EQ(loadout.score, 77);
    }
}

TEST_F(HitsTest, LostLevelExplodesEveryLiveObjectWithoutCounting) {
    for (int i = 0; i < 5; ++i) placeObject(i, i, 50 * i, 200);
    objects[2].state = 9;
    placePowerUp(0, Bomb, 100, 250);
    placePowerUp(1, Bomb, 150, 250).state = 25;
    // The loss is set by hand, without a broken quota, so a change in score or destroyed could
    // only come from the step itself.
    play.levelLost = 1;
    ship.dying = 1;
    ship.wreckFrame = 0;
    loadout.score = 10;
    gameStep();
    for (int i = 0; i < 5; ++i) EXPECT_GE(objects[i].state, 2) << i;
    // Already exploding at 9, so it advances by one state; exploding it anew would put it back to
    // 2.
    EXPECT_EQ(objects[2].state, 10);
    EXPECT_EQ(powerUps[0].state, 13);
    EXPECT_EQ(powerUps[1].state, 37);
    EXPECT_EQ(loadout.score, 10);
    for (const ColourQuota& q : activeLevel.colours) EXPECT_EQ(q.destroyed, 0);
}

}  // namespace
