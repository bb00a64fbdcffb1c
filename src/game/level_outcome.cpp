// The level's intro, the win, the closing sequences and what follows a finished level.
#include <algorithm>

#include "game/controls.h"
#include "game/game_shell.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "gfx/screen_layout.h"

namespace {

// Intro timeline, in values of frame.
constexpr int32_t kPhaseStart[4] = {0, 96, 316, 400};
constexpr int32_t kFlyInStart = 531;
constexpr int32_t kHandOver = 553;

bool anySlotInUse() {
    return play.shotsInFlight > 0 || play.objectCount > 0 || play.powerUpCount > 0;
}

void pauseClock(int32_t pause, int32_t indicator) {
    if (gameShell.setPause) gameShell.setPause(pause, indicator);
}

void repaint() {
    if (gameShell.repaintWindow) gameShell.repaintWindow();
}

}  // namespace

void introStep() {
    if (keyState.fire) {
        // Steps of 40 keep the intro's 40-frame ball animation in step.
        const int32_t phase = play.introPhase;
        if (phase < 3) {
            while (play.frame < kPhaseStart[phase + 1]) play.frame += 40;
            play.introPhase = phase + 1;
        } else {
            play.frame = kHandOver;
        }
        keyState.fire = 0;
    }
    if (keyState.escape) {
        play.frame = kHandOver;
        keyState.escape = 0;
    }

    if (play.frame >= kHandOver) {
        ship.x = 160;
        ship.y = 41;
        ship.xSpeed = ship.ySpeed = 0;
        play.introRunning = 0;
        play.levelRunning = 1;
        play.nextWave = 0;
        play.frame = 0;
        play.nextPowerUp = valueIn(activeLevel.puGapMin, activeLevel.puGapMax);
        play.nextBackText = 0;
        ship.protection = 0;
    } else if (play.frame >= kFlyInStart) {
        ship.x = 160;
        ship.y = (play.frame - 532) * 2;
        ship.xSpeed = ship.ySpeed = 0;
        play.introPhase = 3;
    } else {
        for (int32_t phase = 3; phase > play.introPhase; --phase)
            if (play.frame >= kPhaseStart[phase]) {
                play.introPhase = phase;
                break;
            }
    }
}

void checkWin() {
    for (const ColourQuota& q : activeLevel.colours)
        if (q.share != 0 && q.toDestroy > 0) return;
    play.levelWon = 1;
    play.pendingEffect = SfxLevelDone;
    explodeAllLive();
    for (PowerUpSlot& p : powerUps)
        if (p.state == 1) {
            p.state = 0;
            --play.powerUpCount;
        }
}

void flyOut() {
    ship.protection = 0;
    ship.y += ship.ySpeed;
    ship.ySpeed = std::min(15, ship.ySpeed + 1);
    ship.xSpeed = 0;
    if (ship.y > screenLayout.visibleHeight + 200 && !anySlotInUse()) {
        play.levelOver = 1;
        ship.y = screenLayout.visibleHeight + 51;
    }
}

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
        const int32_t choice = gameShell.showGameOver ? gameShell.showGameOver() : 2;
        if (choice == 1) {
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
