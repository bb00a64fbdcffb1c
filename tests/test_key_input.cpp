// The key table: which keys steer, fire, skip and pick weapons, and what a pause lets through.
#include <gtest/gtest.h>

#include <cstring>

#include "clock/frame_clock.h"
#include "clock/key_input.h"
#include "config/settings.h"
#include "fixtures/game_fixture.h"
#include "platform/headless/headless_timer.h"
#include "platform/headless/headless_window.h"
#include "platform/messages.h"

namespace {

struct FlagKey {
    int32_t vk;
    int32_t KeyState::*flag;
};

constexpr FlagKey kFlagKeys[] = {
    {VK_UP, &KeyState::up},     {VK_NUMPAD8, &KeyState::up},   {'D', &KeyState::up},
    {VK_DOWN, &KeyState::down}, {VK_NUMPAD2, &KeyState::down}, {'C', &KeyState::down},
    {'X', &KeyState::down},     {VK_LEFT, &KeyState::left},    {VK_NUMPAD4, &KeyState::left},
    {'S', &KeyState::left},     {VK_RIGHT, &KeyState::right},  {VK_NUMPAD6, &KeyState::right},
    {'F', &KeyState::right},    {VK_SPACE, &KeyState::fire},   {VK_ESCAPE, &KeyState::escape},
};

int32_t KeyState::*const kAllFlags[] = {&KeyState::up,    &KeyState::down, &KeyState::left,
                                        &KeyState::right, &KeyState::fire, &KeyState::fireRepeat,
                                        &KeyState::escape};

bool sameKeys(const KeyState& a, const KeyState& b) {
    for (int32_t KeyState::*f : kAllFlags)
        if (a.*f != b.*f) return false;
    return true;
}

class KeyInputTest : public GameTest {
protected:
    // Every test starts from default settings, a reset clock and the headless timer and window, so
    // nothing a previous test set up can reach it. The base fixture is set up first.
    void SetUp() override {
        GameTest::SetUp();
        settings = Settings{};
        resetGameClock();
        useHeadlessTimer();
        useHeadlessWindow();
    }

    // The unpause after startPlaying is needed because the clock starts out paused and key-downs
    // are ignored in a pause. A failed ASSERT here leaves only this helper, not the calling test.
    void startRunning() {
        startPlaying(0);
        ASSERT_TRUE(setPause(false, false));
    }

    // Six weapons, of which the player owns those in `owned` (bit k), with `selected` chosen.
    static void arm(int32_t owned, int32_t selected) {
        // A weapon counts as owned when it has shots left: 0b100001 gives weapons 0 and 5 fifty
        // shots each and the other four none.
        for (int32_t k = 0; k < kWeaponCount; ++k) loadout.shotCount[k] = (owned >> k) & 1 ? 50 : 0;
        loadout.weapon = selected;
        // Cleared last, so that a 1 seen later can only come from the key press under test.
        play.loadoutDirty = 0;
    }
};

TEST_F(KeyInputTest, EveryTableKeySetsItsFlagOnKeyDownAndClearsItOnKeyUp) {
    startRunning();
    for (const FlagKey& k : kFlagKeys) {
        SCOPED_TRACE(k.vk);
        keyState = {};
        onKeyDown(k.vk);
        KeyState expected{};
        expected.*k.flag = 1;
        EXPECT_TRUE(sameKeys(keyState, expected));
        // Marks the press as seen by a step. Without this the key-up would be held back until the
        // next step, as in the tap tests below, and the flag would still be 1.
        keysSeenByStep();
        onKeyUp(k.vk);
        EXPECT_TRUE(sameKeys(keyState, KeyState{}));
    }
}

TEST_F(KeyInputTest, EachSpacePressClearsTheAutofireRepeat) {
    startRunning();
    // Set by hand, since the test runs no frames that could set it.
    keyState.fireRepeat = 1;
    onKeyDown(VK_SPACE);
    EXPECT_EQ(keyState.fire, 1);
    EXPECT_EQ(keyState.fireRepeat, 0);
    keysSeenByStep();
    keyState.fireRepeat = 1;
    onKeyUp(VK_SPACE);
    EXPECT_EQ(keyState.fire, 0);
    EXPECT_EQ(keyState.fireRepeat, 1);  // only a new press clears it
}

// A press and its release both between two steps: the next step still sees the key, once.
TEST_F(KeyInputTest, ATapBetweenTwoStepsFiresOnce) {
    startRunning();
    quietField();
    for (const int32_t weapon : {0, 1}) {  // without and with autofire
        SCOPED_TRACE(weapon);
        arm(0b11, weapon);
        loadout.autofire[1] = 1;
        // The shots and their counter are cleared together, so the second weapon starts with none
        // in flight and the count of 1 below is its own.
        std::memset(shots, 0, sizeof shots);
        play.shotsInFlight = 0;
        onFrame();
        onKeyDown(VK_SPACE);
        onKeyUp(VK_SPACE);
        // The release has arrived, but no step has seen the press yet, so the flag must stay up
        // until the next frame has used it.
        EXPECT_EQ(keyState.fire, 1);
        onFrame();
        EXPECT_EQ(play.shotsInFlight, 1);
        EXPECT_EQ(keyState.fire, 0);
        // The shot may leave the field meanwhile, so 0 is fine as well as 1. A 2 would mean that
        // the one tap fired again.
        for (int i = 0; i < 10; ++i) {
            onFrame();
            EXPECT_LE(play.shotsInFlight, 1);
        }
    }
}

TEST_F(KeyInputTest, ATapOfEscSkipsTheIntro) {
    startRunning();
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    // The intro must really be running, or the check for 0 at the end would prove nothing.
    ASSERT_EQ(play.introRunning, 1);
    onFrame();
    onKeyDown(VK_ESCAPE);
    onKeyUp(VK_ESCAPE);
    onFrame();
    EXPECT_EQ(play.introRunning, 0);
    EXPECT_EQ(keyState.escape, 0);
}

TEST_F(KeyInputTest, ATapOfAnArrowSteersForOneStep) {
    startRunning();
    quietField();
    onFrame();
    const int32_t x = ship.x;
    onKeyDown(VK_RIGHT);
    onKeyUp(VK_RIGHT);
    onFrame();
    EXPECT_GT(ship.x, x);
    EXPECT_EQ(ship.xSpeed, 1);
    EXPECT_EQ(keyState.right, 0);
    onFrame();
    EXPECT_LT(ship.xSpeed, 1);  // no longer pushed: the ship slows down again
}

// A key one step has seen pressed lets go at once, as it always did; so does any key while paused.
TEST_F(KeyInputTest, AHeldKeyLetsGoAtItsKeyUp) {
    startRunning();
    quietField();
    // Two frames see this press, so its key-up has nothing to wait for and clears the flag without
    // another frame.
    onKeyDown(VK_LEFT);
    onFrame();
    onFrame();
    EXPECT_EQ(keyState.left, 1);
    onKeyUp(VK_LEFT);
    EXPECT_EQ(keyState.left, 0);

    // No step sees this press before the pause. The key-up still clears it at once, and the frame
    // after resuming shows that nothing of it was kept for later.
    onKeyDown(VK_UP);
    onKeyDown('P');
    onKeyUp(VK_UP);
    EXPECT_EQ(keyState.up, 0);
    onKeyDown('P');
    onFrame();
    EXPECT_EQ(keyState.up, 0);
}

// Tapped again before the step, the key is held: its second key-down cancels the first release.
TEST_F(KeyInputTest, ATapThenAPressBeforeTheStepKeepsTheKeyHeld) {
    startRunning();
    quietField();
    onKeyDown(VK_DOWN);
    onKeyUp(VK_DOWN);
    onKeyDown(VK_DOWN);
    // After a plain tap the flag is 0 once a frame has run. Here it must outlast two frames, which
    // shows that the first release was dropped.
    onFrame();
    onFrame();
    EXPECT_EQ(keyState.down, 1);
    onKeyUp(VK_DOWN);
    EXPECT_EQ(keyState.down, 0);
}

TEST_F(KeyInputTest, KeysOutsideTheTableChangeNothing) {
    startRunning();
    // All six weapons are owned, so a key wrongly taken for a weapon key would change the
    // selection and be noticed. '0' and '7' lie just outside the weapon keys '1' to '6'.
    arm(0b111111, 0);
    const int32_t others[] = {'A',       'Q',   'W',    'E',        '0',       '7',
                              VK_RETURN, VK_F1, VK_F12, VK_NUMPAD0, VK_NUMPAD9};
    for (int32_t vk : others) {
        SCOPED_TRACE(vk);
        onKeyDown(vk);
        EXPECT_TRUE(sameKeys(keyState, KeyState{}));
        EXPECT_EQ(gameClock.paused, 0);
        EXPECT_EQ(loadout.weapon, 0);
        onKeyUp(vk);
    }
}

TEST_F(KeyInputTest, WhilePausedKeyDownsAreIgnoredButKeyUpsStillClear) {
    startRunning();
    arm(0b111111, 0);
    ASSERT_TRUE(setPause(true, true));
    for (const FlagKey& k : kFlagKeys) {
        SCOPED_TRACE(k.vk);
        keyState = {};
        onKeyDown(k.vk);
        EXPECT_TRUE(sameKeys(keyState, KeyState{}));
        // Stands for a key that was already down when the pause began; the key-down above cannot
        // set it now.
        keyState.*k.flag = 1;
        onKeyUp(k.vk);
        EXPECT_EQ(keyState.*k.flag, 0);
    }
    // Weapon 3 is owned and not selected, so only the pause can keep '4' from choosing it.
    onKeyDown('4');
    EXPECT_EQ(loadout.weapon, 0);
    EXPECT_EQ(play.loadoutDirty, 0);
}

TEST_F(KeyInputTest, PAndF3TogglePauseWithTheOverlay) {
    startRunning();
    // The braced list needs one common type, hence the int32_t around 'P'. Each pass ends with the
    // game running again, ready for the next key.
    for (int32_t vk : {int32_t{'P'}, VK_F3}) {
        SCOPED_TRACE(vk);
        onKeyDown(vk);
        EXPECT_EQ(gameClock.paused, 1);
        EXPECT_EQ(gameClock.pauseIndicator, 1);
        onKeyUp(vk);
        EXPECT_EQ(gameClock.paused, 1);
        onKeyDown(vk);
        EXPECT_EQ(gameClock.paused, 0);
        // Resuming must also leave the timer with a callback, or the clock would read as running
        // while no ticks came.
        EXPECT_NE(headlessTimer.callback, nullptr);
    }
}

TEST_F(KeyInputTest, PauseKeysDoNothingOnTheTitleScreen) {
    // startRunning is left out on purpose. The clock is already paused here, so a working toggle
    // would show up as paused becoming 0 or as a timer being set.
    ASSERT_EQ(gameRunning, 0);
    onKeyDown('P');
    onKeyDown(VK_F3);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(gameClock.pauseIndicator, 0);
    EXPECT_EQ(headlessTimer.setCalls, 0);
}

TEST_F(KeyInputTest, ADirectionHeldIntoAPauseIsForgottenOnResume) {
    startRunning();
    onKeyDown(VK_LEFT);
    // Left is still down when the pause starts and its key-up is not sent, so the flag can only be
    // cleared by pausing or resuming.
    onKeyDown('P');
    onKeyDown(VK_UP);  // ignored while paused
    onKeyDown('P');
    EXPECT_EQ(keyState.left, 0);
    EXPECT_EQ(keyState.up, 0);
}

TEST_F(KeyInputTest, WeaponKeysSelectOnlyAnOwnedWeaponThatIsNotSelected) {
    struct Case {
        int32_t owned, selected, vk;
        int32_t weaponAfter, dirty;
    };
    // Digit keys count from 1 and weapons from 0, so '6' asks for weapon 5. The last row owns
    // everything except weapon 0, the one that '1' asks for.
    const Case cases[] = {
        {0b000011, 0, '2', 1, 1},                            // owned: selected
        {0b100001, 0, '6', 5, 1}, {0b000001, 0, '3', 0, 0},  // not owned
        {0b000111, 2, '3', 2, 0},                            // already selected
        {0b111110, 1, '1', 1, 0},
    };
    startRunning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        arm(c.owned, c.selected);
        onKeyDown(c.vk);
        EXPECT_EQ(loadout.weapon, c.weaponAfter);
        EXPECT_EQ(play.loadoutDirty, c.dirty);
        onKeyUp(c.vk);
        EXPECT_EQ(loadout.weapon, c.weaponAfter);
    }
}

TEST_F(KeyInputTest, NumericPadDigitsSelectNoWeapon) {
    startRunning();
    // The pad digits have key codes of their own. Arming again on each pass keeps one wrong
    // selection from failing the passes after it.
    for (int32_t vk = VK_NUMPAD0; vk <= VK_NUMPAD9; ++vk) {
        SCOPED_TRACE(vk);
        arm(0b111111, 0);
        onKeyDown(vk);
        onKeyUp(vk);
        EXPECT_EQ(loadout.weapon, 0);
        EXPECT_EQ(play.loadoutDirty, 0);
    }
}

}  // namespace
