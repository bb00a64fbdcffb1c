// The ship: steering, its weapons and shots, damage, the wreck and the replacement.
#include "game/ship.h"

#include <algorithm>

#include "game/controls.h"
#include "game/game_step.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/weapons.h"

namespace {

// Also given to a replacement ship when it arrives; while ship.protection is nonzero, checkDamage
// ignores touches.
constexpr int32_t kProtectionAfterHit = 53;

}  // namespace

// Keys and joystick are merged, so either can steer and opposite directions held together cancel
// out. Up is the plus side because y grows upward.
void steerShip() {
    const bool left = keyState.left || joystickState.joyLeft;
    const bool right = keyState.right || joystickState.joyRight;
    const bool up = keyState.up || joystickState.joyUp;
    const bool down = keyState.down || joystickState.joyDown;
    steerAxis(ship.xSpeed, left, right);
    steerAxis(ship.ySpeed, down, up);
    ship.x = shipXAfterStep(ship.x, ship.xSpeed);
    ship.y = shipYAfterStep(ship.y, ship.ySpeed, loadout.range);
}

// Starts at most one shot per call, in a free slot and only while fewer than shotCount[w] are in
// flight. The slot is only filled here; moveShots moves it and gives it back.
void fireShot() {
    const int32_t w = loadout.weapon;
    // Guards the array lookups by w below.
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
    slot->bullets = newShotBullets(w, ship.x, ship.xSpeed, slot->bulletX);
    // newShotY gives the top edge after the first move, so one move is taken off for moveShots to
    // add. Weapon 0 with the ship at 41 gives 53, stored as 45.
    slot->y = newShotY(w, ship.y) - slot->speed;
    slot->colourSet = play.shotColourSeq;
    slot->weapon = w;
    slot->animFrame = 0;
    play.shotColourSeq = (play.shotColourSeq + 1) % 8;
    ++play.shotsInFlight;
    play.pendingEffect = SfxShot;

    // Without autofire the press is used up, so a held state cannot fire again until the input is
    // set anew.
    if (loadout.autofire[w] == 0) {
        keyState.fire = 0;
        joystickState.joyFire = 0;
    } else {
        // A held key sends the allowed number of shots up the field evenly spaced.
        keyState.fireRepeat = 1;
        // With a field of 480 rows, speed 8 and 3 shots allowed, the gap is 480 / 24 = 20 frames,
        // a third of the 60 a shot needs to cross.
        play.nextAutofire =
            play.frame + play.fieldHeight / std::max(1, slot->speed * loadout.shotCount[w]);
    }
}

void moveShots() {
    const int32_t H = play.fieldHeight;
    for (ShotSlot& s : shots) {
        if (s.bullets == 0) continue;
        s.animFrame = (s.animFrame + 1) % 9;
        s.y += s.speed;
        // Drops the bits above the three live bullets, so a shot with none left frees its slot in
        // this same pass.
        s.bullets &= 0b111;
        if (s.y > H + s.length + 6 || s.bullets == 0) {
            s.bullets = 0;
            --play.shotsInFlight;
        }
    }
}

// Takes the highest weapon that has shots. Weapon 0 is halved rounding up instead (5 becomes 3, 1
// stays 1), so a last shot is never lost.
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
    // If the selected weapon was the one lost, selection falls to the next lower one with shots,
    // or to weapon 0.
    if (loadout.weapon == top && loadout.shotCount[top] == 0) {
        int32_t w = top - 1;
        while (w > 0 && loadout.shotCount[w] == 0) --w;
        loadout.weapon = w;
    }
}

// wreckFrame picks the phase: from 0 up the wreck flies off the top, below 0 the replacement rises
// from under the field. The life is paid when the replacement arrives, not when the ship is
// destroyed.
void wreckAndReplacement() {
    const int32_t H = play.fieldHeight;
    if (play.levelLost) {
        if (ship.wreckFrame < 0) {
            ship.wreckFrame = 0;
            ship.y = H + 51;
        }
        // A lost level ends only when the wreck is out of sight and no slot is in use; until then
        // no replacement is sent.
        if (ship.y > H + 50 && !anySlotInUse()) {
            play.levelOver = 1;
            ship.y = H + 51;
        }
    }
    if (ship.wreckFrame < 0) {
        // From -4 this takes 23 calls to reach 42, which is set back to the resting row 41.
        ship.y += 2;
        if (ship.y >= kShipStartY) {
            ship.y = kShipStartY;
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
            ship.x = kShipStartX;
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
        // Further touches while dying must not restart the wreck or its sound.
        if (!ship.dying) {
            ship.dying = 1;
            ship.wreckFrame = 0;
            play.pendingEffect = SfxShipDestroyed;
        }
        // No life is left to pay for a replacement, so the level is lost here.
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
