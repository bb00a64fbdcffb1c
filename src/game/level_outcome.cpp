// The win, the closing sequences and what follows a finished level.
#include <algorithm>

#include "game/controls.h"
#include "game/game_shell.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"

namespace {

// Shell hooks may be unset, so each one is tested before its call.
void pauseClock(int32_t pause, int32_t indicator) {
    if (gameShell.setPause) gameShell.setPause(pause, indicator);
}

void repaint() {
    if (gameShell.repaintWindow) gameShell.repaintWindow();
}

}  // namespace

void checkWin() {
    // A colour holds the win back only while it occurs in this level and still has a required
    // count. Colours with share 0 are skipped because startLevel copies their minimum from the
    // table too.
    for (const ColourQuota& q : activeLevel.colours)
        if (q.share != 0 && q.toDestroy > 0) return;
    play.levelWon = 1;
    play.pendingEffect = SfxLevelDone;
    explodeAllLive();
    // Floating power-ups vanish at once and give back their count here. Bursting ones keep theirs
    // until movePowerUps frees them.
    for (PowerUpSlot& p : powerUps)
        if (p.state == 1) {
            p.state = 0;
            --play.powerUpCount;
        }
}

// Speeds the ship upwards by 1 a call to at most 15. The level is over once the ship is well above
// the field and explosions and bursts have ended, since those still hold their slots.
void flyOut() {
    ship.protection = 0;
    ship.y += ship.ySpeed;
    ship.ySpeed = std::min(15, ship.ySpeed + 1);
    ship.xSpeed = 0;
    if (ship.y > play.fieldHeight + 200 && !anySlotInUse()) {
        play.levelOver = 1;
        ship.y = play.fieldHeight + 51;
    }
}

// A successful startLevel clears levelOver through clearPlayState, so the second test of levelOver
// tells whether a new level is running or the game has to end.
void finishLevel() {
    if (!play.levelOver) return;

    if (!play.levelLost) {
        if (play.levelWon && loadout.level + 1 < kLevelCount) {
            if (gameShell.pauseMusicForNextLevel) gameShell.pauseMusicForNextLevel();
            if (startLevel(loadout.level + 1) == LevelStartResult::Started) {
                if (gameShell.drawLevelStrip) gameShell.drawLevelStrip();
                if (gameShell.drawColourTable) gameShell.drawColourTable();
                if (gameShell.drawWeaponPanel) gameShell.drawWeaponPanel();
                play.loadoutDirty = 0;
            }
            if (gameShell.resumeMusic) gameShell.resumeMusic();
        }
    } else {
        pauseClock(1, 0);
        // Without a dialog the choice is 2, which ends the game like any answer other than 1.
        const int32_t choice = gameShell.showGameOver ? gameShell.showGameOver() : 2;
        if (choice == 1) {
            // The snapshot must come back before startLevel, which takes a new one from the
            // current loadout.
            restoreSnapshot();
            if (startLevel(loadout.level) == LevelStartResult::Started) {
                repaint();
                pauseClock(0, 1);
            }
        }
    }

    if (!play.levelOver) return;
    pauseClock(1, 0);
    // A step that won and lost counts as lost: its player has already seen "GAME OVER".
    if (play.levelWon && !play.levelLost && loadout.level + 1 >= kLevelCount && gameShell.showEnde)
        gameShell.showEnde();
    if (gameShell.offerHighScore) gameShell.offerHighScore(loadout.score, loadout.level);
    stopGame();
    repaint();
}

void stopGame() {
    if (gameShell.closeMusic) gameShell.closeMusic();
    gameRunning = 0;
    if (gameShell.enableGameMenuItems) gameShell.enableGameMenuItems(false);
}
