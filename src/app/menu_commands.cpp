#include "app/menu_commands.h"

#include <algorithm>
#include <iterator>

#include "app/display_commands.h"
#include "app/main_window.h"
#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "clock/frame_clock.h"
#include "config/settings.h"
#include "dialogs/audio_dialogs.h"
#include "dialogs/cheats_dialog.h"
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "dialogs/high_score_dialogs.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "platform/help_host.h"
#include "platform/window_host.h"
#include "res/menu_table.h"
#include "store/recording.h"
#include "store/saved_game.h"

namespace {

bool askYesNo(const char* question) {
    return windowHost.messageBox(question, "Tovrin", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The window is marked first and then updated, so the new picture appears before the caller goes
// on, for instance to a dialog that would otherwise open over the old one.
void repaintNow() {
    windowHost.invalidate(true);
    windowHost.updateWindow();
}

// New and loaded games: false when the player keeps the running level. Otherwise the title
// screen is painted before any dialog opens, and the music begins again at its first track.
bool abandonRunningLevel() {
    if (gameRunning) {
        if (!askYesNo("Wollen Sie diesen Level abbrechen?")) return false;
        recordingEnd(GameEnd::Abandoned);
        stopGame();
        repaintNow();
    }
    musicPlayer.currentTrack = settings.startTrack;
    return true;
}

void startChosenLevel() {
    recordingBegin();
    if (startLevel(loadout.level) == LevelStartResult::Started) {
        setPause(true, false);
        repaintNow();
        setPause(false, false);
    }
}

void newGame() {
    if (!abandonRunningLevel()) return;
    clearSaveName();
    showDifficultyDialog();
    // Must come before the start, because startChosenLevel takes the level number from the
    // loadout.
    resetLoadout();
    startChosenLevel();
}

void loadGame() {
    if (!abandonRunningLevel()) return;
    // The file is read only if one was chosen. By now a running level has already been given up,
    // so cancelling here leaves the player without a game.
    if (!chooseLoadFile() || !loadGameFile()) return;
    restoreSnapshot();
    startChosenLevel();
}

void saveGame() {
    // Without a running game the file dialog does not even open.
    if (gameRunning && chooseSaveFile()) saveGameFile();
}

void restartLevel() {
    if (!gameRunning) return;
    if (!askYesNo("Wollen Sie diesen Level abbrechen und noch einmal neu starten?")) return;
    recordRestart();
    restoreSnapshot();
    if (startLevel(loadout.level) == LevelStartResult::Started) {
        repaintNow();
        setPause(false, false);
    } else {
        stopGame();
    }
}

// The two menu marks are set as a pair from the same value, so exactly one is checked;
// afterWindowShown sets them by the same rule.
void chooseInputDevice(int32_t joystick) {
    settings.joystick = joystick;
    windowHost.checkMenuItem(kCmdKeyboard, joystick == 0);
    windowHost.checkMenuItem(kCmdJoystick, joystick != 0);
}

void centreMainWindow() {
    if (inFullscreen()) return;  // the whole screen already; leaving it restores the place
    const WindowRect r = windowHost.windowRect();
    int32_t sw = 0, sh = 0;
    windowHost.screenSize(&sw, &sh);
    int32_t x = 0, y = 0;
    centredPosition(sw, sh, r.width, r.height, &x, &y);
    windowHost.moveWindow(x, y);
}

}  // namespace

void onCommand(int32_t id) {
    setPause(true, true);
    if (playback.active &&
        std::find(std::begin(kPlaybackBlockedCommands), std::end(kPlaybackBlockedCommands), id) !=
            std::end(kPlaybackBlockedCommands))
        return;
    switch (id) {
        case kCmdNewGame:
            newGame();
            break;
        case kCmdLoadGame:
            loadGame();
            break;
        case kCmdSaveGame:
            saveGame();
            break;
        case kCmdHighScores:
            showHighScores();
            break;
        case kCmdCheats:
            showCheatsDialog();
            break;
        case kCmdRestartLevel:
            restartLevel();
            break;
        case kCmdQuit:
            mainWindowProc(WM_CLOSE, 0, 0);
            break;
        case kCmdKeyboard:
            chooseInputDevice(0);
            break;
        case kCmdJoystick:
            chooseInputDevice(1);
            break;
        case kCmdSpeed:
            showSpeedDialog();
            syncPlayScreenView();
            break;
        case kCmdSoundEffects:
            showSoundDialog();
            // Whatever the answer: effects switched on now load what was not loaded yet.
            if (settings.soundEffects != 0) loadEffects(dataDirectory());
            break;
        case kCmdMusic:
            if (showMusicDialog() != 0) {
                if (musicDeviceOpen()) closeMusic();
                // The new choice opens now and plays from the next resume.
                if (gameRunning) prepareForLevel();
            }
            break;
        case kCmdVolume:
            showVolumeDialog();
            break;
        case kCmdCentreWindow:
            centreMainWindow();
            break;
        case kCmdFullscreen:
            toggleFullscreen();
            break;
        case kCmdZoom1:
        case kCmdZoom1 + 1:
        case kCmdZoom1 + 2:
        case kCmdZoom1 + 3:
            chooseZoom(id - kCmdZoom1 + 1);
            break;
        case kCmdQuickHelp:
            quickHelpAtStart = 0;
            showQuickHelpDialog();
            break;
        case kCmdAbout:
            showInfoDialog();
            break;
        case kCmdHelpContents:
            helpHost.contents();
            break;
        case kCmdHelpOnHelp:
            helpHost.helpOnHelp();
            break;
        case kCmdHelpPowerUps:
            helpHost.keyword("Power-Ups");
            break;
        default:
            // Ids without a command only pause, like every command.
            break;
    }
}
