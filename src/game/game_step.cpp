// The game step: one frame of the rules, with its drawing.
#include "game/game_step.h"

#include "game/controls.h"
#include "game/game_shell.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/ship.h"
#include "gfx/play_screen.h"

void gameStep() {
    play.pendingEffect = SfxNone;
    if (gameShell.pollJoystick) gameShell.pollJoystick();

    // The step that hands over from the intro to play still counts as an intro step: the first
    // wave and the first lettering come in the next one.
    const bool introStepped = play.introRunning != 0;
    if (introStepped) {
        introStep();
    } else if (play.levelRunning) {
        play.dirtyColours = 0;
        if (ship.dying)
            wreckAndReplacement();
        else if (play.levelWon)
            flyOut();
        else {
            steerShip();
            fireShot();
        }
        if (ship.protection > 0) --ship.protection;
        if (loadout.range < loadout.rangeTarget)
            ++loadout.range;
        else if (loadout.range > loadout.rangeTarget)
            --loadout.range;
        moveShots();
        moveObjects();
        startWaveIfDue();
        movePowerUps();
        startPowerUpIfDue();
    }

    if (play.levelLost) {
        explodeAllLive();
        burstAllFloating();
    }

    DrawPlayScreen();

    if (play.levelRunning && !introStepped) {
        if (!play.levelLost && !play.levelWon) {
            collectPowerUps();
            checkWin();
            checkDamage();
        }
        if (play.pendingEffect != SfxNone && gameShell.playEffect)
            gameShell.playEffect(play.pendingEffect);
        if (play.dirtyColours != 0 && gameShell.updateColourRows)
            gameShell.updateColourRows(play.dirtyColours);
        if (play.loadoutDirty) {
            if (gameShell.drawWeaponPanel) gameShell.drawWeaponPanel();
            play.loadoutDirty = 0;
        }
        updateBackText();
    }

    play.scroll = (play.scroll + 1) % 32;
    ++play.frame;
}
