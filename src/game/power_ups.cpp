// Power-ups: their flight, bursting, collection and effects.
#include <algorithm>
#include <cstdlib>

#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/path_motion.h"
#include "game/play_state.h"
#include "game/random.h"

namespace {

// Same cumulative draw as for colours; kind 0 is the fallback if no share lies above the draw.
int32_t drawKind() {
    const int32_t r = gameRand() % 1000;
    for (int32_t k = 0; k < kPowerUpKindCount; ++k)
        if (activeLevel.powerUpShare[k] > r) return k;
    return 0;
}

// Weapons form two families of three, 0..2 and 3..5: weapon 4 gives first 3 and last 5.
int32_t familyFirst(int32_t w) {
    return w - w % 3;
}
int32_t familyLast(int32_t w) {
    return familyFirst(w) + 2;
}

// From the selected weapon up to the end of its family, the highest-numbered one with shots.
int32_t topOfFamily(int32_t w) {
    for (int32_t v = familyLast(w); v > w; --v)
        if (loadout.shotCount[v] != 0) return v;
    return w;
}

// Leaves the other family's shots and autofire alone, but selects the first weapon of this one.
void resetFamily(int32_t first) {
    for (int32_t w = first; w < first + 3; ++w) {
        loadout.shotCount[w] = 0;
        loadout.autofire[w] = 0;
    }
    loadout.shotCount[first] = 2;
    loadout.weapon = first;
    play.loadoutDirty = 1;
}

void bomb() {
    for (ObjectSlot& o : objects) {
        if (o.state != 1) continue;
        ColourQuota& q = activeLevel.colours[o.colour];
        if (q.maxDestroy >= 0) continue;  // a destroy limit is never broken by the bomb
        o.state = 2;
        addToScore(int64_t{o.colour + 1} * (int64_t{difficulty} + 1));
        ++q.destroyed;
        renewCountText(q, CountDestroyed);
        play.dirtyColours |= 1 << o.colour;
        if (q.toDestroy > 0) {
            --q.toDestroy;
            renewCountText(q, CountToDestroy);
        }
        renewScoreText();
    }
}

}  // namespace

void applyPowerUp(int32_t kind) {
    // A reference, so assigning w below changes the selected weapon itself.
    int32_t& w = loadout.weapon;
    if (w < 0 || w >= kWeaponCount) w = 0;
    switch (kind) {
        case SingleGun:
            resetFamily(0);
            break;
        case DoubleGun:
            resetFamily(3);
            break;
        case WeaponDown: {
            // Takes away the top weapon of the family, not necessarily the selected one. With 0, 1
            // and 2 armed and 1 selected, 2 loses its shots and 1 stays selected; with 2 selected,
            // the selection drops to 1. The first weapon of a family is never taken.
            const int32_t w0 = w;
            w = topOfFamily(w);
            if (w != familyFirst(w)) {
                loadout.shotCount[w] = 0;
                loadout.autofire[w] = 0;
                --w;
            }
            if (loadout.shotCount[w0] != 0) w = w0;
            play.loadoutDirty = 1;
            break;
        }
        case WeaponUp:
            // Builds on the highest armed weapon: with 0 and 1 armed and 0 selected, weapon 2 is
            // added with 2 shots and selected. If the last one is already armed, it is merely
            // selected.
            w = topOfFamily(w);
            if (w != familyLast(w)) {
                ++w;
                loadout.shotCount[w] = 2;
                loadout.autofire[w] = 0;
            }
            play.loadoutDirty = 1;
            break;
        case ShotsDown:
            // The last shot cannot be lost, so the selected weapon never drops to 0 this way.
            if (loadout.shotCount[w] > 1) {
                --loadout.shotCount[w];
                play.loadoutDirty = 1;
            }
            break;
        case ShotsUp:
            if (loadout.shotCount[w] < 5) {
                ++loadout.shotCount[w];
                play.loadoutDirty = 1;
            }
            break;
        case EnergyBoost:
            loadout.energy = std::min(9, loadout.energy + 3);
            break;
        case ExtraLife:
            loadout.lives = std::min(9, loadout.lives + 1);
            renewLivesText();
            break;
        case RangeUp:
            // Raises the target and leaves loadout.range itself unchanged.
            loadout.rangeTarget = std::min(288, loadout.rangeTarget + 32);
            break;
        case Shield:
            ship.protection = 400;
            // Lets the shielded ship go on collecting; collectPowerUps refuses a protected ship
            // without this flag.
            ship.collectWhileProtected = 1;
            break;
        case AutofireToggle:
            loadout.autofire[w] = 1 - loadout.autofire[w];
            play.loadoutDirty = 1;
            break;
        case Bomb:
            bomb();
            break;
        default:
            break;
    }
}

void movePowerUps() {
    for (PowerUpSlot& p : powerUps) {
        if (p.state == 0) continue;
        // A burst stays where the power-up was hit, as the path is skipped. From 13 in steps of 12
        // it passes 313 and ends at 325, on the 26th step, and keeps its slot and count until
        // then.
        if (p.state >= kBurstStart) {
            p.state += kBurstGrowth;
            if (p.state > kBurstEnd) {
                p.state = 0;
                --play.powerUpCount;
            }
            continue;
        }
        advancePathKey(p);
        p.spin = (p.spin + 1) % 10;
        if (!driftAndFall(p)) {
            p.state = 0;
            --play.powerUpCount;
            continue;
        }
        pathPosition(p);
        if (bulletTest(p.drawX, p.drawY)) {
            p.state = kBurstStart;
            play.pendingEffect = SfxPowerUpShot;
        }
    }
}

void startPowerUpIfDue() {
    // nextPowerUp moves on only after a start, so one that finds no free slot is tried again at
    // the next call.
    if (play.frame < play.nextPowerUp || play.levelLost || play.levelWon) return;
    PowerUpSlot* slot = nullptr;
    for (PowerUpSlot& p : powerUps)
        if (p.state == 0) {
            slot = &p;
            break;
        }
    if (!slot) return;  // comes as soon as a slot is free

    const ActiveLevel& a = activeLevel;
    PowerUpSlot& p = *slot;
    p.state = 1;
    ++play.powerUpCount;
    p.type = a.powerUpTypes[gameRand() % 5];
    const ObjectType& t = objectTypes[p.type];
    p.key = gameRand() % t.keyCount;
    p.tick = 0;
    p.spin = gameRand() % 10;
    p.kind = drawKind();
    // Sizes, limits and start height follow the same rules as for a wave's leader, with the
    // level's own power-up ranges.
    const int32_t s = clampedRange(a.puScaleMin, a.puScaleMax, t.scaleMin, t.scaleMax);
    p.xScale = p.yScale = p.timeScale = s;
    p.xMin = std::abs(t.marginLeft) * s;
    p.xMax = 288 - std::abs(t.marginRight) * s;
    p.x = valueIn(p.xMin, p.xMax);
    p.y = 16 * s + play.fieldHeight + 38;
    p.fallSpeed = clampedRange(a.puFallMin, a.puFallMax, t.fallMin, t.fallMax);
    p.xSpeed = valueIn(a.puDriftMin, a.puDriftMax);
    if (gameRand() & 1) p.xSpeed = -p.xSpeed;
    // Comes after the limits and the start height, which need the scale before its sign is
    // flipped.
    if (t.mirrorX && (gameRand() & 1)) p.xScale = -p.xScale;
    if (t.mirrorY && (gameRand() & 1)) p.yScale = -p.yScale;
    // Sets the drawing position now, so the slot does not show that of its previous user before
    // the first move.
    pathPosition(p);
    play.nextPowerUp = play.frame + valueIn(a.puGapMin, a.puGapMax);
}

void collectPowerUps() {
    for (int32_t i = 0; i < kPowerUpSlots; ++i) {
        PowerUpSlot& p = powerUps[i];
        // Bursting power-ups cannot be collected, since their state is above 1.
        if (p.state != 1 || !play.powerUpTouched[i]) continue;
        if (ship.protection != 0 && !ship.collectWhileProtected) continue;
        // Freed before the effect is applied; the kind stays readable in the free slot.
        p.state = 0;
        --play.powerUpCount;
        play.pendingEffect = SfxPowerUpTaken;
        applyPowerUp(p.kind);
    }
}

// The count is left alone because movePowerUps lowers it when each burst ends.
void burstAllFloating() {
    for (PowerUpSlot& p : powerUps)
        if (p.state == 1) p.state = kBurstStart;
}
