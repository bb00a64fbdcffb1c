#include "app/menu_commands.h"

#include "app/main_window.h"
#include "audio/music_player.h"
#include "clock/frame_clock.h"
#include "config/settings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "platform/help_host.h"
#include "platform/window_host.h"
#include "res/menu_table.h"

namespace {

bool askYesNo(const char* question) {
    return windowHost.messageBox(question, "Tovrin", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void repaintNow() {
    windowHost.invalidate(true);
    windowHost.updateWindow();
}

void newGame() {
    if (gameRunning) {
        if (!askYesNo("Wollen Sie diesen Level abbrechen?")) return;
        stopGame();
        repaintNow();
    }
    musicPlayer.currentTrack = settings.startTrack;
    // The saved game's name is reset here once that room exists.
    showDifficultyDialog();
    resetLoadout();
    if (startLevel(loadout.level) == LevelStartResult::Started) {
        setPause(true, false);
        repaintNow();
        setPause(false, false);
    }
}

void loadGame() {
    // Choosing and reading a saved game comes with the saved-games room; until then the command
    // only asks before abandoning a running level, as it will then.
    if (gameRunning) {
        if (!askYesNo("Wollen Sie diesen Level abbrechen?")) return;
        stopGame();
        repaintNow();
    }
    musicPlayer.currentTrack = settings.startTrack;
}

void restartLevel() {
    if (!gameRunning) return;
    if (!askYesNo("Wollen Sie diesen Level abbrechen und noch einmal neu starten?")) return;
    restoreSnapshot();
    if (startLevel(loadout.level) == LevelStartResult::Started) {
        repaintNow();
        setPause(false, false);
    } else {
        stopGame();
    }
}

void chooseInputDevice(int32_t joystick) {
    settings.joystick = joystick;
    windowHost.checkMenuItem(kCmdKeyboard, joystick == 0);
    windowHost.checkMenuItem(kCmdJoystick, joystick != 0);
}

void centreMainWindow() {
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
    switch (id) {
        case kCmdNewGame:
            newGame();
            break;
        case kCmdLoadGame:
            loadGame();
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
        case kCmdCentreWindow:
            centreMainWindow();
            break;
        case kCmdQuickHelp:
            quickHelpAtStart = 0;
            showQuickHelpDialog();
            break;
        case kCmdAbout:
            showInfoDialog();
            break;
        case kCmdHelpContents:
            if (helpHost.contents) helpHost.contents();
            break;
        case kCmdHelpOnHelp:
            if (helpHost.helpOnHelp) helpHost.helpOnHelp();
            break;
        case kCmdHelpPowerUps:
            if (helpHost.keyword) helpHost.keyword("Power-Ups");
            break;
        default:
            // Saving, the high-score list, sound, music and cheats get their dialogs with
            // their rooms; until then they only pause, like every command.
            break;
    }
}
