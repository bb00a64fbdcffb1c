#include "app/shell_hooks.h"

#include <cstring>

#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "clock/frame_clock.h"
#include "clock/joystick_input.h"
#include "config/settings.h"
#include "dialogs/game_dialogs.h"
#include "dialogs/high_score_dialogs.h"
#include "game/game_shell.h"
#include "game/play_state.h"
#include "gfx/side_panel.h"
#include "platform/window_host.h"
#include "res/menu_table.h"
#include "store/high_scores.h"
#include "store/recording.h"

namespace {

// Saving and restarting both need a running level, so the two items are switched together.
void enableGameMenuItems(bool enabled) {
    windowHost.enableMenuItem(kCmdSaveGame, enabled);
    windowHost.enableMenuItem(kCmdRestartLevel, enabled);
}

void pollOrReplayJoystick() {
    if (playback.active) {
        playbackPollJoystick();
        return;
    }
    pollJoystick();
    recordJoystick(settings.joystick != 0 && !play.introRunning, (joyPos.buttons & 0xF) != 0);
}

int32_t gameOverChoice() {
    if (playback.active) return playbackGameOverChoice();
    const int32_t choice = showGameOverDialog();
    if (choice == 1) recordRetry();
    return choice;
}

bool sameEntry(const HighScoreEntry& a, const HighScoreEntry& b) {
    return std::memcmp(a.playerName, b.playerName, sizeof a.playerName) == 0 &&
           std::memcmp(a.dateText, b.dateText, sizeof a.dateText) == 0 && a.points == b.points &&
           a.levelReached == b.levelReached;
}

// The recording is complete before the list is offered; a place taken moves its copies.
void endOfGame(int32_t score, int32_t level) {
    if (playback.active) return;
    recordingEnd(play.levelLost ? GameEnd::Lost : GameEnd::Won);
    const int32_t place = highScorePlace(score);
    const HighScoreEntry before = place > 0 ? highScores.entries[place - 1] : HighScoreEntry{};
    offerHighScore(score, level);
    if (place > 0 && !sameEntry(before, highScores.entries[place - 1]))
        recordingEnteredHighScores(place);
}

void repaintWindow() {
    windowHost.invalidate(true);
    windowHost.updateWindow();
}

}  // namespace

void installShellHooks() {
    gameShell = GameShell{};
    gameShell.pollJoystick = pollOrReplayJoystick;
    gameShell.updateColourRows = UpdateColourRows;
    gameShell.drawWeaponPanel = DrawWeaponPanel;
    gameShell.drawLevelStrip = DrawLevelStrip;
    gameShell.drawColourTable = DrawColourTable;
    gameShell.playEffect = playEffect;
    gameShell.openLevelMusic = prepareForLevel;
    gameShell.pauseMusicForNextLevel = pauseMusicForNextLevel;
    gameShell.resumeMusic = resumeMusic;
    gameShell.closeMusic = closeMusic;
    gameShell.enableGameMenuItems = enableGameMenuItems;
    gameShell.setPause = [](int32_t pause, int32_t showIndicator) {
        setPause(pause != 0, showIndicator != 0);
    };
    gameShell.showGameOver = gameOverChoice;
    gameShell.showEnde = [] {
        if (!playback.active) showEndDialog();
    };
    gameShell.offerHighScore = endOfGame;
    gameShell.repaintWindow = repaintWindow;
}
