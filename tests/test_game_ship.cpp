// The ship: steering, firing, shots, damage, the wreck, its replacement and the range.
#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"

namespace {

// These tests set the ship, loadout, input and shot state directly, run either one routine such as
// steerShip or fireShot or a whole gameStep, and compare the resulting numbers. The state is
// global, so a test that loops over rows or devices must put back whatever the previous round
// changed. Tests of single routines pin down exact values, while the gameStep tests pin down the
// order inside a step: a shot is fired before shots move, and sounds and redraws come last. Touch
// tests sit in a derived fixture because they also need a loaded graphics sheet.
class ShipTest : public GameTest {
protected:
    // Many tests rely on the state this leaves without setting it themselves: ship at x 160, y 41
    // and at rest, range 64, and weapon 0 with two shots allowed.
    void SetUp() override {
        GameTest::SetUp();
        startPlaying(0);
        quietField();
        ShellLog::install();
    }

    // A full step; returns whether a shot went off in it.
    static bool stepFired() {
        // The sequence advances with every shot and wraps from 7 to 0, so a changed value means
        // that one was fired. Comparing shotsInFlight would not do, because a shot leaving the
        // field in the same step could cancel out the new one.
        const int32_t before = play.shotColourSeq;
        gameStep();
        return play.shotColourSeq != before;
    }
};

// ---- Steering ----------------------------------------------------------------------------

TEST_F(ShipTest, HoldingLeftThreeStepsMovesTwelvePixelsAndReleaseTakesThreeSteps) {
    // The keyboard and the stick must steer alike, so the same six steps run for both. The last
    // round ends with its input at 0, so the two never add up.
    for (bool stick : {false, true}) {
        SCOPED_TRACE(stick ? "joystick" : "keyboard");
        ship.x = 160;
        ship.xSpeed = 0;
        int32_t& left = stick ? joystickState.joyLeft : keyState.left;
        const int32_t speeds[6] = {-1, -2, -3, -2, -1, 0};
        // Sideways the ship moves two pixels per unit of speed. Held: 160 - 2 - 4 - 6 = 148, the
        // twelve pixels. Released, the speed loses one unit per step, which adds a coast of 4 + 2
        // pixels to 142.
        const int32_t xs[6] = {158, 154, 148, 144, 142, 142};
        for (int i = 0; i < 6; ++i) {
            left = i < 3 ? 1 : 0;
            steerShip();
            EXPECT_EQ(ship.xSpeed, speeds[i]) << "step " << i;
            EXPECT_EQ(ship.x, xs[i]) << "step " << i;
        }
    }
}

// Upwards the ship moves one pixel per unit of speed, half the sideways rate: 41 + 1 + 2 + 3 + 4 +
// 5 + 5 = 61, and the next 5 would give 66, which is cut to the range of 64.
TEST_F(ShipTest, UpRaisesTheShipUntilTheRange) {
    ASSERT_EQ(loadout.range, 64);
    keyState.up = 1;
    const int32_t ys[8] = {42, 44, 47, 51, 56, 61, 64, 64};
    for (int i = 0; i < 8; ++i) {
        steerShip();
        EXPECT_EQ(ship.y, ys[i]) << "step " << i;
    }
    // Reaching the range limits the position only; the speed stays at its maximum while the key is
    // held.
    EXPECT_EQ(ship.ySpeed, 5);
}

TEST_F(ShipTest, SpeedStaysWithinFive) {
    keyState.right = 1;
    for (int i = 0; i < 8; ++i) steerShip();
    EXPECT_EQ(ship.xSpeed, 5);
    // The speed climbs to 5 in five steps and then holds, so the sum is 30 and the ship ends at
    // 220, well clear of the right edge at 301.
    EXPECT_EQ(ship.x, 160 + 2 * (1 + 2 + 3 + 4 + 5 + 5 + 5 + 5));
    keyState = {};
    keyState.down = 1;
    // From 60 the ship reaches the floor of 35 in the seventh step (60 - 1 - 2 - 3 - 4 - 5 - 5 -
    // 5), so the last step also shows that the floor does not reset the speed.
    ship.y = 60;
    loadout.range = 288;
    for (int i = 0; i < 8; ++i) steerShip();
    EXPECT_EQ(ship.ySpeed, -5);
}

// Opposite directions cancel out, which differs from holding neither: with no input the speed runs
// down towards 0, here it stays as it was and the ship keeps moving.
TEST_F(ShipTest, HoldingBothDirectionsKeepsTheSpeed) {
    for (int32_t speed : {-5, -3, 0, 2, 5}) {
        SCOPED_TRACE(speed);
        ship.x = 160;
        ship.y = 50;
        ship.xSpeed = speed;
        ship.ySpeed = speed;
        keyState.left = keyState.right = 1;
        keyState.up = 0;
        joystickState.joyUp = 1;  // the stick and a key combine
        keyState.down = 1;
        loadout.range = 288;
        steerShip();
        EXPECT_EQ(ship.xSpeed, speed);
        EXPECT_EQ(ship.ySpeed, speed);
        EXPECT_EQ(ship.x, 160 + 2 * speed);
        EXPECT_EQ(ship.y, std::max(35, 50 + speed));
    }
}

// One steering step: the speed changes first, then the ship moves, then the position is limited.
// The speeds given are those before the step.
struct ClampCase {
    const char* name;
    int32_t x, y, xSpeed, ySpeed, range;
    bool left, right, up, down;
    int32_t xAfter, yAfter;
};

// Worked rows: at the left edge -3 becomes -4, and 20 - 8 = 12 is raised to 18. At the right edge
// 4 becomes 5, and 299 + 10 = 309 is cut to 301. At the bottom -2 becomes -3, and 36 - 3 = 33 is
// raised to 35. With a range of 30 the ship ends at 30, so the range wins over the floor of 35.
constexpr ClampCase kClampCases[] = {
    {"left edge", 20, 50, -3, 0, 64, true, false, false, false, 18, 50},
    {"at left edge", 18, 50, -5, 0, 64, true, false, false, false, 18, 50},
    {"right edge", 299, 50, 4, 0, 64, false, true, false, false, 301, 50},
    {"at right edge", 301, 50, 5, 0, 64, false, true, false, false, 301, 50},
    {"bottom", 160, 36, 0, -2, 64, false, false, false, true, 160, 35},
    {"above range", 160, 200, 0, 0, 64, false, false, false, false, 160, 64},
    {"range below floor", 160, 40, 0, 0, 30, false, false, false, false, 160, 30},
    {"up at range", 160, 96, 0, 5, 96, false, false, true, false, 160, 96},
};

// The range also acts on a ship that is not moving: the row at height 200 with no key held drops
// straight to 64.
TEST_F(ShipTest, ShipStaysInsideTheFieldAndBelowTheRange) {
    for (const ClampCase& c : kClampCases) {
        SCOPED_TRACE(c.name);
        ship.x = c.x;
        ship.y = c.y;
        ship.xSpeed = c.xSpeed;
        ship.ySpeed = c.ySpeed;
        loadout.range = c.range;
        keyState.left = c.left;
        keyState.right = c.right;
        keyState.up = c.up;
        keyState.down = c.down;
        steerShip();
        EXPECT_EQ(ship.x, c.xAfter);
        EXPECT_EQ(ship.y, c.yAfter);
    }
}

// ---- Firing ------------------------------------------------------------------------------

struct ShotPlacement {
    int32_t weapon, xSpeed;
    // A bit mask: bit 0 is the left bullet, bit 1 the centre one and bit 2 the right one, matching
    // the indices of bulletX. So 0b010 is a single shot and 0b101 a double one.
    int32_t bullets;
    int32_t leftX, centreX, rightX;  // only the live ones are checked
    int32_t y, speed, length;
};

// Ship at x 160, y 41.
constexpr ShotPlacement kShotPlacements[] = {
    {0, 0, 0b010, 0, 160, 0, 45, 8, 11},    {1, 3, 0b010, 0, 160, 0, 47, 12, 17},
    {2, -5, 0b010, 0, 160, 0, 49, 16, 23},  {3, -5, 0b101, 152, 0, 173, 25, 8, 11},
    {3, -4, 0b101, 150, 0, 175, 25, 8, 11}, {3, -3, 0b101, 148, 0, 176, 25, 8, 11},
    {3, -2, 0b101, 146, 0, 177, 25, 8, 11}, {3, -1, 0b101, 145, 0, 177, 25, 8, 11},
    {3, 0, 0b101, 143, 0, 177, 25, 8, 11},  {3, 1, 0b101, 143, 0, 175, 25, 8, 11},
    {3, 2, 0b101, 143, 0, 174, 25, 8, 11},  {3, 3, 0b101, 144, 0, 172, 25, 8, 11},
    {3, 4, 0b101, 145, 0, 170, 25, 8, 11},  {3, 5, 0b101, 147, 0, 168, 25, 8, 11},
    {4, 0, 0b101, 143, 0, 177, 27, 12, 17}, {5, 2, 0b101, 143, 0, 174, 29, 16, 23},
};

// Single shots leave from the ship's x whatever its speed. For double shots both positions depend
// on the sideways speed: the bullets are 34 pixels apart at speed 0 and only 21 apart at speed 5
// either way.
TEST_F(ShipTest, ShotStartsWhereTheWeaponFiresIt) {
    for (const ShotPlacement& c : kShotPlacements) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon) + " xSpeed " + std::to_string(c.xSpeed));
        // The slots and shotsInFlight have to be cleared together, since the counter is kept
        // separately and decides whether another shot is allowed.
        std::memset(shots, 0, sizeof shots);
        play.shotsInFlight = 0;
        // Starting from the highest value checks two things at once: the shot takes the value from
        // before the advance, 7, and the sequence then wraps to 0.
        play.shotColourSeq = 7;
        play.pendingEffect = SfxNone;
        loadout.weapon = c.weapon;
        loadout.shotCount[c.weapon] = 2;
        ship.x = 160;
        ship.y = 41;
        ship.xSpeed = c.xSpeed;
        keyState.fire = 1;
        fireShot();
        const ShotSlot& s = shots[0];
        EXPECT_EQ(s.bullets, c.bullets);
        if (c.bullets & 1) {
            EXPECT_EQ(s.bulletX[0], c.leftX);
        }
        if (c.bullets & 2) {
            EXPECT_EQ(s.bulletX[1], c.centreX);
        }
        if (c.bullets & 4) {
            EXPECT_EQ(s.bulletX[2], c.rightX);
        }
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.speed, c.speed);
        EXPECT_EQ(s.length, c.length);
        EXPECT_EQ(s.weapon, c.weapon);
        EXPECT_EQ(s.colourSet, 7);
        EXPECT_EQ(s.animFrame, 0);
        EXPECT_EQ(play.shotColourSeq, 0);
        EXPECT_EQ(play.shotsInFlight, 1);
        EXPECT_EQ(play.pendingEffect, SfxShot);

        // Seen first right above the ship's top (single) or beside its middle (double).
        moveShots();
        // The y stored by fireShot allows for the move that follows in the same step. Weapon 0
        // starts at 45, and 45 + 8 = 53 = 41 + 11 + 1; weapon 3 starts at 25, and 25 + 8 = 33 = 41
        // + 11 - 19.
        EXPECT_EQ(s.y, c.bullets == 0b010 ? 41 + c.length + 1 : 41 + c.length - 19);
    }
}

// Slots 0 and 2 are taken, so the gap at 1 must be filled before slot 3 is used. The final count
// of 3 includes the two placed shots.
TEST_F(ShipTest, ShotTakesTheLowestFreeSlot) {
    loadout.shotCount[0] = 5;
    placeShot(0, 0, 10, 100);
    placeShot(2, 0, 10, 100);
    keyState.fire = 1;
    fireShot();
    EXPECT_EQ(shots[1].bullets, 0b010);
    EXPECT_EQ(shots[3].bullets, 0);
    EXPECT_EQ(play.shotsInFlight, 3);
}

// Without autofire the shot itself clears the fire input, which is why holding on for ten steps
// gives one shot. The limit of 5 makes sure that it is not the number of shots that stops the
// others.
TEST_F(ShipTest, OneShotPerPressWithoutAutofire) {
    for (bool stick : {false, true}) {
        SCOPED_TRACE(stick ? "joystick" : "keyboard");
        std::memset(shots, 0, sizeof shots);
        play.shotsInFlight = 0;
        loadout.shotCount[0] = 5;
        int32_t& fire = stick ? joystickState.joyFire : keyState.fire;
        fire = 1;
        int fired = 0;
        for (int i = 0; i < 10; ++i) fired += stepFired();
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(fire, 0);
        EXPECT_EQ(play.shotsInFlight, 1);
    }
}

// The placed shot goes from 370 to 378, still inside, and then to 386, outside. Firing is tried
// before shots move, so the slot freed in the second step can be used only in the third.
TEST_F(ShipTest, PressWhileAllShotsFlyFiresWhenOneHasGone) {
    ASSERT_EQ(loadout.shotCount[0], 2);
    placeShot(0, 0, 100, 370);  // leaves the field in the second step's shot motion
    placeShot(1, 0, 120, 100);
    keyState.fire = 1;
    EXPECT_FALSE(stepFired());
    EXPECT_EQ(keyState.fire, 1);  // the press stays pending
    EXPECT_FALSE(stepFired());
    EXPECT_EQ(play.shotsInFlight, 1);
    EXPECT_TRUE(stepFired());
    EXPECT_EQ(keyState.fire, 0);
    EXPECT_EQ(shots[0].bullets, 0b010);
    // The new shot has already made its first move in the step that fired it: 45 + 8 = 53, which
    // is 41 + 11 + 1.
    EXPECT_EQ(shots[0].y, ship.y + 11 + 1);
}

// The press is still pending when the key comes up, and the release must drop it. From the third
// step on a slot is free, so a press that was kept would show up as a shot.
TEST_F(ShipTest, ReleasedPressIsNotFiredLater) {
    placeShot(0, 0, 100, 370);
    placeShot(1, 0, 120, 100);
    gameKeyDown(GameKey::Fire);
    EXPECT_FALSE(stepFired());
    gameKeyUp(GameKey::Fire);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(stepFired());
}

// In these rows the field height H is the client height less 24: 382 gives 358 and 388 gives 364.
// The division drops the remainder, so 364 / 40 is 9.
struct AutofireCase {
    int32_t clientHeight;  // sets H
    int32_t weapon, shotCount;
    std::vector<int32_t> firingSteps;  // of the first 70 steps
};

// A held key sends the allowed shots up the field evenly: every H / (speed x shotCount) steps,
// but never more in flight than allowed.
const AutofireCase kAutofireCases[] = {
    {382, 0, 5, {0, 8, 16, 24, 32, 42, 50, 58, 66}},  // H 358: 358 / 40 = 8
    {388, 0, 5, {0, 9, 18, 27, 36, 45, 54, 63}},      // H 364: 364 / 40 = 9
    {388, 0, 2, {0, 22, 44, 66}},                     // 364 / 16 = 22
    {388, 2, 5, {0, 4, 8, 12, 16, 22, 26, 30, 34, 38, 44, 48, 52, 56, 60, 66}},
};

// Both limits show in the first row: after 0, 8, 16, 24 and 32 the next shot is due at 40, but
// five are in flight. The first one leaves during step 41, so the sixth goes off at 42, and the
// spacing of 8 counts on from there to 50.
TEST_F(ShipTest, AutofireSpacesShotsEvenly) {
    for (const AutofireCase& c : kAutofireCases) {
        SCOPED_TRACE("client height " + std::to_string(c.clientHeight) + " weapon " +
                     std::to_string(c.weapon) + " shots " + std::to_string(c.shotCount));
        computeScreenLayout(542, c.clientHeight, 0);
        rebuildBackBuffer();
        std::memset(shots, 0, sizeof shots);
        play.shotsInFlight = 0;
        // The frame counter starts again for each row, but nextAutofire is not reset here. The
        // first shot still goes off in step 0, because a new press made through gameKeyDown does
        // not wait for the interval.
        play.frame = 0;
        loadout.weapon = c.weapon;
        loadout.shotCount[c.weapon] = c.shotCount;
        loadout.autofire[c.weapon] = 1;
        gameKeyDown(GameKey::Fire);
        std::vector<int32_t> fired;
        for (int32_t i = 0; i < 70; ++i)
            if (stepFired()) fired.push_back(i);
        EXPECT_EQ(fired, c.firingSteps);
        EXPECT_EQ(keyState.fire, 1);  // an autofire shot never uses the press up
        gameKeyUp(GameKey::Fire);
    }
}

// With fireRepeat set, a held key counts as one that has already fired and has to wait for
// nextAutofire. Letting go and pressing again makes it a new press, which skips the wait.
TEST_F(ShipTest, NewPressFiresAtOnceDespiteTheAutofireInterval) {
    loadout.shotCount[0] = 5;
    loadout.autofire[0] = 1;
    keyState.fireRepeat = 1;
    play.nextAutofire = play.frame + 100;
    keyState.fire = 1;  // held from before: waits for the interval
    EXPECT_FALSE(stepFired());
    gameKeyUp(GameKey::Fire);
    gameKeyDown(GameKey::Fire);
    EXPECT_TRUE(stepFired());
}

// The limit belongs to the selected weapon but counts shots from all weapons. Three shots of
// weapon 0 are in flight and weapon 1 allows two, so firing has to wait until at most one is left.
TEST_F(ShipTest, FewerShotsAfterAWeaponSwitchWaitUntilEnoughHaveGone) {
    loadout.shotCount[0] = 4;
    loadout.shotCount[1] = 2;
    placeShot(0, 0, 100, 368);  // gone in the second step
    placeShot(1, 0, 110, 360);  // gone in the third step
    placeShot(2, 0, 120, 100);
    gameKeyDown(GameKey::Weapon2);
    ASSERT_EQ(loadout.weapon, 1);
    keyState.fire = 1;
    EXPECT_FALSE(stepFired());
    EXPECT_FALSE(stepFired());  // 2 left after this step: still not below 2
    EXPECT_FALSE(stepFired());
    EXPECT_EQ(play.shotsInFlight, 1);
    EXPECT_TRUE(stepFired());
    EXPECT_EQ(play.shotsInFlight, 2);
}

// ---- Shot motion -------------------------------------------------------------------------

struct ShotMotionCase {
    const char* name;
    // Bits 0 to 2 of the mask are flying bullets; the higher bits set in these rows are hit marks,
    // which moveShots clears.
    int32_t bullets, y, animFrame;
    int32_t bulletsAfter, yAfter, animAfter;
    // True when the slot ends up empty and shotsInFlight has dropped by one. The y and animation
    // values of such rows are not checked.
    bool freed;
};

// H 364, weapon 0: speed 8, length 11, so a shot leaves once its top edge passes 381.
constexpr ShotMotionCase kShotMotionCases[] = {
    {"flies", 0b010, 100, 3, 0b010, 108, 4, false},
    {"animation wraps", 0b010, 100, 8, 0b010, 108, 0, false},
    {"hit marks cleared", 0b1000001, 100, 0, 0b0000001, 108, 1, false},
    {"only hit marks left", 0b0100000, 100, 0, 0, 108, 1, true},
    {"last pixel above the field", 0b010, 373, 0, 0b010, 381, 1, false},
    {"gone", 0b010, 374, 0, 0, 382, 1, true},
};

TEST_F(ShipTest, ShotsMoveAndLeave) {
    for (const ShotMotionCase& c : kShotMotionCases) {
        SCOPED_TRACE(c.name);
        std::memset(shots, 0, sizeof shots);
        play.shotsInFlight = 0;
        ShotSlot& s = placeShot(2, 0, 100, c.y);
        s.bullets = c.bullets;
        s.animFrame = c.animFrame;
        moveShots();
        EXPECT_EQ(s.bullets, c.bulletsAfter);
        EXPECT_EQ(play.shotsInFlight, c.freed ? 0 : 1);
        if (!c.freed) {
            EXPECT_EQ(s.y, c.yAfter);
            EXPECT_EQ(s.animFrame, c.animAfter);
        }
    }
}

// ---- Damage ------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    // The value of lives counts spare ships, so 0 means that the ship in play is the last one.
    int32_t energy, lives, protection, touched;
    int32_t energyAfter, effect, protectionAfter, collectAfter, dying, lost;
};

// A touch acts only while protection is 0. It takes one energy; if some is left the ship gets 53
// steps of protection, otherwise it starts dying without any. Only with no spare left is the level
// lost as well.
constexpr DamageCase kDamageCases[] = {
    {"hit", 5, 2, 0, 1, 4, SfxShipHit, 53, 1, 0, 0},
    {"protected", 5, 2, 10, 1, 5, SfxNone, 10, 0, 0, 0},
    {"untouched", 5, 2, 0, 0, 5, SfxNone, 0, 0, 0, 0},
    {"destroyed", 1, 2, 0, 1, 0, SfxShipDestroyed, 0, 0, 1, 0},
    {"destroyed, one spare left", 1, 1, 0, 1, 0, SfxShipDestroyed, 0, 0, 1, 0},
    {"last ship", 1, 0, 0, 1, 0, SfxShipDestroyed, 0, 0, 1, 1},
};

TEST_F(ShipTest, TouchCostsEnergyUnlessProtected) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh start, since a row that destroys the ship leaves it dying.
        startPlaying(0);
        loadout.energy = c.energy;
        loadout.lives = c.lives;
        ship.protection = c.protection;
        ship.collectWhileProtected = 0;
        placeObject(0, Green, 100, 200);
        placeObject(1, Yellow, 150, 200).state = 5;
        placePowerUp(0, Bomb, 100, 250);
        play.shipTouched = c.touched;
        play.pendingEffect = SfxNone;
        checkDamage();
        EXPECT_EQ(loadout.energy, c.energyAfter);
        EXPECT_EQ(play.pendingEffect, c.effect);
        // The protected row keeps its 10: checkDamage only reads a running protection and leaves
        // the countdown to the rest of the step.
        EXPECT_EQ(ship.protection, c.protectionAfter);
        EXPECT_EQ(ship.collectWhileProtected, c.collectAfter);
        EXPECT_EQ(ship.dying, c.dying);
        if (c.dying) {
            EXPECT_EQ(ship.wreckFrame, 0);
        }
        EXPECT_EQ(loadout.lives, c.lives);  // a life goes only when the replacement arrives
        EXPECT_EQ(play.levelLost, c.lost);
        if (c.lost) {
            EXPECT_EQ(play.lossReason.kind, LossKind::NoLivesLeft);
            // Losing the level also clears the field: the intact object goes from state 1 to 2 and
            // the power-up from 1 to 13, while the object already in state 5 is left as it is.
            EXPECT_EQ(objects[0].state, 2);
            EXPECT_EQ(objects[1].state, 5);
            EXPECT_EQ(powerUps[0].state, 13);
        } else {
            EXPECT_EQ(objects[0].state, 1);
            EXPECT_EQ(powerUps[0].state, 1);
        }
    }
}

// ---- Wreck and replacement ---------------------------------------------------------------

TEST_F(ShipTest, WreckRisesOutAndReplacementArrivesAfterTwentyThreeSteps) {
    // While ship.dying is set, wreckFrame tells the two phases apart: 0 or more is the wreck
    // flying up, negative is the replacement rising from below.
    const int32_t H = fieldHeight();
    loadout.lives = 2;
    loadout.energy = 0;
    loadout.rangeTarget = 96;
    ship.x = 100;
    ship.y = 41;
    ship.dying = 1;
    ship.wreckFrame = 0;
    ship.collectWhileProtected = 1;  // left from an earlier hit

    int wreckSteps = 0;
    while (ship.wreckFrame >= 0) {
        wreckAndReplacement();
        ++wreckSteps;
        if (ship.wreckFrame >= 0) {
            // The wreck's animation has twelve frames, 0 to 11, and repeats until the wreck is out
            // of sight.
            EXPECT_EQ(ship.wreckFrame, wreckSteps % 12);
            EXPECT_EQ(ship.x, 100);  // the wreck drifts straight up
            EXPECT_EQ(ship.y, 41 + 8 * wreckSteps);
        }
        // Stops the test if the wreck never leaves, as the loop would otherwise not end.
        ASSERT_LT(wreckSteps, 100);
    }
    ASSERT_EQ(H + 50, 414);
    EXPECT_EQ(wreckSteps, 47);  // 41 + 8 x 47 = 417 is the first height above H + 50
    EXPECT_EQ(ship.x, 160);
    // The step that takes the wreck past H + 50 already puts the replacement at its start below
    // the field, so 417 is never seen as the ship's position.
    EXPECT_EQ(ship.y, -4);

    int riseSteps = 0;
    while (ship.dying) {
        EXPECT_EQ(loadout.lives, 2);
        wreckAndReplacement();
        ++riseSteps;
        ASSERT_LT(riseSteps, 100);
    }
    // The 45 pixels from -4 to 41 take 23 steps, just under two pixels a step. That is why other
    // tests put the ship at 39 to have it arrive in a single step.
    EXPECT_EQ(riseSteps, 23);
    EXPECT_EQ(ship.x, 160);
    EXPECT_EQ(ship.y, 41);
    EXPECT_EQ(ship.xSpeed, 0);
    EXPECT_EQ(ship.ySpeed, 0);
    EXPECT_EQ(ship.protection, 53);
    // Protection after a hit sets this flag, protection on arrival clears it, so the two kinds of
    // protection can be told apart although both last 53 steps.
    EXPECT_EQ(ship.collectWhileProtected, 0);
    EXPECT_EQ(loadout.energy, 9);
    EXPECT_EQ(loadout.lives, 1);
    EXPECT_STREQ(play.livesText, "1");
    EXPECT_EQ(loadout.rangeTarget, 64);
    EXPECT_EQ(play.loadoutDirty, 1);
}

// Examples: 288 becomes 224 and 128 becomes 64, while 96 would become 32 and is held at 64.
TEST_F(ShipTest, RangeTargetFallsBySixtyFourButNotBelowSixtyFour) {
    for (int32_t target : {64, 96, 128, 288}) {
        SCOPED_TRACE(target);
        loadout.rangeTarget = target;
        ship.dying = 1;
        ship.wreckFrame = -1;
        ship.y = 39;
        wreckAndReplacement();
        ASSERT_EQ(ship.dying, 0);
        EXPECT_EQ(loadout.rangeTarget, std::max(64, target - 64));
    }
}

struct WeaponLossCase {
    const char* name;
    // Indexed by weapon; 0 shots means that the ship does not have that weapon.
    int32_t shotCount[kWeaponCount];
    int32_t autofire[kWeaponCount];
    int32_t selected;
    int32_t shotsAfter[kWeaponCount];
    int32_t autofireAfter[kWeaponCount];
    int32_t selectedAfter;
};

// The highest weapon above 0 that has shots goes completely, autofire included. If it was
// selected, the next lower weapon with shots takes over, or weapon 0 even when that has none. If
// weapon 0 is all there is, its shots are halved and rounded up (5 to 3, 3 to 2, 1 stays 1) and
// its autofire goes.
constexpr WeaponLossCase kWeaponLossCases[] = {
    // clang-format off
    // shots, autofire, selected before; shots, autofire, selected after
    {"top weapon selected",
     {2, 3, 0, 2, 0, 0}, {0, 0, 0, 1, 0, 0}, 3,  {2, 3, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 1},
    {"another weapon selected",
     {2, 3, 0, 2, 0, 0}, {0, 1, 0, 0, 0, 0}, 1,  {2, 3, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, 1},
    {"selection falls to weapon 0",
     {2, 0, 0, 0, 4, 0}, {0, 0, 0, 0, 1, 0}, 4,  {2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
    {"only one weapon goes",
     {2, 2, 2, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, 0,  {2, 2, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, 0},
    {"weapon 0 with 5",
     {5, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 0,  {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
    {"weapon 0 with 4",
     {4, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0,  {2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
    {"weapon 0 with 3",
     {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0,  {2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
    {"weapon 0 with 2",
     {2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0,  {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
    {"weapon 0 with 1",
     {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 0,  {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
    {"weapon 0 cheated away",
     {0, 0, 3, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2,  {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
    // clang-format on
};

TEST_F(ShipTest, LosingALifeTakesTheTopWeapon) {
    for (const WeaponLossCase& c : kWeaponLossCases) {
        SCOPED_TRACE(c.name);
        for (int w = 0; w < kWeaponCount; ++w) {
            loadout.shotCount[w] = c.shotCount[w];
            loadout.autofire[w] = c.autofire[w];
        }
        loadout.weapon = c.selected;
        loseWeaponWithLife();
        for (int w = 0; w < kWeaponCount; ++w) {
            EXPECT_EQ(loadout.shotCount[w], c.shotsAfter[w]) << "weapon " << w;
            EXPECT_EQ(loadout.autofire[w], c.autofireAfter[w]) << "weapon " << w;
        }
        EXPECT_EQ(loadout.weapon, c.selectedAfter);
    }
}

// Ties the weapon rule to the arrival itself: wreckAndReplacement has to apply the loss when the
// new ship is in place, here taking weapon 3 and falling back to weapon 1.
TEST_F(ShipTest, ReplacementArrivalCostsTheTopWeapon) {
    loadout.shotCount[1] = 2;
    loadout.shotCount[3] = 2;
    loadout.weapon = 3;
    ship.dying = 1;
    ship.wreckFrame = -1;
    ship.y = 39;
    wreckAndReplacement();
    EXPECT_EQ(loadout.shotCount[3], 0);
    EXPECT_EQ(loadout.weapon, 1);
}

TEST_F(ShipTest, RangeFollowsItsTargetByOnePixelPerStep) {
    loadout.range = 96;
    loadout.rangeTarget = 64;
    ship.y = 96;
    keyState.up = 1;
    for (int32_t expected = 95; expected >= 64; --expected) {
        // The ship is compared with the range from before the step, so it may trail the falling
        // range by a pixel. The extra step after the loop lets it settle at 64.
        const int32_t rangeBefore = loadout.range;
        gameStep();
        EXPECT_EQ(loadout.range, expected);
        EXPECT_LE(ship.y, rangeBefore);  // pushed down with it
    }
    // One step more than needed shows that the range stops at its target and does not run past it.
    gameStep();
    EXPECT_EQ(loadout.range, 64);
    EXPECT_EQ(ship.y, 64);

    loadout.rangeTarget = 96;  // and up again, as after RangeUp
    for (int32_t expected = 65; expected <= 96; ++expected) {
        gameStep();
        EXPECT_EQ(loadout.range, expected);
    }
    gameStep();
    EXPECT_EQ(loadout.range, 96);
}

TEST_F(ShipTest, LostLifeShrinksTheRangeGradually) {
    loadout.range = 96;
    loadout.rangeTarget = 96;
    loadout.lives = 3;
    ship.dying = 1;
    ship.wreckFrame = -1;
    ship.y = 39;
    gameStep();  // the replacement arrives
    ASSERT_EQ(ship.dying, 0);
    EXPECT_EQ(loadout.rangeTarget, 64);
    // The arrival lowers the target before the range moves in the same step, so the first pixel is
    // gone at once; the other 31 take a step each.
    EXPECT_EQ(loadout.range, 95);
    for (int i = 0; i < 31; ++i) gameStep();
    EXPECT_EQ(loadout.range, 64);
}

TEST_F(ShipTest, ProtectionRunsDownOnePerStep) {
    ship.protection = 3;
    gameStep();
    EXPECT_EQ(ship.protection, 2);
    gameStep();
    gameStep();
    EXPECT_EQ(ship.protection, 0);
    gameStep();
    EXPECT_EQ(ship.protection, 0);
}

// If the level is lost while the replacement is still rising, that ship is turned back into a
// wreck already beyond the top. The ship counts as dying throughout, and the level ends only once
// no shot is in flight.
TEST_F(ShipTest, LossTakesTheRisingReplacementAway) {
    const int32_t H = fieldHeight();
    ship.dying = 1;
    ship.wreckFrame = -1;
    ship.y = 20;
    play.levelLost = 1;
    placeShot(0, 0, 100, 300);
    wreckAndReplacement();
    EXPECT_EQ(ship.dying, 1);
    EXPECT_GE(ship.wreckFrame, 0);
    EXPECT_GT(ship.y, H + 50);
    EXPECT_EQ(play.levelOver, 0);  // a shot is still flying
    shots[0].bullets = 0;
    play.shotsInFlight = 0;
    wreckAndReplacement();
    EXPECT_EQ(play.levelOver, 1);
    EXPECT_EQ(loadout.lives, 6 - 2);  // no life is taken
}

// ---- The step as a whole -----------------------------------------------------------------

TEST_F(ShipTest, StepPlaysOnlyTheLastSoundAndRedrawsWhatChanged) {
    gameShell.pollJoystick = [] { ShellLog::add("pollJoystick"); };
    loadout.shotCount[0] = 3;
    keyState.fire = 1;                 // a shot goes off first ...
    placeObject(2, Violet, 100, 208);  // ... then this object is hit
    // Its first move takes the shot from 200 to 208, the object's height, and its x lies 16 right
    // of the object's, the same offset at which the touch tests place objects on the ship.
    placeShot(1, 0, 116, 200);
    play.loadoutDirty = 1;  // as after a weapon key
    gameStep();
    const std::vector<std::string> first = {"pollJoystick", "playEffect(5)", "updateColourRows(16)",
                                            "drawWeaponPanel"};
    EXPECT_EQ(ShellLog::calls, first);
    EXPECT_EQ(play.loadoutDirty, 0);

    // The shot used the press up and nothing else changed, so a quiet step may only poll the
    // joystick. Leftover dirty flags would cause redraws here.
    ShellLog::calls.clear();
    gameStep();
    EXPECT_EQ(ShellLog::calls, std::vector<std::string>{"pollJoystick"});
    EXPECT_EQ(play.dirtyColours, 0);
}

// Uses startLevel so that counting begins in the intro. The scroll position runs from 0 to 31:
// step 32 gives 0 and step 40 gives 8.
TEST_F(ShipTest, FrameAndScrollAdvanceEveryStep) {
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    for (int i = 1; i <= 40; ++i) {
        gameStep();  // intro steps count as well
        EXPECT_EQ(play.frame, i);
        EXPECT_EQ(play.scroll, i % 32);
    }
}

// ---- Touches in a full step (the test sheet's discs and ship) -------------------------------

class ShipTouchTest : public ShipTest {
protected:
    void SetUp() override {
        ShipTest::SetUp();
        loadTestSheet();
        // A fatal failure in SetUp keeps the test body from running, so no touch test goes on
        // without its graphics.
        ASSERT_TRUE(graphicsSheet.valid);
    }
    // Marks the shared sheet as unloaded again, so that tests running later do not find it still
    // valid.
    void TearDown() override { graphicsSheet.valid = false; }
};

TEST_F(ShipTouchTest, ObjectOnTheShipCostsOneEnergyThenProtects) {
    // Objects and power-ups are placed by their left side and the ship by its middle, so 16 to the
    // left puts the two on top of each other.
    placeObject(0, Violet, ship.x - 16, ship.y);
    loadout.energy = 5;
    gameStep();
    EXPECT_EQ(play.shipTouched, 1);
    EXPECT_EQ(loadout.energy, 4);
    // Still the full 53 after the step: the countdown does not take anything off in the step that
    // grants the protection.
    EXPECT_EQ(ship.protection, 53);
    EXPECT_EQ(ship.collectWhileProtected, 1);
    EXPECT_EQ(ShellLog::calls.back(), "playEffect(1)");
    for (int i = 0; i < 5; ++i) gameStep();
    EXPECT_EQ(loadout.energy, 4);
}

TEST_F(ShipTouchTest, DebrisHurtsLikeALiveObject) {
    placeObject(0, Violet, ship.x - 16, ship.y).state = 3;
    loadout.energy = 5;
    gameStep();
    EXPECT_EQ(loadout.energy, 4);
}

// A power-up in the same place goes another way than an object: it does not set shipTouched, it
// takes effect, and its slot becomes free with state 0.
TEST_F(ShipTouchTest, FloatingPowerUpIsCollectedNotFelt) {
    placePowerUp(0, ExtraLife, ship.x - 16, ship.y);
    loadout.energy = 5;
    loadout.lives = 3;
    gameStep();
    EXPECT_EQ(play.shipTouched, 0);
    EXPECT_EQ(loadout.energy, 5);
    EXPECT_EQ(loadout.lives, 4);
    EXPECT_EQ(powerUps[0].state, 0);
}

// The same outcome as the last row of kDamageCases, but reached through a real touch in a full
// step, with the sound played at its end.
TEST_F(ShipTouchTest, LastEnergyOfTheLastShipLosesTheLevel) {
    placeObject(0, Violet, ship.x - 16, ship.y);
    loadout.energy = 1;
    loadout.lives = 0;
    gameStep();
    EXPECT_EQ(ship.dying, 1);
    EXPECT_EQ(play.levelLost, 1);
    EXPECT_EQ(play.lossReason.kind, LossKind::NoLivesLeft);
    EXPECT_EQ(ShellLog::calls.back(), "playEffect(6)");
}

// The replacement rises from 0 towards the object at 10, so the two come together within the five
// steps. It needs far more steps to reach 41, so it is dying, and exempt from touches, the whole
// time.
TEST_F(ShipTouchTest, DyingShipIsNotTested) {
    ship.dying = 1;
    ship.wreckFrame = -1;
    ship.y = 0;
    loadout.energy = 5;
    placeObject(0, Violet, ship.x - 16, 10);
    for (int i = 0; i < 5; ++i) {
        gameStep();
        EXPECT_EQ(play.shipTouched, 0);
    }
    EXPECT_EQ(loadout.energy, 5);
}

}  // namespace
