// The frame clock on a timer the test ticks by hand: when frames are posted, how late ticks are
// counted, the statistic, and what pausing and resuming do; then the timer thread of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "clock/frame_clock.h"
#include "config/settings.h"
#include "fixtures/game_fixture.h"
#include "gfx/play_screen.h"
#include "platform/headless/headless_timer.h"
#include "platform/headless/headless_window.h"
#include "platform/joystick_host.h"
#include "platform/media_host.h"
#include "platform/posix/timer_thread.h"
#include "platform/wave_host.h"

namespace {

class FrameClockTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        settings = Settings{};
        joystickHost = {};
        resetGameClock();
        useHeadlessTimer();
        useHeadlessWindow();
    }

    static int32_t framesPosted() {
        int32_t n = 0;
        for (const PostedMessage& m : headlessWindow.posted)
            if (m.message == WM_USER) ++n;
        return n;
    }

    // Ticks once; when that posted a frame, handles it as the window would. Returns whether a
    // frame came.
    static bool tickAndHandle() {
        const int32_t before = framesPosted();
        headlessTimerTick(1);
        if (framesPosted() == before) return false;
        headlessWindow.posted.clear();
        onFrame();
        return true;
    }

    // A game past its intro with the clock running.
    void startRunning() {
        startPlaying(0);
        ASSERT_TRUE(setPause(false, false));
        ASSERT_NE(headlessTimer.callback, nullptr);
    }
};

TEST_F(FrameClockTest, FramesComeEveryGameSpeedUTTicksWhenEachIsHandledAtOnce) {
    struct Case {
        int32_t ticksPerFrame;
        int32_t ticks;
        std::string postedOn;  // the ticks that posted a frame
    };
    const Case cases[] = {
        {1, 6, "2 3 4 5 6 "},
        {3, 13, "4 7 10 13 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticksPerFrame);
        SetUp();
        settings.gameSpeedUT = c.ticksPerFrame;
        startRunning();
        std::string postedOn;
        for (int32_t t = 1; t <= c.ticks; ++t)
            if (tickAndHandle()) postedOn += std::to_string(t) + " ";
        EXPECT_EQ(postedOn, c.postedOn);
        EXPECT_EQ(gameClock.lateTicks, 0);
    }
}

TEST_F(FrameClockTest, FrameMessageIsWUserWithWParam1AndNeverQueuedTwice) {
    startRunning();
    headlessTimerTick(40);  // nobody handles the first frame
    ASSERT_EQ(headlessWindow.posted.size(), 1u);
    EXPECT_EQ(headlessWindow.posted[0].message, WM_USER);
    EXPECT_EQ(headlessWindow.posted[0].wParam, 1u);
    EXPECT_EQ(gameClock.framePending, 1);
}

TEST_F(FrameClockTest, SlowStepCountsLateTicksAndTheNextFrameRestartsTheCount) {
    settings.gameSpeedUT = 3;
    startRunning();
    headlessTimerTick(4);  // the first frame, left waiting
    ASSERT_EQ(framesPosted(), 1);
    headlessTimerTick(2);  // ticks 5 and 6: not yet due
    EXPECT_EQ(gameClock.lateTicks, 0);
    headlessTimerTick(3);  // ticks 7 to 9: due, still pending
    EXPECT_EQ(gameClock.lateTicks, 3);
    EXPECT_EQ(framesPosted(), 1);

    headlessWindow.posted.clear();
    onFrame();
    EXPECT_EQ(gameClock.framePending, 0);
    headlessTimerTick(1);  // the first tick after: posted at once
    EXPECT_EQ(framesPosted(), 1);
    EXPECT_EQ(gameClock.ticksSinceFrame, 1);
    EXPECT_EQ(gameClock.lateTicks, 3);
}

// The ticks a tick calls quiet are exactly the ones that would neither post nor count late,
// whenever the window handles its frames: so a timer that runs them late changes nothing.
TEST_F(FrameClockTest, QuietTicksAreExactlyTheOnesThatOnlyCount) {
    for (const int32_t ticksPerFrame : {1, 2, 3, 5}) {
        SCOPED_TRACE(ticksPerFrame);
        SetUp();
        settings.gameSpeedUT = ticksPerFrame;
        startRunning();
        uint32_t seed = 7;
        uint32_t quiet = 0;
        int32_t quietTicks = 0;
        for (int32_t t = 1; t <= 400; ++t) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 3 == 0 && gameClock.framePending != 0) {  // the window handles it
                headlessWindow.posted.clear();
                onFrame();
            }
            const int32_t postedBefore = framesPosted();
            const int32_t lateBefore = gameClock.lateTicks;
            headlessTimerTick(1);
            const bool onlyCounted =
                framesPosted() == postedBefore && gameClock.lateTicks == lateBefore;
            if (quiet > 0) {
                EXPECT_TRUE(onlyCounted) << "tick " << t;
                --quiet;
                ++quietTicks;
            } else {
                EXPECT_FALSE(onlyCounted && t > 1) << "tick " << t << " could have been quiet";
            }
            quiet = headlessTimer.lastQuiet;
        }
        EXPECT_EQ(quietTicks > 0, ticksPerFrame > 1);
    }
}

TEST_F(FrameClockTest, PerfTextStaysEmptyUntilAFullWindowOfTicks) {
    settings.gameSpeedUT = 3;
    startRunning();
    for (int32_t t = 1; t <= 150; ++t) tickAndHandle();  // last frame on tick 148
    EXPECT_STREQ(gameClock.perfText, "");
    EXPECT_EQ(gameClock.tickCount, 150);
    headlessTimerTick(1);  // tick 151 posts
    headlessWindow.posted.clear();
    onFrame();
    EXPECT_STREQ(gameClock.perfText, "100%");
    EXPECT_STREQ(playScreenView.perfText, "100%");
    EXPECT_EQ(gameClock.tickCount, 0);
    EXPECT_EQ(gameClock.lateTicks, 0);
}

TEST_F(FrameClockTest, PerfTextIsTheShareOfTicksOnTimeRoundedDown) {
    settings.gameSpeedUT = 1;
    startRunning();
    headlessTimerTick(50);  // tick 2 posts, ticks 3 to 50 find it pending: 48 late
    ASSERT_EQ(gameClock.lateTicks, 48);
    onFrame();
    EXPECT_STREQ(gameClock.perfText, "4%");

    // 50 ticks with 17 late: 32 handled at once, one posted and left waiting, 17 late.
    headlessWindow.posted.clear();
    for (int32_t t = 0; t < 32; ++t) tickAndHandle();
    headlessTimerTick(18);
    ASSERT_EQ(gameClock.lateTicks, 17);
    onFrame();
    EXPECT_STREQ(gameClock.perfText, "66%");
}

TEST_F(FrameClockTest, NonPositiveTicksPerFrameNeitherStallsNorDividesByZero) {
    for (int32_t ticksPerFrame : {0, -3}) {
        SCOPED_TRACE(ticksPerFrame);
        SetUp();
        settings.gameSpeedUT = ticksPerFrame;
        startRunning();
        onFrame();  // a frame with no tick counted yet
        EXPECT_STREQ(gameClock.perfText, "");
        EXPECT_TRUE(tickAndHandle());
        EXPECT_TRUE(tickAndHandle());
        EXPECT_STREQ(gameClock.perfText, "100%");
    }
}

TEST_F(FrameClockTest, StrayFrameMessageDoesNotStopTheClock) {
    settings.gameSpeedUT = 1;
    startRunning();
    onFrame();  // nothing was posted
    EXPECT_EQ(gameClock.framePending, 0);
    headlessTimerTick(2);
    EXPECT_EQ(framesPosted(), 1);
}

TEST_F(FrameClockTest, PauseAndResumeDoNothingWhileNoGameRuns) {
    ASSERT_EQ(gameRunning, 0);
    EXPECT_FALSE(setPause(true, true));
    EXPECT_EQ(gameClock.pauseIndicator, 0);
    EXPECT_FALSE(setPause(false, false));
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(headlessTimer.setCalls, 0);
    EXPECT_TRUE(headlessWindow.messageBoxes.empty());
}

TEST_F(FrameClockTest, ResumeStartsTheTimerAtGameSpeedMS) {
    settings.gameSpeedMS = 22;
    startPlaying(0);
    EXPECT_TRUE(setPause(false, false));
    EXPECT_EQ(gameClock.paused, 0);
    EXPECT_EQ(playScreenView.paused, 0);
    EXPECT_EQ(headlessTimer.intervalMs, 22);
    EXPECT_EQ(gameClock.timerId, headlessTimer.id);
    EXPECT_EQ(gameClock.timerPeriod, kTimerResolutionMs);
}

TEST_F(FrameClockTest, PauseStopsTheTimerAndAskForARepaintWithoutErasing) {
    startRunning();
    EXPECT_TRUE(setPause(true, true));
    EXPECT_EQ(headlessTimer.callback, nullptr);
    EXPECT_EQ(gameClock.timerId, 0u);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(gameClock.pauseIndicator, 1);
    EXPECT_EQ(playScreenView.paused, 1);
    EXPECT_EQ(playScreenView.pauseIndicator, 1);
    EXPECT_TRUE(headlessWindow.invalid);
    EXPECT_FALSE(headlessWindow.erase);
}

TEST_F(FrameClockTest, PausingTwiceOnlyChangesThePauseIndicator) {
    startRunning();
    ASSERT_TRUE(setPause(true, true));
    headlessWindow.invalid = false;
    const int32_t kills = headlessTimer.killCalls;

    EXPECT_FALSE(setPause(true, false));
    EXPECT_EQ(gameClock.pauseIndicator, 0);
    EXPECT_EQ(playScreenView.pauseIndicator, 0);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(headlessTimer.killCalls, kills);
    EXPECT_FALSE(headlessWindow.invalid);

    EXPECT_FALSE(setPause(true, true));
    EXPECT_EQ(gameClock.pauseIndicator, 1);
}

TEST_F(FrameClockTest, ResumingARunningGameDoesNothing) {
    startRunning();
    const uint32_t id = gameClock.timerId;
    EXPECT_FALSE(setPause(false, false));
    EXPECT_EQ(headlessTimer.setCalls, 1);
    EXPECT_EQ(gameClock.timerId, id);
}

TEST_F(FrameClockTest, ResumeForgetsHeldKeysButNotTheAutofireRepeat) {
    startPlaying(0);
    keyState = KeyState{1, 1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(setPause(false, false));
    EXPECT_EQ(keyState.up, 0);
    EXPECT_EQ(keyState.down, 0);
    EXPECT_EQ(keyState.left, 0);
    EXPECT_EQ(keyState.right, 0);
    EXPECT_EQ(keyState.fire, 0);
    EXPECT_EQ(keyState.escape, 0);
    EXPECT_EQ(keyState.fireRepeat, 1);
}

TEST_F(FrameClockTest, TimerThatCannotBeSetShowsTheErrorAndStaysPaused) {
    settings.gameSpeedMS = 0;
    startPlaying(0);
    keyState.up = 1;
    EXPECT_FALSE(setPause(false, false));
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(gameClock.timerId, 0u);
    EXPECT_EQ(keyState.up, 1);
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
    EXPECT_EQ(headlessWindow.messageBoxes[0].text, "Kann keinen Timer einrichten!");
    EXPECT_EQ(headlessWindow.messageBoxes[0].title, "Fehler");
    EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_OK | MB_ICONERROR);

    settings.gameSpeedMS = 16;  // the next resume tries again
    EXPECT_TRUE(setPause(false, false));
    EXPECT_EQ(gameClock.paused, 0);
}

// A resume that fails leaves the game silent: no effect device, no music over a frozen field.
TEST_F(FrameClockTest, TimerThatCannotBeSetResumesNeitherEffectsNorMusic) {
    static int32_t opens;
    static std::vector<uint32_t> commands;
    opens = 0;
    commands.clear();
    waveHost = {};
    waveHost.open = [](const uint8_t*, uint32_t) {
        ++opens;
        return WAVERR_NONE;
    };
    mediaHost.sendCommand = [](uint32_t, uint32_t command, uint32_t, void*) {
        commands.push_back(command);
        return 0u;
    };
    soundBank.slots[SfxShot].loaded = 1;
    musicPlayer.deviceId = 7;
    settings.music = 1;
    startPlaying(0);
    settings.gameSpeedMS = 0;
    EXPECT_FALSE(setPause(false, false));
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(soundBank.deviceOpen);
    EXPECT_TRUE(commands.empty());

    settings.gameSpeedMS = 16;  // with a timer both come back
    EXPECT_TRUE(setPause(false, false));
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(soundBank.deviceOpen);
    EXPECT_EQ(commands, std::vector<uint32_t>{MCI_PLAY});

    closeDevice();
    soundBank.slots[SfxShot].loaded = 0;
    musicPlayer.deviceId = 0;
    waveHost = {};
    mediaHost = {};
}

TEST_F(FrameClockTest, ResumeLooksForTheSelectedJoystick) {
    settings.joystick = 1;  // and no joystick host: none attached
    startPlaying(0);
    EXPECT_TRUE(setPause(false, false));
    EXPECT_EQ(settings.joystick, 0);
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
    EXPECT_EQ(headlessWindow.messageBoxes[0].title, "Tovrin");
}

TEST_F(FrameClockTest, RunningClockStepsTheGameOnEachFrame) {
    startRunning();
    const int32_t frame = play.frame;
    headlessTimerTick(4);
    onFrame();
    EXPECT_EQ(play.frame, frame + 1);
}

TEST_F(FrameClockTest, FramePostedBeforeAPauseSkipsTheStepButStillFinishesAndCounts) {
    settings.gameSpeedUT = 3;
    startRunning();
    ShellLog::install();
    headlessTimerTick(150);  // frame posted on tick 4; ticks 7 to 150 late
    ASSERT_EQ(gameClock.framePending, 1);
    ASSERT_TRUE(setPause(true, true));

    const int32_t frame = play.frame;
    play.levelOver = 1;
    play.levelLost = 1;
    onFrame();
    EXPECT_EQ(play.frame, frame);  // no step
    EXPECT_NE(std::find(ShellLog::calls.begin(), ShellLog::calls.end(), "showGameOver"),
              ShellLog::calls.end());
    EXPECT_STREQ(gameClock.perfText, "4%");  // (150 - 144) * 100 / 150
    EXPECT_EQ(gameClock.framePending, 0);
}

TEST_F(FrameClockTest, StopClockKillsTheRunningTimer) {
    startRunning();
    stopClock();
    EXPECT_EQ(headlessTimer.callback, nullptr);
    EXPECT_EQ(gameClock.timerId, 0u);
    const int32_t kills = headlessTimer.killCalls;
    stopClock();
    EXPECT_EQ(headlessTimer.killCalls, kills);
}

}  // namespace

// The timer thread behind the clock in the game. Waits are for events, with generous limits;
// nothing depends on how fast this machine is.
namespace {

using namespace std::chrono_literals;

std::atomic<int32_t> ticks{0};
uint32_t countTick() {
    ++ticks;
    return 0;
}

template <typename Predicate>
bool eventually(Predicate done) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class PosixTimerTest : public ::testing::Test {
protected:
    void SetUp() override { ticks = 0; }
};

TEST_F(PosixTimerTest, RefusesIntervalsOutsideTheMultimediaTimersRange) {
    EXPECT_EQ(posixTimerHost.setEvent(0, countTick), 0u);
    EXPECT_EQ(posixTimerHost.setEvent(-16, countTick), 0u);
    EXPECT_EQ(posixTimerHost.setEvent(kLongestIntervalMs + 1, countTick), 0u);
    EXPECT_EQ(posixTimerHost.setEvent(INT32_MAX, countTick), 0u);
    const uint32_t longest = posixTimerHost.setEvent(kLongestIntervalMs, countTick);
    EXPECT_NE(longest, 0u);
    posixTimerHost.killEvent(longest);
}

TEST_F(PosixTimerTest, TicksUntilKilledAndNeverAfter) {
    const uint32_t a = posixTimerHost.setEvent(1, countTick);
    ASSERT_NE(a, 0u);
    ASSERT_TRUE(eventually([] { return ticks >= 5; }));
    posixTimerHost.killEvent(a);
    const int32_t atKill = ticks;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, atKill);

    const uint32_t b = posixTimerHost.setEvent(1, countTick);
    EXPECT_GT(b, a);  // ids are not reused
    posixTimerHost.killEvent(b);
    posixTimerHost.killEvent(b);  // twice, or an unknown id: nothing happens
    posixTimerHost.killEvent(0);
}

std::mutex heldByKiller;
std::atomic<bool> tickWaiting{false};
uint32_t tickNeedingTheLock() {
    tickWaiting = true;
    std::lock_guard<std::mutex> guard(heldByKiller);
    ++ticks;
    return 0;
}

// The misuse the clock avoids: killing while holding the lock the tick waits for. It must not
// hang, and the one blocked tick is the last.
TEST_F(PosixTimerTest, KillWhileTheTickWaitsForTheCallersLockReturns) {
    tickWaiting = false;
    std::unique_lock<std::mutex> held(heldByKiller);
    const uint32_t id = posixTimerHost.setEvent(1, tickNeedingTheLock);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(eventually([] { return tickWaiting.load(); }));

    std::atomic<bool> killed{false};
    std::thread killer([&] {
        posixTimerHost.killEvent(id);
        killed = true;
    });
    const bool returned = eventually([&] { return killed.load(); });
    held.unlock();
    killer.join();
    EXPECT_TRUE(returned);
    ASSERT_TRUE(eventually([] { return ticks == 1; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, 1);
}

std::atomic<uint32_t> selfId{0};
uint32_t tickKillingItself() {
    if (selfId == 0) return 0;  // a tick before setEvent returned
    ++ticks;
    posixTimerHost.killEvent(selfId);
    return 0;
}

TEST_F(PosixTimerTest, CallbackMayKillItsOwnTimer) {
    selfId = 0;
    ticks = 0;
    selfId = posixTimerHost.setEvent(1, tickKillingItself);
    ASSERT_NE(selfId, 0u);
    ASSERT_TRUE(eventually([] { return ticks >= 1; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, 1);
}

std::atomic<int32_t> ticksAfterStall{0};
std::atomic<bool> stalled{false};
uint32_t stallOnce() {
    if (!stalled.exchange(true)) {
        std::this_thread::sleep_for(200ms);  // ten intervals missed
        return 0;
    }
    ++ticksAfterStall;
    return 0;
}

TEST_F(PosixTimerTest, AThreadFarBehindStartsOverInsteadOfCatchingUp) {
    stalled = false;
    ticksAfterStall = 0;
    const uint32_t id = posixTimerHost.setEvent(20, stallOnce);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(eventually([] { return stalled.load(); }));
    ASSERT_TRUE(eventually([] { return ticksAfterStall >= 1; }));
    std::this_thread::sleep_for(40ms);
    const int32_t soon = ticksAfterStall;
    posixTimerHost.killEvent(id);
    // Catching up would fire the nine missed ticks at once.
    EXPECT_LE(soon, 4);
}

// A callback that calls every following tick quiet: the thread sleeps until it is killed, and
// the kill still runs the ticks whose time had come.
std::atomic<bool> firstTick{false};
uint32_t countTickAndSleep() {
    ++ticks;
    firstTick = true;
    return kMostQuietTicks;
}

TEST_F(PosixTimerTest, KillRunsTheQuietTicksWhoseTimeHasCome) {
    firstTick = false;
    const uint32_t id = posixTimerHost.setEvent(10, countTickAndSleep);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(eventually([] { return firstTick.load(); }));
    const auto first = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(45ms);
    EXPECT_EQ(ticks, 1);  // asleep through the quiet ones
    posixTimerHost.killEvent(id);
    const auto killed = std::chrono::steady_clock::now();
    // The ticks 10, 20, 30 and 40 ms after the first one had come; none after the kill.
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 2 + (killed - first) / 10ms);
    const int32_t atKill = ticks;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, atKill);
}

// Two quiet ticks after each one: every tick still comes, with a wake-up for every third.
std::atomic<long> timerThreadSleeps{-1};
long voluntarySwitchesOfThisThread() {
    std::ifstream status("/proc/thread-self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::atol(line.substr(line.find(':') + 1).c_str());
    return -1;
}
uint32_t countTickAndSwitches() {
    timerThreadSleeps = voluntarySwitchesOfThisThread();
    ++ticks;
    return 2;
}

TEST_F(PosixTimerTest, QuietTicksComeWithTheNextTickInOneWakeUp) {
    timerThreadSleeps = -1;
    const uint32_t id = posixTimerHost.setEvent(2, countTickAndSwitches);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(eventually([] { return ticks >= 1; }));
    const long sleepsAtStart = timerThreadSleeps;
    const int32_t ticksAtStart = ticks;
    ASSERT_TRUE(eventually([] { return ticks >= 61; }));
    posixTimerHost.killEvent(id);
    ASSERT_GE(sleepsAtStart, 0) << "no /proc/thread-self/status";
    const long sleeps = timerThreadSleeps - sleepsAtStart;
    const int32_t counted = ticks - ticksAtStart;
    // One sleep per three ticks; a tick that wakes the thread by itself would make it one each.
    EXPECT_LE(sleeps, counted / 2) << counted << " ticks";
    EXPECT_GE(sleeps, counted / 3 - 2) << counted << " ticks";
}

// The clock on the real timer thread: frames come while it runs and stop with the pause,
// though the window's thread hands them back from another thread.
std::atomic<int32_t> framesSeen{0};

TEST_F(FrameClockTest, RealTimerPostsFramesUntilPaused) {
    framesSeen = 0;
    settings.gameSpeedUT = 1;
    settings.gameSpeedMS = 1;
    timerHost = posixTimerHost;
    windowHost.postMessage = [](uint32_t message, WParam, LParam) {
        if (message == WM_USER) ++framesSeen;
    };
    startPlaying(0);
    ASSERT_TRUE(setPause(false, false));
    for (int32_t frame = 1; frame <= 5; ++frame) {
        ASSERT_TRUE(eventually([&] { return framesSeen >= frame; }));
        onFrame();
    }
    ASSERT_TRUE(setPause(true, true));
    const int32_t atPause = framesSeen;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(framesSeen, atPause);
    EXPECT_EQ(gameClock.timerId, 0u);
}

}  // namespace
