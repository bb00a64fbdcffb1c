#include "app/playback.h"

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "clock/key_input.h"
#include "config/settings.h"
#include "game/game_step.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "platform/window_host.h"
#include "res/menu_table.h"
#include "store/recording.h"

namespace {

Recording shown;

// The player's own settings, given back when the playback ends.
struct PlayerSettings {
    int32_t speedMs, speedTicks, joystick;
};
PlayerSettings kept{};

// Started before the desktop first activated the window.
bool waitsForActivation = false;

void enableGameCommands(bool enabled) {
    for (int32_t id : kPlaybackBlockedCommands) windowHost.enableMenuItem(id, enabled);
}

// The timer reads the speed: it changes only while the clock stands.
void applySpeed(int32_t ms, int32_t ticks) {
    if (settings.gameSpeedMS == ms && settings.gameSpeedUT == ticks) return;
    const bool running = gameClock.paused == 0;
    if (running) setPause(true, false);
    settings.gameSpeedMS = ms;
    settings.gameSpeedUT = ticks;
    if (running) setPause(false, false);
}

void showOutcome() {
    char text[256];
    const Recording& r = shown;
    if (playback.firstMismatch >= 0) {
        (void)std::snprintf(
            text, sizeof text,
            "Diese Aufnahme passt nicht zu dieser Version von Tovrin: ab Schritt %lld "
            "verläuft das Spiel anders als aufgezeichnet.",
            static_cast<long long>(playback.firstMismatch));
        windowHost.messageBox(text, "Tovrin", MB_OK | MB_ICONERROR);
        return;
    }
    (void)std::snprintf(text, sizeof text,
                        r.finished ? "Ende der Aufnahme: Level %ld, %ld Punkte."
                                   : "Die Aufnahme bricht hier ab (das Spiel wurde nicht zu Ende "
                                     "gespielt): Level %ld, %ld Punkte.",
                        static_cast<long>(loadout.level) + 1, static_cast<long>(loadout.score));
    windowHost.messageBox(text, "Tovrin", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

bool startWindowPlayback(const char* path) {
    Recording r;
    const RecordingReadResult result = readRecording(path, r);
    if (result.problem != RecordingProblem::None) {
        windowHost.messageBox(recordingProblemText(result, path).c_str(), "Tovrin",
                              MB_OK | MB_ICONERROR);
        return false;
    }
    setPause(true, false);
    if (gameRunning) {
        recordingEnd(GameEnd::Abandoned);
        stopGame();
    }
    shown = std::move(r);
    kept = {settings.gameSpeedMS, settings.gameSpeedUT, settings.joystick};
    for (const RecordedEvent& e : shown.events)
        if (e.kind == RecordedKind::Resume) {
            settings.gameSpeedMS = e.values[6];
            settings.gameSpeedUT = e.values[7];
            forceClientLayout(e.values[3], e.values[4], e.values[5]);
            break;
        }
    playback.applyClientSize = forceClientLayout;
    playback.applySpeed = applySpeed;
    playbackEscape = [] { stopWindowPlayback(true); };
    playbackEnded = [] {
        setPause(true, false);
        showOutcome();
        stopWindowPlayback(true);
    };
    playbackBegin(shown);
    enableGameCommands(false);
    windowHost.invalidate(true);
    windowHost.updateWindow();
    setPause(false, false);
    waitsForActivation = true;
    return true;
}

void playbackWindowActivated() {
    if (!waitsForActivation) return;
    waitsForActivation = false;
    if (playback.active) setPause(false, false);
}

void playbackPausedOtherwise() {
    waitsForActivation = false;
}

void stopWindowPlayback(bool showTitle) {
    waitsForActivation = false;
    if (!playback.active) return;
    setPause(true, false);
    playbackStop();
    if (gameRunning) stopGame();
    settings.gameSpeedMS = kept.speedMs;
    settings.gameSpeedUT = kept.speedTicks;
    settings.joystick = kept.joystick;
    // A window on its way out needs only the player's settings back, for the save at the quit.
    if (!showTitle) return;
    forceClientLayout(0, 0, 0);
    enableGameCommands(true);
    // Save and restart need a running game.
    windowHost.enableMenuItem(kCmdSaveGame, false);
    windowHost.enableMenuItem(kCmdRestartLevel, false);
    windowHost.invalidate(true);
    windowHost.updateWindow();
}
