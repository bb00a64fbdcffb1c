// The simulator's autopilot: it plays through the player's keys, shoots what the quotas ask
// for, holds fire over what they forbid, dodges, judges power-ups, and the invulnerable test aid.
#include <gtest/gtest.h>

#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"
#include "sim/autopilot.h"

namespace {

class Autopilot : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadTestSheet();
        autopilotReset();
    }

    // One step as the simulator runs it: the autopilot's keys, then the rules.
    static void step(bool invulnerable = false) {
        autopilotStep();
        if (invulnerable) keepShipInvulnerable();
        gameStep();
    }

    // A ball falling straight down at the given speed, as a wave would start it.
    static ObjectSlot& fallingBall(int slot, int32_t colour, int32_t drawX, int32_t drawY,
                                   int32_t fall) {
        ObjectSlot& o = placeObject(slot, colour, drawX, drawY);
        o.fallSpeed = fall;
        return o;
    }
};

TEST_F(Autopilot, SkipsTheIntroWithEscape) {
    resetLoadout();
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    step();
    EXPECT_EQ(play.introRunning, 0);
    EXPECT_EQ(play.levelRunning, 1);
    step();
    EXPECT_EQ(keyState.escape, 0) << "the key is let go again";
}

TEST_F(Autopilot, ShootsAWantedObjectAbove) {
    startPlaying(0);  // level 1: green wanted, violet free
    quietField();
    fallingBall(0, Green, ship.x - 16, 200, 2);
    int32_t destroyed = 0;
    for (int i = 0; i < 40 && destroyed == 0; ++i) {
        step();
        destroyed = activeLevel.colours[Green].destroyed;
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Autopilot, HoldsFireOverAColourThatMustNotBeDestroyed) {
    startPlaying(4);  // level 5: violet "keine!!!"
    ASSERT_EQ(activeLevel.colours[Violet].maxDestroy, 0);
    quietField();
    fallingBall(0, Violet, ship.x - 16, 220, 2);
    for (int i = 0; i < 60; ++i) {
        step();
        ASSERT_EQ(play.shotsInFlight, 0) << "step " << i;
    }
    EXPECT_EQ(play.levelLost, 0);
}

TEST_F(Autopilot, NeverShootsThroughAForbiddenObject) {
    startPlaying(4);
    quietField();
    // A wanted green directly behind a violet that must not be hit: no shot from below them.
    fallingBall(0, Violet, 144, 150, 1);
    fallingBall(1, Green, 144, 240, 1);
    ship.x = 160;
    for (int i = 0; i < 30; ++i) {
        step();
        ASSERT_EQ(activeLevel.colours[Violet].destroyed, 0) << "step " << i;
    }
    EXPECT_EQ(play.levelLost, 0);
}

TEST_F(Autopilot, DodgesABallFallingOntoTheShip) {
    startPlaying(4);
    quietField();
    // A violet ball may not be shot; the ship has to get out of its way.
    fallingBall(0, Violet, ship.x - 16, 260, 4);
    const int32_t energy = loadout.energy;
    for (int i = 0; i < 90; ++i) step();
    EXPECT_EQ(objects[0].state, 0) << "the ball has left the field";
    EXPECT_EQ(loadout.energy, energy);
}

TEST_F(Autopilot, InvulnerableShipLosesNoEnergyUnderABall) {
    startPlaying(4);
    quietField();
    ship.protection = 0;
    placeObject(0, Violet, ship.x - 16, ship.y);  // standing right on the ship
    for (int i = 0; i < 5; ++i) {
        keepShipInvulnerable();
        gameStep();
    }
    EXPECT_EQ(loadout.energy, 9);
    EXPECT_GT(ship.protection, 0);
    EXPECT_EQ(ship.collectWhileProtected, 1);
}

TEST_F(Autopilot, WithoutTheTestAidTheSameBallCostsEnergy) {
    startPlaying(4);
    quietField();
    ship.protection = 0;
    placeObject(0, Violet, ship.x - 16, ship.y);
    gameStep();
    EXPECT_EQ(loadout.energy, 8);
}

TEST_F(Autopilot, CollectsAHelpfulPowerUpAndShootsAHarmfulOne) {
    startPlaying(0);
    quietField();
    placePowerUp(0, ShotsUp, 40, 150).fallSpeed = 2;
    bool collected = false;
    for (int i = 0; i < 120 && !collected; ++i) {
        step();
        collected = loadout.shotCount[0] == 3;
    }
    EXPECT_TRUE(collected);

    PowerUpSlot& harmful = placePowerUp(1, ShotsDown, ship.x - 16, 250);
    harmful.fallSpeed = 1;
    bool shot = false;
    for (int i = 0; i < 80 && !shot; ++i) {
        step();
        shot = powerUps[1].state >= 13;
    }
    EXPECT_TRUE(shot);
    EXPECT_EQ(loadout.shotCount[0], 3);
}

struct Worth {
    const char* name;
    int32_t shotCount[kWeaponCount];
    int32_t weapon;
    int32_t kind;
    int sign;  // of what the autopilot makes of collecting it
};

std::ostream& operator<<(std::ostream& os, const Worth& w) {
    return os << w.name;
}

class PowerUpJudgement : public Autopilot, public ::testing::WithParamInterface<Worth> {};

TEST_P(PowerUpJudgement, HelpsOrHarms) {
    startPlaying(0);
    const Worth& w = GetParam();
    for (int i = 0; i < kWeaponCount; ++i) loadout.shotCount[i] = w.shotCount[i];
    loadout.weapon = w.weapon;
    loadout.energy = 5;
    const double worth = powerUpWorth(w.kind);
    const int sign = worth > 0.5 ? 1 : worth < -0.5 ? -1 : 0;
    EXPECT_EQ(sign, w.sign) << "worth " << worth;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PowerUpJudgement,
    ::testing::Values(Worth{"ShotsUpOnTwoShots", {2, 0, 0, 0, 0, 0}, 0, ShotsUp, 1},
                      Worth{"ShotsUpAtFive", {5, 0, 0, 0, 0, 0}, 0, ShotsUp, 0},
                      Worth{"ShotsDown", {3, 0, 0, 0, 0, 0}, 0, ShotsDown, -1},
                      Worth{"ShotsDownAtOne", {1, 0, 0, 0, 0, 0}, 0, ShotsDown, 0},
                      Worth{"WeaponUp", {2, 0, 0, 0, 0, 0}, 0, WeaponUp, 1},
                      Worth{"WeaponDownTakesTheBest", {2, 3, 3, 0, 0, 0}, 2, WeaponDown, -1},
                      Worth{"WeaponDownOnWeaponZero", {2, 0, 0, 0, 0, 0}, 0, WeaponDown, 0},
                      Worth{"SingleGunOverAStrongGun", {2, 0, 5, 0, 0, 0}, 2, SingleGun, -1},
                      Worth{"EnergyWhenLow", {2, 0, 0, 0, 0, 0}, 0, EnergyBoost, 1},
                      Worth{"ExtraLife", {2, 0, 0, 0, 0, 0}, 0, ExtraLife, 1},
                      Worth{"Shield", {2, 0, 0, 0, 0, 0}, 0, Shield, 1}),
    [](const ::testing::TestParamInfo<Worth>& info) { return std::string(info.param.name); });

TEST_F(Autopilot, PrefersTheOwnedWeaponThatSendsMostUpTheField) {
    struct Case {
        int32_t shotCount[kWeaponCount];
        int32_t selected, preferred;
    };
    const Case cases[] = {
        {{2, 0, 0, 0, 0, 0}, 0, 0},
        {{2, 2, 0, 0, 0, 0}, 0, 1},  // faster bullets, as many
        {{5, 2, 0, 0, 0, 0}, 1, 0},  // more bullets beat faster ones
        {{2, 0, 4, 0, 0, 0}, 0, 2},
        {{2, 0, 0, 3, 0, 0}, 0, 3},  // two bullets a shot, where a stray costs nothing
    };
    startPlaying(0);  // level 1: no colour is limited, so strays are free
    for (const Case& c : cases) {
        for (int i = 0; i < kWeaponCount; ++i) loadout.shotCount[i] = c.shotCount[i];
        loadout.weapon = c.selected;
        EXPECT_EQ(preferredWeapon(), c.preferred) << "selected " << c.selected;
    }
}

TEST_F(Autopilot, SwitchesToThePreferredWeaponWithItsKey) {
    startPlaying(0);
    quietField();
    loadout.shotCount[2] = 3;
    step();
    EXPECT_EQ(loadout.weapon, 2);
}

TEST_F(Autopilot, WinsTheFirstLevel) {
    resetLoadout();
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    for (int i = 0; i < 25000 && !play.levelWon && !play.levelLost; ++i) step(true);
    EXPECT_EQ(play.levelWon, 1);
    EXPECT_EQ(play.levelLost, 0);
}

}  // namespace
