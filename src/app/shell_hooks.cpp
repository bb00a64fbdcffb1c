#include "app/shell_hooks.h"

#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "clock/frame_clock.h"
#include "clock/joystick_input.h"
#include "dialogs/game_dialogs.h"
#include "dialogs/high_score_dialogs.h"
#include "game/game_shell.h"
#include "gfx/side_panel.h"
#include "platform/window_host.h"
#include "res/menu_table.h"

namespace {

void enableGameMenuItems(bool enabled) {
    windowHost.enableMenuItem(kCmdSaveGame, enabled);
    windowHost.enableMenuItem(kCmdRestartLevel, enabled);
}

void repaintWindow() {
    windowHost.invalidate(true);
    windowHost.updateWindow();
}

}  // namespace

void installShellHooks() {
    gameShell = GameShell{};
    gameShell.pollJoystick = pollJoystick;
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
    gameShell.showGameOver = showGameOverDialog;
    gameShell.showEnde = [] { showEndDialog(); };
    gameShell.offerHighScore = offerHighScore;
    gameShell.repaintWindow = repaintWindow;
}
