// The soak's invariant checks, the soak loop, and the short soak that CI runs through the
// simulator binary (under the sanitizers in the asan build).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/run_program.h"
#include "fixtures/test_sheet.h"
#include "game/object_types.h"
#include "sim/autopilot.h"
#include "sim/soak.h"

namespace {

// The first slots of each kind in use, and a colour the level has and one it has not.
ObjectSlot* firstLive() {
    for (ObjectSlot& o : objects)
        if (o.state == 1) return &o;
    return nullptr;
}
ShotSlot& firstShot() {
    for (ShotSlot& s : shots)
        if (s.bullets & 0x7) return s;
    return shots[0];
}
PowerUpSlot& firstPowerUp() {
    for (PowerUpSlot& p : powerUps)
        if (p.state != 0) return p;
    return powerUps[0];
}
int occurring() {
    for (int c = 0; c < kColourCount; ++c)
        if (activeLevel.colours[c].share != 0) return c;
    return 0;
}
int absent() {
    for (int c = 0; c < kColourCount; ++c)
        if (activeLevel.colours[c].share == 0) return c;
    return 0;
}

// A level in full swing: objects, shots, power-ups and lettering in their slots.
class Invariants : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadTestSheet();
        difficulty = 2;
        resetLoadout();
        ASSERT_EQ(startLevel(11), LevelStartResult::Started);
        autopilotReset();
        for (int step = 0; step < 5000 && !busy(); ++step) {
            autopilotStep();
            gameStep();
        }
        ASSERT_TRUE(busy()) << "the level never had everything in use at once";
    }

    static bool busy() {
        return play.levelRunning && !play.levelWon && !play.levelLost && !ship.dying &&
               play.objectCount > 0 && play.shotsInFlight > 0 && play.powerUpCount > 0 &&
               play.backTextCount > 0 && firstLive() != nullptr && (firstShot().bullets & 0x7);
    }
};

TEST_F(Invariants, HoldInTheMiddleOfALevel) {
    std::string message;
    EXPECT_TRUE(checkInvariants(message)) << message;
}

struct Fault {
    const char* name;
    std::function<void()> apply;
    const char* named;  // a part of the message that points at it
};

std::ostream& operator<<(std::ostream& os, const Fault& f) {
    return os << f.name;
}

class BrokenInvariant : public Invariants, public ::testing::WithParamInterface<Fault> {};

TEST_P(BrokenInvariant, IsFoundAndNamed) {
    GetParam().apply();
    std::string message;
    EXPECT_FALSE(checkInvariants(message));
    EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenInvariant,
    ::testing::Values(
        Fault{"ObjectCount", [] { ++play.objectCount; }, "objectCount"},
        Fault{"ShotsInFlight", [] { --play.shotsInFlight; }, "shotsInFlight"},
        Fault{"PowerUpCount", [] { ++play.powerUpCount; }, "powerUpCount"},
        Fault{"BackTextCount", [] { ++play.backTextCount; }, "backTextCount"},
        Fault{"KeyBeyondTheType",
              [] {
                  ObjectSlot& o = *firstLive();
                  o.key = objectTypes[o.type].keyCount;
              },
              ".key"},
        Fault{"DrawnOffItsPath", [] { firstLive()->drawX += 1; }, "its path"},
        Fault{"AbsentColour", [] { firstLive()->colour = absent(); }, "does not have"},
        Fault{"ObjectState", [] { firstLive()->state = 17; }, "object.state"},
        Fault{"ObjectSpin", [] { firstLive()->spin = 40; }, "object.spin"},
        Fault{"ShotBits", [] { firstShot().bullets |= 0x8; }, "bullets"},
        Fault{"ShotAliveAndHit",
              [] {
                  ShotSlot& s = firstShot();
                  s.bullets |= (s.bullets & 0x7) << 4;
              },
              "both alive and hit"},
        Fault{"PowerUpState", [] { firstPowerUp().state = 14; }, "powerUp"},
        Fault{"PowerUpKindNeverDrawn",
              [] {
                  for (int k = 0; k < kPowerUpKindCount; ++k)
                      if (activeLevel.powerUpShare[k] == 0) firstPowerUp().kind = k;
              },
              "never draws"},
        Fault{"ShipOffTheRight", [] { ship.x = 302; }, "ship.x"},
        Fault{"ShipBelowTheFloor", [] { ship.y = 34; }, "ship.y"},
        Fault{"EnergyAboveNine", [] { loadout.energy = 10; }, "energy"},
        Fault{"EnergyGoneWhileFlying", [] { loadout.energy = 0; }, "energy 0"},
        Fault{"NegativeLives", [] { loadout.lives = -1; }, "lives"},
        Fault{"RangeBelowItsLeast", [] { loadout.range = 63; }, "range"},
        Fault{"TooManyShots", [] { loadout.shotCount[4] = 6; }, "shotCount[4]"},
        Fault{"SelectedWeaponNotOwned",
              [] {
                  loadout.shotCount[5] = 0;
                  loadout.weapon = 5;
              },
              "selected without shots"},
        Fault{"ScoreText", [] { loadout.score += 1; }, "scoreText"},
        Fault{"LivesText", [] { play.livesText[0] = '8'; }, "livesText"},
        Fault{"DestroyedText",
              [] { activeLevel.colours[occurring()].countTexts[CountDestroyed][0] = 'x'; },
              "destroyed text"},
        Fault{"ToDestroyWithoutAKill",
              [] {
                  for (ColourQuota& q : activeLevel.colours)
                      if (q.share != 0 && q.toDestroy > 0) {
                          --q.toDestroy;
                          renewCountText(q, CountToDestroy);
                          return;
                      }
              },
              "toDestroy"},
        Fault{"AliveAfterTheWin", [] { play.levelWon = 1; }, "after the level was decided"},
        Fault{"IntroAndPlayAtOnce", [] { play.introRunning = 1; }, "both running"},
        Fault{"LostWithoutAReason", [] { play.levelLost = 1; }, "lossReason"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

class Soak : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadTestSheet();
    }
};

TEST_F(Soak, GoesOnToTheNextLevelAfterAWin) {
    SoakFigures f;
    std::string message;
    ASSERT_TRUE(runSoak(6000, 1, true, f, message)) << message;
    EXPECT_EQ(f.steps, 6000);
    EXPECT_GE(f.wins, 1);
    EXPECT_EQ(f.levelStarts, 1 + f.wins + f.losses);
    EXPECT_EQ(f.highestLevel, 1 + f.wins);
    EXPECT_EQ(loadout.level, f.wins);
}

TEST_F(Soak, ALevelLostIsRetriedFiveTimesThenTheGameIsGivenUp) {
    // Level 3 lets only eight green objects through. Every shot is moved off the field as it
    // goes off, so none hits, the greens get through and the level is lost, again and again;
    // level 4 has no miss limit, so there the game just goes on.
    SoakFigures f;
    std::string message;
    gameShell.playEffect = [](int32_t effect) {
        if (effect == SfxShot)
            for (ShotSlot& s : shots)
                if (s.bullets != 0 && s.y < 100) s.bulletX[0] = s.bulletX[1] = s.bulletX[2] = -40;
    };
    ASSERT_TRUE(runSoak(8000, 3, true, f, message)) << message;
    EXPECT_EQ(f.losses, 5);
    EXPECT_EQ(f.lossesBy[static_cast<int>(LossKind::TooManyMissed)], 5);
    EXPECT_EQ(f.wins, 0);
    EXPECT_EQ(f.gamesGivenUp, 1);
    EXPECT_EQ(f.games, 2);
    EXPECT_EQ(f.levelStarts, 6);  // the first start, four retries, the next game
    EXPECT_EQ(f.highestLevel, 4);
    EXPECT_EQ(loadout.level, 3);
}

TEST_F(Soak, StopsAtTheFirstBrokenInvariantAndSaysWhere) {
    // A fault slipped in through the shell in the middle of a step.
    gameShell.playEffect = [](int32_t effect) {
        if (effect == SfxObjectHit) ++play.objectCount;
    };
    SoakFigures f;
    std::string message;
    EXPECT_FALSE(runSoak(20000, 1, true, f, message));
    EXPECT_LT(f.steps, 20000);
    EXPECT_NE(message.find("objectCount"), std::string::npos) << message;
    EXPECT_NE(message.find("level 1"), std::string::npos) << message;
    EXPECT_NE(message.find("step " + std::to_string(f.steps)), std::string::npos) << message;
}

// ---- Through the simulator ------------------------------------------------------------------

ProgramRun runSim(std::vector<std::string> args) {
    args.insert(args.begin(), TOVRIN_SIM_PATH);
    return runProgram(args, std::string(TOVRIN_TEST_TMP) + "/soak");
}

// The soak CI runs: long enough to pass through the whole campaign with its wins, losses and
// retries, debris and power-ups, short enough for the sanitizer build (about a minute there).
TEST(SimSoak, ShortSoakFindsNothingBroken) {
    const ProgramRun r = runSim({"--soak", "300000", "--seed", "7"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("soak: 300000 steps, ", 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
}

// From level 99 through the last level, its congratulations and the high-score offer (both
// empty in the simulator) to a new game.
TEST(SimSoak, AfterTheLastLevelANewGameBegins) {
    const ProgramRun r =
        runSim({"--soak", "20000", "--seed", "3", "--level", "99", "--invulnerable"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" 2 games, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("highest level 100, 1 games completed"), std::string::npos) << r.out;
}

TEST(SimSoak, SoakAndAnotherOutputCannotShareStandardOutput) {
    const ProgramRun r = runSim({"--soak", "10", "--dump", "-"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
