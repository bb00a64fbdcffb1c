// The game step, the ship and its weapons.
#include <algorithm>

#include "game/controls.h"
#include "game/game_shell.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/weapons.h"
#include "gfx/play_screen.h"
#include "gfx/screen_layout.h"

namespace {

constexpr int32_t kProtectionAfterHit = 53;

int32_t fieldHeight() {
    return screenLayout.visibleHeight;
}

bool anySlotInUse() {
    return play.shotsInFlight > 0 || play.objectCount > 0 || play.powerUpCount > 0;
}

// One axis of steering: holding gains a unit per step, letting go loses one.
void steerAxis(int32_t& speed, bool minusHeld, bool plusHeld) {
    if (minusHeld) --speed;
    if (plusHeld) ++speed;
    speed = std::clamp(speed, -5, 5);
    if (speed < 0 && !minusHeld) ++speed;
    if (speed > 0 && !plusHeld) --speed;
}

}  // namespace

void steerShip() {
    const bool left = keyState.left || joystickState.joyLeft;
    const bool right = keyState.right || joystickState.joyRight;
    const bool up = keyState.up || joystickState.joyUp;
    const bool down = keyState.down || joystickState.joyDown;
    steerAxis(ship.xSpeed, left, right);
    steerAxis(ship.ySpeed, down, up);
    ship.x = std::clamp(ship.x + 2 * ship.xSpeed, 18, 301);
    ship.y += ship.ySpeed;
    ship.y = std::max(ship.y, 35);
    ship.y = std::min(ship.y, loadout.range);
}

void fireShot() {
    const int32_t w = loadout.weapon;
    if (w < 0 || w >= kWeaponCount) return;
    if (!(keyState.fire || joystickState.joyFire)) return;
    if (play.shotsInFlight >= loadout.shotCount[w]) return;
    if (keyState.fireRepeat != 0 && play.frame < play.nextAutofire) return;

    ShotSlot* slot = nullptr;
    for (ShotSlot& s : shots)
        if (s.bullets == 0) {
            slot = &s;
            break;
        }
    if (!slot) return;

    const int32_t c = w % 3;
    slot->speed = kWeaponSpeed[c];
    slot->length = kWeaponLength[c];
    if (w < 3) {
        slot->bullets = 0b010;
        slot->bulletX[1] = ship.x;
        slot->y = slot->length + ship.y + 1 - slot->speed;
    } else {
        const int32_t lean = std::clamp(ship.xSpeed, -5, 5) + 5;
        slot->bullets = 0b101;
        slot->bulletX[0] = ship.x + kSideBulletLeft[lean];
        slot->bulletX[2] = ship.x + kSideBulletRight[lean];
        slot->y = slot->length + ship.y - 19 - slot->speed;
    }
    slot->colourSet = play.shotColourSeq;
    slot->weapon = w;
    slot->animFrame = 0;
    play.shotColourSeq = (play.shotColourSeq + 1) % 8;
    ++play.shotsInFlight;
    play.pendingEffect = SfxShot;

    if (loadout.autofire[w] == 0) {
        keyState.fire = 0;
        joystickState.joyFire = 0;
    } else {
        // A held key sends the allowed number of shots up the field evenly spaced.
        keyState.fireRepeat = 1;
        play.nextAutofire =
            play.frame + fieldHeight() / std::max(1, slot->speed * loadout.shotCount[w]);
    }
}

void moveShots() {
    const int32_t H = fieldHeight();
    for (ShotSlot& s : shots) {
        if (s.bullets == 0) continue;
        s.animFrame = (s.animFrame + 1) % 9;
        s.y += s.speed;
        s.bullets &= 0b111;
        if (s.y > H + s.length + 6 || s.bullets == 0) {
            s.bullets = 0;
            --play.shotsInFlight;
        }
    }
}

void loseWeaponWithLife() {
    int32_t top = -1;
    for (int w = kWeaponCount - 1; w >= 0; --w)
        if (loadout.shotCount[w] != 0) {
            top = w;
            break;
        }
    if (top < 0) return;
    if (top == 0)
        loadout.shotCount[0] = (loadout.shotCount[0] + 1) / 2;
    else
        loadout.shotCount[top] = 0;
    loadout.autofire[top] = 0;
    if (loadout.weapon == top && loadout.shotCount[top] == 0) {
        int32_t w = top - 1;
        while (w > 0 && loadout.shotCount[w] == 0) --w;
        loadout.weapon = w;
    }
}

void wreckAndReplacement() {
    const int32_t H = fieldHeight();
    if (play.levelLost) {
        if (ship.wreckFrame < 0) {
            ship.wreckFrame = 0;
            ship.y = H + 51;
        }
        if (ship.y > H + 50 && !anySlotInUse()) {
            play.levelOver = 1;
            ship.y = H + 51;
        }
    }
    if (ship.wreckFrame < 0) {
        ship.y += 2;
        if (ship.y >= 41) {
            ship.y = 41;
            ship.xSpeed = ship.ySpeed = 0;
            ship.protection = kProtectionAfterHit;
            ship.collectWhileProtected = 0;
            ship.dying = 0;
            loadout.energy = 9;
            --loadout.lives;
            renewLivesText();
            loseWeaponWithLife();
            loadout.rangeTarget = std::max(64, loadout.rangeTarget - 64);
            play.loadoutDirty = 1;
        }
    } else {
        ship.wreckFrame = (ship.wreckFrame + 1) % 12;
        ship.y += 8;
        if (ship.y > H + 50 && !play.levelLost) {
            ship.x = 160;
            ship.y = -4;
            ship.wreckFrame = -1;
        }
    }
}

void checkDamage() {
    if (!play.shipTouched || ship.protection != 0) return;
    --loadout.energy;
    if (loadout.energy <= 0) {
        loadout.energy = 0;
        if (!ship.dying) {
            ship.dying = 1;
            ship.wreckFrame = 0;
            play.pendingEffect = SfxShipDestroyed;
        }
        if (loadout.lives == 0) {
            play.levelLost = 1;
            play.lossReason = {LossKind::NoLivesLeft, 0};
            explodeAllLive();
            burstAllFloating();
        }
    } else {
        play.pendingEffect = SfxShipHit;
        ship.protection = kProtectionAfterHit;
        ship.collectWhileProtected = 1;
    }
}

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
