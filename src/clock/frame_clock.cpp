#include "clock/frame_clock.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "clock/joystick_input.h"
#include "clock/key_input.h"
#include "config/settings.h"
#include "game/controls.h"
#include "game/game_step.h"
#include "game/play_state.h"
#include "gfx/play_screen.h"
#include "gfx/screen_layout.h"
#include "platform/messages.h"
#include "platform/timer_host.h"
#include "platform/window_host.h"
#include "store/recording.h"

GameClock gameClock{};
void (*playbackEnded)() = nullptr;
std::mutex clockLock;

namespace {

// The play screen draws the overlay from its own copy.
void showPauseState() {
    playScreenView.paused = gameClock.paused;
    playScreenView.pauseIndicator = gameClock.pauseIndicator;
}

// A counter left running while no frame is handled must not overflow.
void countUp(int32_t& counter) {
    if (counter < INT32_MAX) ++counter;
}

}  // namespace

bool setPause(bool pause, bool showIndicator) {
    if (!gameRunning) return false;

    if (pause) {
        gameClock.pauseIndicator = showIndicator ? 1 : 0;
        showPauseState();
        if (gameClock.paused) return false;
        timerHost.killEvent(gameClock.timerId);
        gameClock.timerId = 0;
        gameClock.paused = 1;
        showPauseState();
        closeDevice();
        if (musicDeviceOpen()) pauseMusic();
        windowHost.invalidate(false);
        return true;
    }

    if (!gameClock.paused) return false;
    if (settings.joystick != 0 && !playback.active) detectJoystick();
    // The timer first: a game that cannot run must stay silent, not play its music over a
    // frozen field. Its ticks only post frames, which this thread handles after the return.
    gameClock.timerPeriod = kTimerResolutionMs;
    gameClock.timerId = timerHost.setEvent(settings.gameSpeedMS, onTimerTick);
    if (gameClock.timerId == 0) {
        windowHost.messageBox("Kann keinen Timer einrichten!", "Fehler", MB_OK | MB_ICONERROR);
        return false;
    }
    openDevice();
    if (musicDeviceOpen()) resumeMusic();
    // Keys released while paused or inactive sent no key-up. A playback's keys are the
    // recording's, which says where they were cleared.
    if (!playback.active) clearHeldKeys();
    recordResume(settings.joystick, screenLayout.clientWidth, screenLayout.clientHeight,
                 screenLayout.margin, settings.gameSpeedMS, settings.gameSpeedUT);
    gameClock.paused = 0;
    showPauseState();
    return true;
}

uint32_t onTimerTick() {
    bool post = false;
    uint32_t quiet = 0;
    {
        std::lock_guard<std::mutex> lock(clockLock);
        countUp(gameClock.tickCount);
        const bool due = gameClock.ticksSinceFrame >= settings.gameSpeedUT;
        if (gameClock.framePending == 0 && due) {
            post = true;
            gameClock.framePending += 1;
            gameClock.ticksSinceFrame = 1;
        } else {
            if (due) countUp(gameClock.lateTicks);
            countUp(gameClock.ticksSinceFrame);
        }
        // Until the next frame is due the ticks only count: the timer need not wake for them.
        if (gameClock.ticksSinceFrame < settings.gameSpeedUT)
            quiet = static_cast<uint32_t>(settings.gameSpeedUT - gameClock.ticksSinceFrame);
    }
    // Posted outside the lock: the window's thread, woken by the post, may run the whole frame
    // before this thread runs again, and the frame's end takes the lock.
    if (post) windowHost.postMessage(WM_USER, 1, 0);
    return quiet;
}

void onFrame() {
    if (playback.active) {
        playbackFrame(gameClock.paused != 0);
        if (playback.ended && playbackEnded != nullptr) playbackEnded();
    } else {
        if (!gameClock.paused) {
            gameStep();
            recordStepDone();
            keysSeenByStep();
        }
        finishLevel();
        recordingFlush();
    }

    std::lock_guard<std::mutex> lock(clockLock);
    const int64_t window = int64_t{settings.gameSpeedUT} * 50;
    if (gameClock.tickCount > 0 && gameClock.tickCount >= window) {
        const int64_t onTime = int64_t{gameClock.tickCount} - gameClock.lateTicks;
        (void)std::snprintf(gameClock.perfText, sizeof gameClock.perfText, "%ld%%",
                            static_cast<long>(onTime * 100 / gameClock.tickCount));
        static_assert(sizeof playScreenView.perfText == sizeof gameClock.perfText);
        std::memcpy(playScreenView.perfText, gameClock.perfText, sizeof playScreenView.perfText);
        gameClock.tickCount = 0;
        gameClock.lateTicks = 0;
    }
    // A stray frame message must not leave the count below zero, or no frame would come again.
    if (gameClock.framePending > 0) gameClock.framePending -= 1;
}

void stopClock() {
    if (gameClock.timerId == 0) return;
    timerHost.killEvent(gameClock.timerId);
    gameClock.timerId = 0;
}

void resetGameClock() {
    {
        std::lock_guard<std::mutex> lock(clockLock);
        gameClock = GameClock{};
    }
    showPauseState();
    playScreenView.perfText[0] = '\0';
}
