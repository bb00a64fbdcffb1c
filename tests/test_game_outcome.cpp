// The level's intro, winning, the closing sequences and what follows a finished level.
#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"

namespace {

// Drives the game's global state through one level, from its intro to the moment the next level or
// the title follows. Set-up starts level 0 with a fresh loadout. Tests then write directly into
// play, ship, loadout, activeLevel and the slot arrays, run either one function or a whole
// gameStep, and read the same globals back. The end of a level comes in stages: checkWin or a loss
// sets levelWon or levelLost, flyOut or wreckAndReplacement sets levelOver once the field is
// empty, and finishLevel acts on it. The finishing tests compare the recorded calls to the shell,
// mostly as whole lists in order.
class OutcomeTest : public GameTest {
protected:
    // The difficulty and the loadout are set before startLevel, because entering a level stores
    // what a retry later gives back. The retry test relies on this and expects difficulty 2 and a
    // score of 0 again.
    void SetUp() override {
        GameTest::SetUp();
        difficulty = 2;
        resetLoadout();
        ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    }

    // One step with Escape held hands over to play. The first wave arrives only in the step after
    // that, so quietField runs while no objects have come in yet.
    static void playPastIntro() {
        keyState.escape = 1;
        gameStep();
        ASSERT_EQ(play.levelRunning, 1);
        quietField();
    }

    // The counters are kept apart from the slots, so both have to be cleared together. A slot with
    // state 0 is free, which is why zeroing the arrays is enough.
    static void freeEverything() {
        std::memset(shots, 0, sizeof shots);
        std::memset(objects, 0, sizeof objects);
        std::memset(powerUps, 0, sizeof powerUps);
        play.shotsInFlight = play.objectCount = play.powerUpCount = 0;
    }
};

// ---- Intro -------------------------------------------------------------------------------

struct SkipCase {
    // The position in the intro before the key press.
    int32_t frame, phase;
    int32_t frameAfter, phaseAfter;  // frameAfter -1: handed over to play
};

// Each press goes to the next phase in steps of 40 frames; in the last phase it starts play.
constexpr SkipCase kSkipCases[] = {
    {0, 0, 120, 1},   {10, 0, 130, 1},  {95, 0, 135, 1},  {131, 1, 331, 2}, {300, 1, 340, 2},
    {316, 2, 436, 3}, {331, 2, 411, 3}, {399, 2, 439, 3}, {410, 3, -1, 3},  {540, 3, -1, 3},
};

// The frame grows by 40 until it lies in the next phase, and phases 1, 2 and 3 begin at frames 96,
// 316 and 400. From frame 0 the sums are 40, 80 and 120, and 120 is the first one past 96. From 95
// a single addition gives 135, while 131 needs five to reach 331.
TEST_F(OutcomeTest, FireKeyAdvancesTheIntroOnePhasePerPress) {
    for (const SkipCase& c : kSkipCases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " phase " + std::to_string(c.phase));
        ASSERT_EQ(startLevel(0), LevelStartResult::Started);
        // Frame and phase are set together, since introStep starts from the phase stored in play
        // and does not lower it to suit the frame.
        play.frame = c.frame;
        play.introPhase = c.phase;
        keyState.fire = 1;
        // Calling introStep alone leaves out the one frame that gameStep adds, so the frames in
        // the table are the bare results of the jump.
        introStep();
        // The press is used up by clearing the flag. If it stayed set, the next step would skip a
        // further phase.
        EXPECT_EQ(keyState.fire, 0);
        if (c.frameAfter < 0) {
            EXPECT_EQ(play.introRunning, 0);
            EXPECT_EQ(play.levelRunning, 1);
            EXPECT_EQ(play.frame, 0);
        } else {
            EXPECT_EQ(play.introRunning, 1);
            EXPECT_EQ(play.frame, c.frameAfter);
            EXPECT_EQ(play.introPhase, c.phaseAfter);
        }
    }
}

// Goes through the key handlers and full steps instead of writing keyState. The frames run from 10
// to 131, then to 332, then to 413, each jump followed by the step's own frame; the fourth press
// finds phase 3 and starts play.
TEST_F(OutcomeTest, SpaceAtFrameTenThenThreeMorePressesStartPlay) {
    for (int i = 0; i < 10; ++i) gameStep();
    ASSERT_EQ(play.frame, 10);
    const int32_t phases[4] = {1, 2, 3, 3};
    for (int press = 0; press < 4; ++press) {
        SCOPED_TRACE(press);
        EXPECT_EQ(play.introRunning, 1);
        gameKeyDown(GameKey::Fire);
        gameStep();
        gameKeyUp(GameKey::Fire);
        if (press == 0) {
            // Three additions of 40 lead from 10 to 130, the first value past 96, and the step
            // itself adds one more.
            EXPECT_EQ(play.frame, 131);
        }
        if (press < 3) {
            EXPECT_EQ(play.introPhase, phases[press]);
        }
    }
    EXPECT_EQ(play.introRunning, 0);
    EXPECT_EQ(play.levelRunning, 1);
}

// The first step uses up the press and the key is not released, so nothing sets the flag again.
// The other 29 steps each add one frame and stay within phase 1, which lasts until frame 315.
TEST_F(OutcomeTest, HeldSpaceAdvancesTheIntroOnlyOnce) {
    gameKeyDown(GameKey::Fire);
    for (int i = 0; i < 30; ++i) gameStep();
    EXPECT_EQ(play.introPhase, 1);
    EXPECT_EQ(play.frame, 120 + 30);
}

TEST_F(OutcomeTest, EscapeSkipsTheWholeIntroAtAnyTime) {
    // The frames lie on both sides of the change to phase 1 at 96 and of the ship's entry at 531.
    // Frame 552 is the last one before the intro ends by itself.
    for (int32_t frame : {0, 95, 96, 400, 530, 531, 552}) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(startLevel(0), LevelStartResult::Started);
        play.frame = frame;
        keyState.escape = 1;
        introStep();
        EXPECT_EQ(keyState.escape, 0);
        EXPECT_EQ(play.introRunning, 0);
        EXPECT_EQ(play.levelRunning, 1);
        EXPECT_EQ(play.frame, 0);
    }
}

TEST_F(OutcomeTest, HandOverSetsTheShipAndTheTimers) {
    // Ship and timers get values that are wrong for the start of play, so anything the hand-over
    // fails to set shows up below.
    ship = {7, 300, 3, -2, 0, 0, 99, 1};
    play.nextWave = play.nextPowerUp = play.nextBackText = 999;
    // 553 is the first frame at which the intro ends without a key.
    play.frame = 553;
    introStep();
    EXPECT_EQ(ship.x, 160);
    EXPECT_EQ(ship.y, 41);
    EXPECT_EQ(ship.xSpeed, 0);
    EXPECT_EQ(ship.ySpeed, 0);
    EXPECT_EQ(ship.protection, 0);
    EXPECT_EQ(play.introRunning, 0);
    EXPECT_EQ(play.levelRunning, 1);
    EXPECT_EQ(play.frame, 0);
    EXPECT_EQ(play.nextWave, 0);
    EXPECT_EQ(play.nextBackText, 0);
    // The frame counter has just gone back to 0, so the first power-up is due one random gap
    // later, with no offset to add.
    EXPECT_GE(play.nextPowerUp, activeLevel.puGapMin);
    EXPECT_LE(play.nextPowerUp, activeLevel.puGapMax);
}

TEST_F(OutcomeTest, IntroTimelineWithoutKeys) {
    keyState.left = 1;  // steering does nothing in the intro
    for (int32_t frame = 0; frame <= 552; ++frame) {
        // Also proves that each step adds exactly one frame, which the formulas below depend on.
        ASSERT_EQ(play.frame, frame);
        gameStep();
        ASSERT_EQ(play.introRunning, 1) << frame;
        // The phase is compared after the step that handled this frame, so frame 96 itself already
        // belongs to phase 1.
        const int32_t phase = frame >= 400 ? 3 : frame >= 316 ? 2 : frame >= 96 ? 1 : 0;
        EXPECT_EQ(play.introPhase, phase) << frame;
        if (frame >= 531) {
            EXPECT_EQ(ship.x, 160) << frame;
            // The ship rises two units a frame, from -2 at frame 531 to 40 at frame 552. The
            // hand-over then puts it at 41, its height for play.
            EXPECT_EQ(ship.y, (frame - 532) * 2) << frame;
            EXPECT_EQ(ship.xSpeed, 0) << frame;
        }
    }
    gameStep();  // frame 553
    EXPECT_EQ(play.introRunning, 0);
    EXPECT_EQ(play.levelRunning, 1);
    EXPECT_EQ(ship.y, 41);
}

// Frame 150 by itself belongs to phase 1. Taking the phase from the frame alone would throw the
// intro back from 3 to 1.
TEST_F(OutcomeTest, PhaseIsNeverLowered) {
    play.frame = 150;
    play.introPhase = 3;  // skipped ahead earlier
    introStep();
    EXPECT_EQ(play.introPhase, 3);
}

// The hand-over uses up its whole step. It leaves nextWave and nextBackText at 0, so both are
// already due when the first step of play looks at them.
TEST_F(OutcomeTest, FirstWaveAndLetteringComeInTheStepAfterTheHandOver) {
    keyState.escape = 1;
    gameStep();
    EXPECT_EQ(play.levelRunning, 1);
    EXPECT_EQ(play.objectCount, 0);
    EXPECT_EQ(play.backTextCount, 0);
    gameStep();
    EXPECT_EQ(play.objectCount, activeLevel.groupSize);
    EXPECT_EQ(play.backTextCount, 1);
}

// ---- Winning -----------------------------------------------------------------------------

struct WinCase {
    // Shown by SCOPED_TRACE when a row fails.
    const char* name;
    int32_t green, yellow, orange;  // toDestroy; orange takes no part in level 1
    bool won;
};

constexpr WinCase kWinCases[] = {
    {"all minimums reached", 0, -2, 0, true},
    {"one still required", 1, -2, 0, false},
    {"another colour still required", 0, 3, 0, false},
    {"absent colour ignored", 0, -2, 5, true},
};

// A colour holds up the win while its toDestroy is above 0. Both 0, a minimum that has been
// reached, and -2, no minimum at all, let it through. The 5 for orange must not count, because
// that colour does not occur in this level.
TEST_F(OutcomeTest, LevelIsWonWhenEveryOccurringColourHasItsMinimum) {
    for (const WinCase& c : kWinCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(startLevel(0), LevelStartResult::Started);
        activeLevel.colours[Green].toDestroy = c.green;
        activeLevel.colours[Yellow].toDestroy = c.yellow;
        activeLevel.colours[Orange].toDestroy = c.orange;
        activeLevel.colours[Yellow].maxMiss = -1;  // limits play no part in the win
        // Cleared after the level start, so an effect found below was asked for by checkWin.
        play.pendingEffect = SfxNone;
        checkWin();
        EXPECT_EQ(play.levelWon, c.won ? 1 : 0);
        EXPECT_EQ(play.pendingEffect, c.won ? SfxLevelDone : SfxNone);
    }
}

// Covers slots in both conditions: those still intact, with state 1, and those already breaking
// up, with a higher state. The win acts on the intact ones and lets the others finish their
// animation.
TEST_F(OutcomeTest, WinningExplodesObjectsAndRemovesFloatingPowerUps) {
    playPastIntro();
    activeLevel.colours[Green].toDestroy = 0;
    placeObject(0, Green, 10, 200);
    placeObject(3, Yellow, 50, 200);
    placeObject(4, Violet, 90, 200).state = 8;
    placePowerUp(0, Bomb, 100, 250);
    // A burst starts at 13 and grows by 12 a step, so 37 is a burst two steps old.
    placePowerUp(2, Bomb, 150, 250).state = 37;
    loadout.score = 50;
    checkWin();
    // State 2 is the start of the explosion. Objects blown up by the win still hold their slots,
    // which is why objectCount stays 3 further down.
    EXPECT_EQ(objects[0].state, 2);
    EXPECT_EQ(objects[3].state, 2);
    EXPECT_EQ(objects[4].state, 8);
    EXPECT_EQ(powerUps[0].state, 0);
    EXPECT_EQ(powerUps[2].state, 37);
    EXPECT_EQ(play.powerUpCount, 1);
    EXPECT_EQ(play.objectCount, 3);
    // Objects exploded by the win are not hits: they bring no points and do not count as
    // destroyed.
    EXPECT_EQ(loadout.score, 50);
    EXPECT_EQ(activeLevel.colours[Yellow].destroyed, 0);
}

// Two bullets hit in the same step, one reaching the last minimum and one breaking a limit. The
// loss must come out on top whichever slot is handled first, so the win cannot be settled while
// the objects are still being gone through.
TEST_F(OutcomeTest, BrokenQuotaInTheWinningStepLosesTheLevel) {
    for (bool brokenFirst : {false, true}) {
        SCOPED_TRACE(brokenFirst ? "broken quota in the lower slot"
                                 : "last minimum in the lower slot");
        ASSERT_EQ(startLevel(0), LevelStartResult::Started);
        playPastIntro();
        activeLevel.colours[Green].toDestroy = 1;
        // A limit of 0 allows no violet object to be destroyed, so a single hit loses the level.
        activeLevel.colours[Violet].maxDestroy = 0;
        // Only the slot numbers change places. Each colour keeps its position, so the two shots
        // below hit in both rounds.
        placeObject(brokenFirst ? 1 : 0, Green, 40, 200);
        placeObject(brokenFirst ? 0 : 1, Violet, 140, 200);
        placeShot(0, 0, 56, 192);
        placeShot(1, 0, 156, 192);
        gameStep();
        // The minimum was really reached, so it is the broken limit that prevents the win here.
        EXPECT_EQ(activeLevel.colours[Green].toDestroy, 0);
        EXPECT_EQ(play.levelLost, 1);
        EXPECT_EQ(play.levelWon, 0);
        EXPECT_EQ(play.lossReason.kind, LossKind::TooManyDestroyed);
        EXPECT_EQ(play.lossReason.colour, Violet);
    }
}

// Both keys are down, yet the ship stays at its starting x of 160 and no shot leaves.
TEST_F(OutcomeTest, WonLevelNeitherSteersNorFires) {
    playPastIntro();
    play.levelWon = 1;
    keyState.left = 1;
    keyState.fire = 1;
    gameStep();
    EXPECT_EQ(ship.x, 160);
    EXPECT_EQ(play.shotsInFlight, 0);
}

// ---- Closing sequences -------------------------------------------------------------------

TEST_F(OutcomeTest, FlyOutAcceleratesUpAndEndsAboveTheField) {
    // Each call first moves the ship by the current speed and then raises the speed by 1, up to
    // 15. The heights therefore go 41, 42, 44, 47 and so on, and after 60 calls the ship is at
    // 821.
    const int32_t H = fieldHeight();
    ship.y = 41;
    ship.ySpeed = 0;
    // Sideways speed and protection start out set, because the first call has to clear them.
    ship.xSpeed = 4;
    ship.protection = 20;
    play.levelWon = 1;
    // Keeps a slot busy. flyOut does not move shots itself, so the level cannot end during the
    // loop however high the ship climbs.
    placeShot(0, 0, 10, 100);
    int32_t y = 41, speed = 0;
    for (int i = 0; i < 60; ++i) {
        flyOut();
        y += speed;
        speed = std::min(15, speed + 1);
        ASSERT_EQ(ship.y, y) << i;
        EXPECT_EQ(ship.ySpeed, speed);
        EXPECT_EQ(ship.xSpeed, 0);
        EXPECT_EQ(ship.protection, 0);
    }
    ASSERT_GT(ship.y, H + 200);
    EXPECT_EQ(play.levelOver, 0);  // a shot is still in the air
    freeEverything();
    flyOut();
    EXPECT_EQ(play.levelOver, 1);
    // When the level ends, the height is put back to just above the 50 units of margin over the
    // field, instead of staying where the long wait had carried it.
    EXPECT_EQ(ship.y, H + 51);
}

// A ship that is being replaced when the level is won completes its arrival before it flies out.
// Otherwise the flight would begin with the ship still marked as dying.
TEST_F(OutcomeTest, ShipDyingAtTheWinArrivesFirstThenFliesOut) {
    playPastIntro();
    play.levelWon = 1;
    loadout.lives = 3;
    ship.dying = 1;
    // Together with a height of 39 this stands for a replacement on its way up, one step short of
    // 41.
    ship.wreckFrame = -1;
    ship.y = 39;
    gameStep();
    EXPECT_EQ(ship.dying, 0);
    // The life is taken when the replacement arrives.
    EXPECT_EQ(loadout.lives, 2);
    EXPECT_EQ(ship.y, 41);
    // The flight starts from speed 0. The first of these two steps leaves the ship at 41 and sets
    // the speed to 1, the second moves it to 42 and sets 2.
    gameStep();
    gameStep();
    EXPECT_EQ(ship.y, 42);
    EXPECT_EQ(ship.ySpeed, 2);
}

// Names the kind of slot that is still occupied while the level tries to end.
enum class Busy { Shot, Object, PowerUp };

// Runs both ways of ending a level, flyOut after a win and wreckAndReplacement after a loss,
// against each kind of slot. One occupied slot has to hold back levelOver.
TEST_F(OutcomeTest, LevelIsOverOnlyWhenEverySlotIsFree) {
    const int32_t H = fieldHeight();
    for (bool won : {false, true}) {
        for (Busy busy : {Busy::Shot, Busy::Object, Busy::PowerUp}) {
            SCOPED_TRACE(std::string(won ? "won" : "lost") + " busy " +
                         std::to_string(static_cast<int>(busy)));
            ASSERT_EQ(startLevel(0), LevelStartResult::Started);
            play.levelWon = won;
            play.levelLost = !won;
            ship.dying = !won;
            ship.wreckFrame = 3;
            // Far above the field, so the height no longer delays the end and the occupied slot is
            // the sole reason to wait.
            ship.y = H + 250;
            if (busy == Busy::Shot) placeShot(4, 0, 10, 100);
            // Debris and bursts count as occupied as well, hence the states 9 and 13. The higher
            // slot numbers catch a check that stops after the first few slots.
            if (busy == Busy::Object) placeObject(24, Green, 10, 100).state = 9;
            if (busy == Busy::PowerUp) placePowerUp(2, Bomb, 10, 100).state = 13;
            for (int i = 0; i < 3; ++i) {
                won ? flyOut() : wreckAndReplacement();
                EXPECT_EQ(play.levelOver, 0);
            }
            freeEverything();
            won ? flyOut() : wreckAndReplacement();
            EXPECT_EQ(play.levelOver, 1);
        }
    }
}

// Plays a whole loss with full steps: a forbidden hit, then everything still on the field running
// out. The loop checks both directions, that the level ends with empty slots and that it does not
// go on without a reason.
TEST_F(OutcomeTest, LostLevelEndsOnceDebrisShotsAndBurstsAreGone) {
    playPastIntro();
    activeLevel.colours[Green].maxDestroy = 0;
    placeObject(0, Green, 100, 200);
    placeObject(5, Yellow, 160, 300);
    placePowerUp(1, Bomb, 40, 250);
    placeShot(0, 0, 116, 192);
    placeShot(3, 0, 250, 30);
    gameStep();
    ASSERT_EQ(play.levelLost, 1);
    // Counts the step above, in which the level was lost.
    int steps = 1;
    while (!play.levelOver) {
        // Both values are taken before the step, because the step that ends the level may also
        // free the last slot. If the level still goes on afterwards, either a slot was occupied or
        // the wreck had not yet passed the margin.
        const bool busy = play.shotsInFlight > 0 || play.objectCount > 0 || play.powerUpCount > 0;
        const int32_t wreckY = ship.y;
        gameStep();
        ++steps;
        // Makes a level that never ends fail here instead of looping forever.
        ASSERT_LT(steps, 500);
        if (play.levelOver) {
            EXPECT_EQ(play.shotsInFlight, 0);
            EXPECT_EQ(play.objectCount, 0);
            EXPECT_EQ(play.powerUpCount, 0);
        } else {
            EXPECT_TRUE(busy || wreckY <= fieldHeight() + 50);
        }
    }
    EXPECT_GE(steps, 26);  // the power-up's burst alone lasts 26 steps
    EXPECT_EQ(play.levelWon, 0);
}

// ---- After the level ---------------------------------------------------------------------

class FinishTest : public OutcomeTest {
protected:
    void SetUp() override {
        OutcomeTest::SetUp();
        // Installed after the level start, so the log is not filled with the calls made while
        // entering level 0.
        ShellLog::install();
    }

    // Sets the flags of a finished level without playing the closing sequence. Clearing the log
    // last means that the expected lists contain nothing but the calls made by finishLevel.
    static void endLevel(bool won, bool lost) {
        play.levelWon = won;
        play.levelLost = lost;
        play.levelOver = 1;
        ShellLog::calls.clear();
    }
};

// The result flags may be set long before the field is empty. finishLevel waits for levelOver and
// until then leaves the game alone.
TEST_F(FinishTest, NothingHappensBeforeTheLevelIsOver) {
    play.levelWon = 1;
    play.levelLost = 1;
    finishLevel();
    EXPECT_TRUE(ShellLog::calls.empty());
    EXPECT_EQ(gameRunning, 1);
}

TEST_F(FinishTest, WonLevelStartsTheNextWithTheLoadoutCarriedOver) {
    loadout.score = 4321;
    loadout.lives = 2;
    loadout.energy = 3;
    loadout.range = 128;
    loadout.rangeTarget = 128;
    loadout.shotCount[4] = 3;
    loadout.autofire[4] = 1;
    loadout.weapon = 4;
    play.loadoutDirty = 1;
    // Copied before finishLevel, which changes the level number in the same structure.
    const Loadout before = loadout;
    endLevel(true, false);
    finishLevel();
    // The music is paused first and resumed last, so the new level is loaded and its panels are
    // drawn in between.
    const std::vector<std::string> expected = {
        "pauseMusicForNextLevel", "enableGameMenuItems(1)", "openLevelMusic", "drawLevelStrip",
        "drawColourTable",        "drawWeaponPanel",        "resumeMusic"};
    EXPECT_EQ(ShellLog::calls, expected);
    EXPECT_EQ(loadout.level, 1);
    EXPECT_EQ(loadout.score, before.score);
    EXPECT_EQ(loadout.lives, before.lives);
    EXPECT_EQ(loadout.energy, before.energy);
    EXPECT_EQ(loadout.range, before.range);
    EXPECT_EQ(loadout.shotCount[4], 3);
    EXPECT_EQ(loadout.autofire[4], 1);
    EXPECT_EQ(loadout.weapon, 4);
    // Entering the next level stores the loadout as it was carried over. Losing there gives back
    // this score and these weapons, not those of a new game.
    EXPECT_EQ(loadoutSnapshot.loadout.level, 1);
    EXPECT_EQ(loadoutSnapshot.loadout.score, 4321);
    // The panel was redrawn with the new level, so the request for it is settled.
    EXPECT_EQ(play.loadoutDirty, 0);
    EXPECT_EQ(play.levelOver, 0);
    EXPECT_EQ(play.introRunning, 1);
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(activeLevel.colours[Orange].toDestroy, 25);  // level 2's quotas
}

// finishLevel and the level start leave the key state alone, so a key still held down takes effect
// in the first step of the new intro.
TEST_F(FinishTest, EscapeHeldIntoTheNextLevelSkipsItsIntro) {
    keyState.escape = 1;
    endLevel(true, false);
    finishLevel();
    ASSERT_EQ(play.introRunning, 1);
    gameStep();
    EXPECT_EQ(play.levelRunning, 1);
}

// All the values changed here must be replaced by those stored at set-up, the difficulty included.
// The level number stays at 0, since a retry starts the same level again.
TEST_F(FinishTest, RetryGivesBackTheLoadoutAsTheLevelWasEntered) {
    loadout.score = 700;
    loadout.lives = 0;
    loadout.shotCount[1] = 4;
    difficulty = 4;
    endLevel(false, true);
    // 1 is the answer that asks for another try at the level; the other tests use 2 to go back to
    // the title.
    ShellLog::gameOverChoice = 1;
    finishLevel();
    // The pause begins before the dialog and is lifted last, once the level is loaded and the
    // window repainted.
    const std::vector<std::string> expected = {"setPause(1,0)",          "showGameOver",
                                               "enableGameMenuItems(1)", "openLevelMusic",
                                               "repaintWindow",          "setPause(0,1)"};
    EXPECT_EQ(ShellLog::calls, expected);
    EXPECT_EQ(loadout.level, 0);
    EXPECT_EQ(loadout.score, 0);
    EXPECT_EQ(loadout.lives, 4);
    EXPECT_EQ(loadout.shotCount[1], 0);
    EXPECT_EQ(difficulty, 2);
    EXPECT_EQ(play.introRunning, 1);
    EXPECT_EQ(play.levelOver, 0);
    EXPECT_EQ(play.levelLost, 0);
    EXPECT_EQ(gameRunning, 1);
}

TEST_F(FinishTest, BackToTheTitleOffersTheHighScoreAndStopsTheGame) {
    loadout.score = 700;
    loadout.lives = 0;
    endLevel(false, true);
    ShellLog::gameOverChoice = 2;
    finishLevel();
    // The high score is offered with the score and the level number before the music is closed and
    // the menu items are switched off.
    const std::vector<std::string> expected = {
        "setPause(1,0)", "showGameOver",           "setPause(1,0)", "offerHighScore(700,0)",
        "closeMusic",    "enableGameMenuItems(0)", "repaintWindow"};
    EXPECT_EQ(ShellLog::calls, expected);
    EXPECT_EQ(gameRunning, 0);
    EXPECT_EQ(loadout.score, 700);  // left as it was
    EXPECT_EQ(loadout.lives, 0);
}

// Level 98 could wrongly go on to the last level and level 99 could wrongly congratulate, so both
// are tried besides an ordinary one.
TEST_F(FinishTest, WonAndLostInOneStepCountsAsLost) {
    // The last level too: no congratulation after the "GAME OVER".
    for (const int32_t level : {0, 98, 99}) {
        SCOPED_TRACE(level);
        ShellLog::calls.clear();
        ASSERT_EQ(startLevel(level), LevelStartResult::Started);
        // The round before ended the game, so it has to be marked as running again.
        gameRunning = 1;
        endLevel(true, true);
        ShellLog::gameOverChoice = 2;
        finishLevel();
        ASSERT_GE(ShellLog::calls.size(), 2u);
        // The first entry is the pause, so the dialog comes second.
        EXPECT_EQ(ShellLog::calls[1], "showGameOver");
        EXPECT_EQ(loadout.level, level);
        EXPECT_EQ(gameRunning, 0);
        for (const std::string& c : ShellLog::calls) EXPECT_NE(c, "showEnde");
    }
}

// Levels count from 0, so 99 is the last of a hundred. There is no next level to start, and the
// level number must not move on to 100.
TEST_F(FinishTest, WinningTheLastLevelCongratulatesAndEndsTheGame) {
    ASSERT_EQ(startLevel(99), LevelStartResult::Started);
    loadout.score = 98765;
    endLevel(true, false);
    finishLevel();
    const std::vector<std::string> expected = {
        "setPause(1,0)",          "showEnde",     "offerHighScore(98765,99)", "closeMusic",
        "enableGameMenuItems(0)", "repaintWindow"};
    EXPECT_EQ(ShellLog::calls, expected);
    EXPECT_EQ(gameRunning, 0);
    EXPECT_EQ(loadout.level, 99);
}

// The other side of the limit: from 98 the game still goes on, without the congratulation.
TEST_F(FinishTest, WinningTheLastButOneLevelStartsTheLast) {
    ASSERT_EQ(startLevel(98), LevelStartResult::Started);
    endLevel(true, false);
    finishLevel();
    EXPECT_EQ(loadout.level, 99);
    EXPECT_EQ(gameRunning, 1);
    for (const std::string& c : ShellLog::calls) EXPECT_NE(c, "showEnde");
}

TEST_F(FinishTest, StopGameLeavesLoadoutSnapshotAndPlayAsTheyAre) {
    loadout.score = 55;
    play.frame = 123;
    // Plain byte copies let memcmp compare the whole structures, so a change to any field is
    // noticed without naming the fields.
    unsigned char loadoutBefore[sizeof loadout], snapshotBefore[sizeof loadoutSnapshot];
    unsigned char playBefore[sizeof play], levelBefore[sizeof activeLevel];
    std::memcpy(loadoutBefore, &loadout, sizeof loadout);
    std::memcpy(snapshotBefore, &loadoutSnapshot, sizeof loadoutSnapshot);
    std::memcpy(playBefore, &play, sizeof play);
    std::memcpy(levelBefore, &activeLevel, sizeof activeLevel);
    ShellLog::calls.clear();
    stopGame();
    // The repaint in the lists above is missing here, so it comes from finishLevel and not from
    // stopGame.
    const std::vector<std::string> expected = {"closeMusic", "enableGameMenuItems(0)"};
    EXPECT_EQ(ShellLog::calls, expected);
    EXPECT_EQ(gameRunning, 0);
    EXPECT_EQ(std::memcmp(&loadout, loadoutBefore, sizeof loadout), 0);
    EXPECT_EQ(std::memcmp(&loadoutSnapshot, snapshotBefore, sizeof loadoutSnapshot), 0);
    EXPECT_EQ(std::memcmp(&play, playBefore, sizeof play), 0);
    // Every byte is meant, padding included: that is the point of the comparison.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    EXPECT_EQ(std::memcmp(&activeLevel, levelBefore, sizeof activeLevel), 0);
}

// ---- With touches (the test sheet) ---------------------------------------------------------

class OutcomeTouchTest : public OutcomeTest {
protected:
    void SetUp() override {
        OutcomeTest::SetUp();
        loadTestSheet();
        ASSERT_TRUE(graphicsSheet.valid);
    }
    // The sheet is global. Marking it invalid again keeps later tests from running with touches.
    void TearDown() override { graphicsSheet.valid = false; }
};

// With energy 1 and no lives left, a single touch ends the game. The hit sets levelWon and the
// debris then sets levelLost within the same step, so both flags stand and finishLevel has to
// decide between them.
TEST_F(OutcomeTouchTest, LastShipLostInTheWinningStepLosesTheLevel) {
    playPastIntro();
    // This fixture does not install the log itself, and the step below plays an effect.
    ShellLog::install();
    activeLevel.colours[Green].toDestroy = 1;
    loadout.energy = 1;
    loadout.lives = 0;
    // The last required object sits on the ship; a bullet destroys it and its debris still hurts.
    placeObject(0, Green, ship.x - 16, ship.y);
    placeShot(0, 0, ship.x, ship.y - 8);
    gameStep();
    EXPECT_EQ(objects[0].state, 2);
    EXPECT_EQ(play.levelWon, 1);
    EXPECT_EQ(play.levelLost, 1);
    EXPECT_EQ(play.lossReason.kind, LossKind::NoLivesLeft);
    EXPECT_EQ(ship.dying, 1);
    EXPECT_EQ(ShellLog::calls.front(), "playEffect(6)");  // the damage check comes last

    // Jumps over the closing sequence and gives finishLevel the pair of flags that a real step has
    // produced.
    play.levelOver = 1;
    ShellLog::calls.clear();
    ShellLog::gameOverChoice = 2;
    finishLevel();
    ASSERT_GE(ShellLog::calls.size(), 2u);
    EXPECT_EQ(ShellLog::calls[1], "showGameOver");
    EXPECT_EQ(gameRunning, 0);
}

}  // namespace
