// Power-ups: their flight, bursting, new arrivals, collection and the twelve kinds.
#include <set>

#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"
#include "game/object_types.h"
#include "game/path_motion.h"

namespace {

// Checks power-ups through their whole life: arrival when due, drifting down, being shot or
// collected, and their effect on loadout, ship and level. Slots in powerUps carry a state, where 0
// is free, 1 is floating and 13 upwards is a burst, and play.powerUpCount has to agree with them.
// Smaller tests call applyPowerUp, collectPowerUps, movePowerUps or startPowerUpIfDue alone and
// put the touch flags or timers in place by hand. The last tests run a complete gameStep with the
// test sheet loaded, so that real touches set those flags.
class PowerUpsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startPlaying(0);
        quietField();
    }

    // Slots and counter are separate, so clearing just one of them would leave them contradicting
    // each other.
    static void clearPowerUps() {
        std::memset(powerUps, 0, sizeof powerUps);
        play.powerUpCount = 0;
    }
};

// ---- Weapon kinds ------------------------------------------------------------------------

struct WeaponKindCase {
    const char* name;
    int32_t kind;
    // One entry per weapon; 0 shots means the ship does not have that weapon.
    int32_t shots[kWeaponCount];
    int32_t autofire[kWeaponCount];
    int32_t selected;
    int32_t shotsAfter[kWeaponCount];
    int32_t autofireAfter[kWeaponCount];
    int32_t selectedAfter;
    // The expected loadoutDirty, the request to redraw the weapon panel.
    int32_t dirty;
};

// Weapons 0 to 2 form the single family and 3 to 5 the double one, and the selected weapon decides
// which family WeaponUp and WeaponDown act on. A new weapon comes one place above the family's
// highest, with 2 shots and autofire off. In a family of 3 shots, 0 and 4 the highest is already
// there, so WeaponUp just selects weapon 5 and leaves the gap. The two gun kinds reduce their
// family to its first weapon.
constexpr WeaponKindCase kWeaponKindCases[] = {
    // clang-format off
    // shots, autofire, selected before; shots, autofire, selected after; panel redrawn
    {"WeaponUp with the family complete", WeaponUp,
     {2, 2, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0,  {2, 2, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, 1},
    {"WeaponUp adds the next", WeaponUp,
     {2, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 0,  {2, 2, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 1, 1},
    {"WeaponUp adds above the family's top", WeaponUp,
     {2, 3, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, 0,  {2, 3, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, 1},
    {"WeaponUp in the double family", WeaponUp,
     {2, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 0}, 3,  {2, 0, 0, 3, 2, 0}, {0, 0, 0, 0, 0, 0}, 4, 1},
    {"WeaponUp selects the family's best", WeaponUp,
     {2, 0, 0, 3, 0, 4}, {0, 0, 0, 0, 0, 0}, 3,  {2, 0, 0, 3, 0, 4}, {0, 0, 0, 0, 0, 0}, 5, 1},
    {"WeaponDown takes the top and keeps the selection", WeaponDown,
     {2, 2, 2, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, 0,  {2, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 1},
    {"WeaponDown with only weapon 0", WeaponDown,
     {2, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 0,  {2, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 0, 1},
    {"WeaponDown takes the selected top", WeaponDown,
     {2, 2, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, 1,  {2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 1},
    {"WeaponDown in the double family", WeaponDown,
     {0, 0, 0, 2, 2, 2}, {0, 0, 0, 0, 0, 1}, 4,  {0, 0, 0, 2, 2, 0}, {0, 0, 0, 0, 0, 0}, 4, 1},
    {"WeaponDown never takes the family's first", WeaponDown,
     {2, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 0}, 3,  {2, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 0}, 3, 1},
    {"WeaponDown moves to the next lower number", WeaponDown,
     {2, 0, 3, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2,  {2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 1, 1},
    {"SingleGun leaves the double family alone", SingleGun,
     {3, 4, 5, 2, 3, 0}, {1, 1, 1, 1, 0, 0}, 4,  {2, 0, 0, 2, 3, 0}, {0, 0, 0, 1, 0, 0}, 0, 1},
    {"DoubleGun leaves the single family alone", DoubleGun,
     {2, 3, 0, 0, 4, 5}, {0, 1, 0, 0, 1, 1}, 1,  {2, 3, 0, 2, 0, 0}, {0, 1, 0, 0, 0, 0}, 3, 1},
    {"ShotsUp", ShotsUp,
     {2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0,  {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 1},
    {"ShotsUp at 5", ShotsUp,
     {2, 0, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2,  {2, 0, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, 0},
    {"ShotsDown", ShotsDown,
     {2, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 0}, 3,  {2, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 0, 0}, 3, 1},
    {"ShotsDown at 1", ShotsDown,
     {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0,  {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 0},
    {"AutofireToggle on", AutofireToggle,
     {2, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 0, 0}, 3,  {2, 0, 0, 2, 0, 0}, {0, 0, 0, 1, 0, 0}, 3, 1},
    {"AutofireToggle off", AutofireToggle,
     {2, 0, 0, 2, 0, 0}, {1, 0, 0, 1, 0, 0}, 0,  {2, 0, 0, 2, 0, 0}, {0, 0, 0, 1, 0, 0}, 0, 1},
    // clang-format on
};

// Each row writes both arrays and the selection completely, so no row depends on the one before
// it.
TEST_F(PowerUpsTest, WeaponKindsChangeTheLoadout) {
    for (const WeaponKindCase& c : kWeaponKindCases) {
        SCOPED_TRACE(c.name);
        for (int w = 0; w < kWeaponCount; ++w) {
            loadout.shotCount[w] = c.shots[w];
            loadout.autofire[w] = c.autofire[w];
        }
        loadout.weapon = c.selected;
        // ShotsUp at 5 and ShotsDown at 1 change nothing and must leave this at 0. The WeaponUp
        // and WeaponDown rows ask for a redraw even where the loadout stays the same.
        play.loadoutDirty = 0;
        applyPowerUp(c.kind);
        for (int w = 0; w < kWeaponCount; ++w) {
            EXPECT_EQ(loadout.shotCount[w], c.shotsAfter[w]) << "weapon " << w;
            EXPECT_EQ(loadout.autofire[w], c.autofireAfter[w]) << "weapon " << w;
        }
        EXPECT_EQ(loadout.weapon, c.selectedAfter);
        EXPECT_EQ(play.loadoutDirty, c.dirty);
    }
}

// Values before the power-up is applied, then the same five afterwards.
struct ValueKindCase {
    const char* name;
    int32_t kind;
    int32_t energy, lives, rangeTarget, protection, collect;
    int32_t energyAfter, livesAfter, rangeTargetAfter, protectionAfter, collectAfter;
};

// Energy grows by 3 up to 9, so 7 becomes 9 and not 10. Range grows by 32 up to 288, so 272
// becomes 288 and not 304. The shield sets the protection to 400 instead of adding to the 53 that
// are left.
constexpr ValueKindCase kValueKindCases[] = {
    {"EnergyBoost", EnergyBoost, 5, 3, 64, 0, 0, 8, 3, 64, 0, 0},
    {"EnergyBoost near full", EnergyBoost, 7, 3, 64, 0, 0, 9, 3, 64, 0, 0},
    {"EnergyBoost full", EnergyBoost, 9, 3, 64, 0, 0, 9, 3, 64, 0, 0},
    {"ExtraLife", ExtraLife, 5, 3, 64, 0, 0, 5, 4, 64, 0, 0},
    {"ExtraLife at 9", ExtraLife, 5, 9, 64, 0, 0, 5, 9, 64, 0, 0},
    {"RangeUp", RangeUp, 5, 3, 64, 0, 0, 5, 3, 96, 0, 0},
    {"RangeUp near the top", RangeUp, 5, 3, 272, 0, 0, 5, 3, 288, 0, 0},
    {"RangeUp at the top", RangeUp, 5, 3, 288, 0, 0, 5, 3, 288, 0, 0},
    {"Shield", Shield, 5, 3, 64, 53, 0, 5, 3, 64, 400, 1},
};

TEST_F(PowerUpsTest, ValueKindsStayWithinTheirLimits) {
    for (const ValueKindCase& c : kValueKindCases) {
        SCOPED_TRACE(c.name);
        loadout.energy = c.energy;
        loadout.lives = c.lives;
        loadout.rangeTarget = c.rangeTarget;
        // Held apart from the target, because the power-up moves the target alone.
        loadout.range = 64;
        ship.protection = c.protection;
        ship.collectWhileProtected = c.collect;
        // A placeholder that no count produces. It shows that ExtraLife writes the text anew even
        // at 9, where the number itself does not change.
        std::strcpy(play.livesText, "?");
        applyPowerUp(c.kind);
        EXPECT_EQ(loadout.energy, c.energyAfter);
        EXPECT_EQ(loadout.lives, c.livesAfter);
        EXPECT_EQ(loadout.rangeTarget, c.rangeTargetAfter);
        EXPECT_EQ(loadout.range, 64);  // it grows toward the target step by step
        EXPECT_EQ(ship.protection, c.protectionAfter);
        EXPECT_EQ(ship.collectWhileProtected, c.collectAfter);
        if (c.kind == ExtraLife) {
            EXPECT_STREQ(play.livesText, std::to_string(c.livesAfter).c_str());
        }
    }
}

// A bomb must not lose the level for the player, so it passes over colours with a limit, even one
// that still has room for 10. Destroyed objects count like hits: they score, raise the destroyed
// count and lower the minimum.
TEST_F(PowerUpsTest, BombDestroysOnlyColoursWithoutADestroyLimit) {
    difficulty = 3;
    loadout.score = 100;
    ColourQuota& green = activeLevel.colours[Green];    // unlimited
    ColourQuota& yellow = activeLevel.colours[Yellow];  // limited to 10
    ColourQuota& violet = activeLevel.colours[Violet];  // none allowed
    // One less than the number of green objects below, so that the count has to stop at 0 and not
    // go on to -1.
    green.toDestroy = 2;
    yellow.maxDestroy = 10;
    violet.maxDestroy = 0;
    for (int slot : {0, 4, 7}) placeObject(slot, Green, 10 * slot, 200);
    for (int slot : {1, 2}) placeObject(slot, Yellow, 10 * slot, 200);
    placeObject(3, Violet, 30, 200);
    placeObject(5, Green, 50, 200).state = 6;  // debris is not destroyed again
    play.dirtyColours = 0;
    play.pendingEffect = SfxNone;

    applyPowerUp(Bomb);
    // The green objects do not lie in neighbouring slots, so the bomb has to go through the whole
    // array.
    for (int slot : {0, 4, 7}) EXPECT_EQ(objects[slot].state, 2) << slot;
    for (int slot : {1, 2, 3}) EXPECT_EQ(objects[slot].state, 1) << slot;
    EXPECT_EQ(objects[5].state, 6);
    // Three objects at 1 point each, times 4 for difficulty 3, make 12 points. The score goes from
    // 100 to 112.
    EXPECT_EQ(loadout.score, 100 + 3 * (0 + 1) * (3 + 1));
    EXPECT_STREQ(play.scoreText, "000112");
    EXPECT_EQ(green.destroyed, 3);
    EXPECT_STREQ(green.countTexts[CountDestroyed], "3");
    EXPECT_EQ(green.toDestroy, 0);
    // A minimum that has been reached is shown as an empty text, not as a 0.
    EXPECT_STREQ(green.countTexts[CountToDestroy], "");
    // -2 stands for no limit and must not be counted down like a real one.
    EXPECT_EQ(green.maxDestroy, -2);
    EXPECT_EQ(yellow.maxDestroy, 10);
    EXPECT_EQ(yellow.destroyed, 0);
    EXPECT_EQ(violet.maxDestroy, 0);
    EXPECT_EQ(play.levelLost, 0);
    // One bit per colour. Yellow and violet were passed over, so their rows need no redraw.
    EXPECT_EQ(play.dirtyColours, 1 << Green);
    EXPECT_EQ(play.pendingEffect, SfxNone);  // the bomb asks for no sound of its own
}

// Violet brings 5 points and yellow 2, each multiplied by the difficulty plus one. At difficulty 2
// that makes 7 * 3 = 21.
TEST_F(PowerUpsTest, BombScoresByColourAndGrade) {
    for (int32_t grade = 0; grade < 5; ++grade) {
        SCOPED_TRACE(grade);
        // The objects bombed in the round before still hold their slots as debris, so the field is
        // emptied first.
        std::memset(objects, 0, sizeof objects);
        play.objectCount = 0;
        difficulty = grade;
        loadout.score = 0;
        placeObject(0, Violet, 0, 200);
        placeObject(1, Yellow, 40, 200);
        applyPowerUp(Bomb);
        EXPECT_EQ(loadout.score, (5 + 2) * (grade + 1));
    }
}

TEST_F(PowerUpsTest, BombScoreStopsAtTheLargestValue) {
    difficulty = 4;
    loadout.score = INT32_MAX - 3;
    activeLevel.colours[Cyan].maxDestroy = -2;
    for (int32_t i = 0; i < 3; ++i) placeObject(i, Cyan, 40 * i, 200);  // 35 points each
    applyPowerUp(Bomb);
    EXPECT_EQ(loadout.score, INT32_MAX);
    EXPECT_STREQ(play.scoreText, "2147483647");
}

// ---- Collection --------------------------------------------------------------------------

struct CollectCase {
    const char* name;
    // Protection by itself does not prevent collecting; it does so when collectWhileProtected is 0
    // at the same time.
    int32_t protection, collectWhileProtected, touched, state;
    bool collected;
};

// A hit and a replacement give the same protection of 53, and the flag alone tells them apart. In
// the last row the power-up is already bursting, so a touch no longer counts.
constexpr CollectCase kCollectCases[] = {
    {"unprotected", 0, 0, 1, 1, true},
    {"after a hit", 53, 1, 1, 1, true},
    {"replacement ship", 53, 0, 1, 1, false},
    {"shield", 400, 1, 1, 1, true},
    {"replacement protection run out", 0, 0, 1, 1, true},
    {"not touched", 0, 0, 0, 1, false},
    {"bursting", 0, 0, 1, 13, false},
};

// The touch flags are written by hand, so this checks the decision in collectPowerUps and not the
// detection of touches.
TEST_F(PowerUpsTest, TouchedPowerUpIsCollectedUnlessTheReplacementIsProtected) {
    for (const CollectCase& c : kCollectCases) {
        SCOPED_TRACE(c.name);
        clearPowerUps();
        loadout.energy = 5;
        ship.protection = c.protection;
        ship.collectWhileProtected = c.collectWhileProtected;
        placePowerUp(2, EnergyBoost, 100, 100).state = c.state;
        play.powerUpTouched[0] = play.powerUpTouched[1] = 0;
        play.powerUpTouched[2] = c.touched;
        play.pendingEffect = SfxNone;
        collectPowerUps();
        // EnergyBoost adds 3, so 5 becomes 8 if it was collected.
        EXPECT_EQ(loadout.energy, c.collected ? 8 : 5);
        EXPECT_EQ(powerUps[2].state, c.collected ? 0 : c.state);
        EXPECT_EQ(play.powerUpCount, c.collected ? 0 : 1);
        EXPECT_EQ(play.pendingEffect, c.collected ? SfxPowerUpTaken : SfxNone);
    }
}

// The order matters because ShotsUp acts on the weapon selected at that moment. WeaponUp brings
// weapon 1 with 2 shots, and the next two raise it to 4. Taken in the opposite order, they would
// have raised weapon 0.
TEST_F(PowerUpsTest, SeveralTouchedPowerUpsAreCollectedInSlotOrder) {
    loadout.shotCount[0] = 2;
    placePowerUp(0, WeaponUp, 100, 100);
    placePowerUp(1, ShotsUp, 100, 100);
    placePowerUp(2, ShotsUp, 100, 100);
    play.powerUpTouched[0] = play.powerUpTouched[1] = play.powerUpTouched[2] = 1;
    collectPowerUps();
    // WeaponUp first: the shots go to the new weapon 1.
    EXPECT_EQ(loadout.weapon, 1);
    EXPECT_EQ(loadout.shotCount[0], 2);
    EXPECT_EQ(loadout.shotCount[1], 4);
    EXPECT_EQ(play.powerUpCount, 0);
}

// ---- Motion and bursting -----------------------------------------------------------------

TEST_F(PowerUpsTest, FloatingPowerUpMovesLikeAnObject) {
    // Every counter is placed at its last value, so one step makes each of them wrap around, and x
    // is close enough to the edge to bounce.
    PowerUpSlot& p = placePowerUp(0, ExtraLife, 125, 200);
    p.type = 0;  // keyTime 2
    p.key = 7;
    p.tick = 1;
    p.spin = 9;
    p.xMin = 16;
    p.xMax = 128;
    p.xSpeed = 5;
    p.fallSpeed = 3;
    // Read back from the slot, because the y stored there need not be the one passed to
    // placePowerUp.
    const int32_t y = p.y;
    movePowerUps();
    // The tick reaches the key time of 2, returns to 0 and moves the key on; key 7 was the last of
    // this path, so it starts again at 0.
    EXPECT_EQ(p.key, 0);
    EXPECT_EQ(p.tick, 0);
    EXPECT_EQ(p.spin, 0);  // ten frames
    // 125 + 5 = 130 lies 2 beyond xMax. The excess is reflected to 128 - 2 = 126 and the speed
    // changes sign.
    EXPECT_EQ(p.x, 126);
    EXPECT_EQ(p.xSpeed, -5);
    // Heights count upwards, so falling lowers y.
    EXPECT_EQ(p.y, y - 3);
    // The drawn position has to be worked out after the move. Calculating it again from the moved
    // slot must give the same result.
    PowerUpSlot copy = p;
    pathPosition(copy);
    EXPECT_EQ(p.drawX, copy.drawX);
    EXPECT_EQ(p.drawY, copy.drawY);
}

TEST_F(PowerUpsTest, PowerUpLeavingTheFieldIsFreedWithoutEffect) {
    loadout.lives = 3;
    // With no miss allowed for any colour, a power-up counted as a missed object would lose the
    // level at once.
    for (ColourQuota& q : activeLevel.colours) q.maxMiss = 0;
    PowerUpSlot& p = placePowerUp(1, ExtraLife, 100, -32);  // base point at -16
    // One step takes the base point from -16 to -17, which is far enough below the field for the
    // slot to be freed.
    p.fallSpeed = 1;
    movePowerUps();
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(play.powerUpCount, 0);
    EXPECT_EQ(loadout.lives, 3);
    EXPECT_EQ(play.levelLost, 0);  // power-ups are never counted as missed
}

// Shooting a power-up destroys it without giving its effect. The burst starts at 13, goes up by 12
// a step to 313 after 25 steps, and the 26th step frees the slot.
TEST_F(PowerUpsTest, ShotPowerUpBurstsWithoutEffectForTwentySixSteps) {
    loadout.lives = 3;
    PowerUpSlot& p = placePowerUp(0, ExtraLife, 100, 200);
    p.fallSpeed = 2;
    ShotSlot& s = placeShot(0, 0, 116, 198);
    play.pendingEffect = SfxNone;
    movePowerUps();
    EXPECT_EQ(p.state, 13);
    // The bullet that hit is marked as used. An untouched shot of this kind still reads 0b010, as
    // the second shot shows below.
    EXPECT_EQ(s.bullets, 0b100000);
    EXPECT_EQ(play.pendingEffect, SfxPowerUpShot);
    // Kept to prove that the burst stays in place, although the slot still has a fall speed of 2.
    const PowerUpSlot atBurst = p;

    // It stands still while its pieces fly apart, and no bullet hits it.
    placeShot(1, 0, 116, 198);
    for (int i = 1; i <= 25; ++i) {
        movePowerUps();
        ASSERT_EQ(p.state, 13 + 12 * i);
        EXPECT_EQ(p.x, atBurst.x);
        EXPECT_EQ(p.y, atBurst.y);
        EXPECT_EQ(p.drawX, atBurst.drawX);
        EXPECT_EQ(p.drawY, atBurst.drawY);
    }
    // The second shot lay on the burst for 25 steps and was not used up.
    EXPECT_EQ(shots[1].bullets, 0b010);
    movePowerUps();
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(play.powerUpCount, 0);
    // Even with the touch flag set, a slot that is already free gives nothing.
    play.powerUpTouched[0] = 1;
    collectPowerUps();
    EXPECT_EQ(loadout.lives, 3);
}

// ---- New power-ups -----------------------------------------------------------------------

class NewPowerUpTest : public PowerUpsTest {
protected:
    // Narrows the level's random ranges so that most results can be given exactly, and makes a
    // power-up due at the current frame.
    void SetUp() override {
        PowerUpsTest::SetUp();
        ActiveLevel& a = activeLevel;
        for (int32_t& t : a.powerUpTypes) t = 2;  // four keys, mirrored both ways
        // The shares are running totals out of 1000. With 0 before RangeUp and 1000 from there on,
        // every draw ends at RangeUp.
        for (int k = 0; k < kPowerUpKindCount; ++k) a.powerUpShare[k] = k < RangeUp ? 0 : 1000;
        a.puScaleMin = a.puScaleMax = 2;
        a.puFallMin = 1;
        a.puFallMax = 2;
        a.puDriftMin = a.puDriftMax = 3;
        play.frame = 500;
        play.nextPowerUp = 500;
    }
};

// Start values are random within the level's ranges, so one sample proves little. Forty rounds
// check the limits each time and collect the signs that came up.
TEST_F(NewPowerUpTest, PowerUpStartsAboveTheFieldWhenDue) {
    const int32_t H = fieldHeight();
    std::set<int32_t> xSigns, scaleSigns;
    for (int round = 0; round < 40; ++round) {
        std::memset(powerUps, 0x5A, sizeof powerUps);  // leftovers of earlier power-ups
        // Frees the slots without removing the filling in the other fields, so a field that
        // startPowerUpIfDue forgets to set keeps a conspicuous value.
        for (PowerUpSlot& p : powerUps) p.state = 0;
        play.powerUpCount = 0;
        // The start in the round before moved this on, so it must be made due again.
        play.nextPowerUp = 500;
        startPowerUpIfDue();
        const PowerUpSlot& p = powerUps[0];
        ASSERT_EQ(p.state, 1);
        EXPECT_EQ(play.powerUpCount, 1);
        EXPECT_EQ(p.type, 2);
        EXPECT_EQ(p.kind, RangeUp);
        EXPECT_GE(p.key, 0);
        // Path type 2 has four keys, so a power-up may start at any of 0 to 3.
        EXPECT_LT(p.key, 4);
        EXPECT_EQ(p.tick, 0);
        EXPECT_GE(p.spin, 0);
        EXPECT_LT(p.spin, 10);
        // The size is fixed at 2 and only the sign varies, since this path may be mirrored in both
        // directions.
        EXPECT_EQ(std::abs(p.xScale), 2);
        EXPECT_EQ(std::abs(p.yScale), 2);
        EXPECT_EQ(p.timeScale, 2);
        EXPECT_EQ(p.xMin, 32);
        EXPECT_EQ(p.xMax, 256);
        EXPECT_GE(p.x, 32);
        EXPECT_LE(p.x, 256);
        EXPECT_EQ(p.y, 32 + H + 38);
        EXPECT_GE(p.fallSpeed, 1);
        EXPECT_LE(p.fallSpeed, 2);
        EXPECT_EQ(std::abs(p.xSpeed), 3);
        // The drawn position must be right from the start, before the first motion has calculated
        // it.
        PowerUpSlot copy = p;
        pathPosition(copy);
        EXPECT_EQ(p.drawX, copy.drawX);
        EXPECT_EQ(p.drawY, copy.drawY);
        EXPECT_GE(play.nextPowerUp, 500 + activeLevel.puGapMin);
        EXPECT_LE(play.nextPowerUp, 500 + activeLevel.puGapMax);
        xSigns.insert(p.xSpeed);
        scaleSigns.insert(p.xScale);
    }
    // Both directions of drift and both mirrorings have to turn up within the forty rounds.
    EXPECT_EQ(xSigns.size(), 2u);
    EXPECT_EQ(scaleSigns.size(), 2u);
}

// Read as running totals, 50, 150, 500, 700 and 1000 give the five kinds 50, 100, 350, 200 and 300
// parts in 1000. Kinds with a share of 0 must not appear. The rarest comes up about once in 20
// draws, so 300 rounds are enough to see it.
TEST_F(NewPowerUpTest, KindFollowsTheShares) {
    // Level 2's shares: WeaponUp, ShotsDown, ShotsUp, EnergyBoost and RangeUp.
    const int32_t shares[kPowerUpKindCount] = {0, 0, 0, 50, 150, 500, 700, 0, 1000, 0, 0, 0};
    for (int k = 0; k < kPowerUpKindCount; ++k) activeLevel.powerUpShare[k] = shares[k];
    std::set<int32_t> kinds;
    for (int round = 0; round < 300; ++round) {
        clearPowerUps();
        play.nextPowerUp = 0;
        startPowerUpIfDue();
        kinds.insert(powerUps[0].kind);
    }
    EXPECT_EQ(kinds, (std::set<int32_t>{WeaponUp, ShotsDown, ShotsUp, EnergyBoost, RangeUp}));
}

// A power-up that finds no free slot is delayed, not dropped. Its time stays at 500, so it is
// still due in later steps.
TEST_F(NewPowerUpTest, DuePowerUpWaitsForAFreeSlot) {
    // The middle one is bursting, 49 being 13 + 3 * 12. A burst holds its slot just like a
    // floating power-up.
    for (int i = 0; i < 3; ++i) placePowerUp(i, Bomb, 100, 200).state = i == 1 ? 49 : 1;
    startPowerUpIfDue();
    EXPECT_EQ(play.powerUpCount, 3);
    EXPECT_EQ(play.nextPowerUp, 500);
    EXPECT_EQ(powerUps[0].kind, Bomb);

    powerUps[1].state = 313;  // its burst ends in the next motion
    play.frame = 520;
    movePowerUps();
    ASSERT_EQ(powerUps[1].state, 0);
    startPowerUpIfDue();
    EXPECT_EQ(powerUps[1].state, 1);
    EXPECT_EQ(powerUps[1].kind, RangeUp);
    // The next gap counts from frame 520, when the power-up really started, and not from 500, when
    // it was due.
    EXPECT_GE(play.nextPowerUp, 520 + activeLevel.puGapMin);
}

// Tries the frame just before the due time, then the due frame itself with the level won and with
// it lost. In each case the timer stays as it is too.
TEST_F(NewPowerUpTest, NoPowerUpBeforeItsTimeOrAfterTheLevelEnds) {
    struct Case {
        int32_t frame, won, lost;
    };
    for (const Case& c : {Case{499, 0, 0}, Case{500, 1, 0}, Case{500, 0, 1}}) {
        clearPowerUps();
        play.frame = c.frame;
        play.levelWon = c.won;
        play.levelLost = c.lost;
        startPowerUpIfDue();
        EXPECT_EQ(play.powerUpCount, 0);
        EXPECT_EQ(play.nextPowerUp, 500);
    }
}

// ---- In a full step, with touches (the test sheet) ---------------------------------------

class PowerUpTouchTest : public PowerUpsTest {
protected:
    // Comes after the base set-up, so the level is already running when the sheet makes touches
    // possible.
    void SetUp() override {
        PowerUpsTest::SetUp();
        loadTestSheet();
        ASSERT_TRUE(graphicsSheet.valid);
    }
    // The sheet is shared by all tests and must not stay valid for those that expect no touches.
    void TearDown() override { graphicsSheet.valid = false; }
};

// The bomb is collected by touch, destroys an object far from the ship and thereby reaches the
// last minimum. The win has to be checked after collecting, or it would come a step late.
TEST_F(PowerUpTouchTest, BombThatFulfilsTheLastMinimumWinsInTheSameStep) {
    ShellLog::install();
    activeLevel.colours[Green].toDestroy = 1;
    placeObject(10, Green, 20, 250);
    placePowerUp(0, Bomb, ship.x - 16, ship.y);
    gameStep();
    EXPECT_EQ(powerUps[0].state, 0);
    EXPECT_EQ(objects[10].state, 2);
    EXPECT_EQ(play.levelWon, 1);
    EXPECT_EQ(ShellLog::calls.front(), "playEffect(2)");
}

// The touch is still detected and its flag is set. It is collectPowerUps that refuses, so the
// power-up floats on with state 1 and can be collected later.
TEST_F(PowerUpTouchTest, ReplacementShipFliesThroughPowerUps) {
    loadout.energy = 5;
    // 53 steps of protection without permission to collect are what sets a replacement ship apart
    // from one that was just hit.
    ship.protection = 53;
    ship.collectWhileProtected = 0;
    placePowerUp(0, EnergyBoost, ship.x - 16, ship.y);
    gameStep();
    EXPECT_EQ(play.powerUpTouched[0], 1);
    EXPECT_EQ(powerUps[0].state, 1);
    EXPECT_EQ(loadout.energy, 5);
}

}  // namespace
