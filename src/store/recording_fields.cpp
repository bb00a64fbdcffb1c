#include "store/recording_fields.h"

#include <cstddef>
#include <cstring>

#include "game/controls.h"
#include "game/level_start.h"
#include "game/play_state.h"
#include "game/random.h"

namespace recording_fields {

int32_t* const kCarry[kCarryCount] = {
    &ship.x,
    &ship.y,
    &ship.xSpeed,
    &ship.ySpeed,
    &ship.dying,
    &ship.wreckFrame,
    &ship.protection,
    &ship.collectWhileProtected,
    &keyState.up,
    &keyState.down,
    &keyState.left,
    &keyState.right,
    &keyState.fire,
    &keyState.fireRepeat,
    &keyState.escape,
    &joystickState.joyLeft,
    &joystickState.joyRight,
    &joystickState.joyUp,
    &joystickState.joyDown,
    &joystickState.joyFire,
    &joystickState.buttonReleased,
    &play.fieldHeight,
    &play.nextWave,
    &play.nextPowerUp,
    &play.nextBackText,
    &play.nextAutofire,
    &play.dirtyColours,
    &play.loadoutDirty,
    &play.shipTouched,
    &play.powerUpTouched[0],
    &play.powerUpTouched[1],
    &play.powerUpTouched[2],
    &play.pendingEffect,
    &play.shotsInFlight,
    &play.objectCount,
    &play.powerUpCount,
    &play.backTextCount,
};

void loadoutToValues(const Loadout& l, int32_t* v) {
    v[0] = l.level, v[1] = l.score, v[2] = l.energy, v[3] = l.lives, v[4] = l.range;
    v[5] = l.rangeTarget, v[6] = l.weapon;
    for (int w = 0; w < kWeaponCount; ++w) v[7 + w] = l.autofire[w], v[13 + w] = l.shotCount[w];
}

void valuesToLoadout(const int32_t* v, Loadout& l) {
    l.level = v[0], l.score = v[1], l.energy = v[2], l.lives = v[3], l.range = v[4];
    l.rangeTarget = v[5], l.weapon = v[6];
    for (int w = 0; w < kWeaponCount; ++w) l.autofire[w] = v[7 + w], l.shotCount[w] = v[13 + w];
}

bool loadoutSane(const int32_t* v) {
    Loadout l{};
    valuesToLoadout(v, l);
    return loadoutInRange(l);
}

}  // namespace recording_fields

using namespace recording_fields;

namespace {

// --- The hash: FNV-1a over every field the steps read and write. ---

struct Hasher {
    uint64_t h = 0xcbf29ce484222325ULL;
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ULL;
        }
    }
    void number(int32_t v) { bytes(&v, sizeof v); }
    // Only up to the end: what lies behind it is left from earlier texts.
    void text(const char* s) { bytes(s, std::strlen(s) + 1); }
};

}  // namespace

uint64_t playStateHash() {
    Hasher h;
    h.bytes(&play, offsetof(PlayState, scoreText));
    h.text(play.scoreText);
    h.text(play.livesText);
    h.bytes(&ship, sizeof ship);
    h.bytes(shots, sizeof shots);
    h.bytes(objects, sizeof objects);
    h.bytes(powerUps, sizeof powerUps);
    h.bytes(backTexts, sizeof backTexts);
    h.bytes(&loadout, sizeof loadout);
    h.number(difficulty);
    const uint64_t random = randomState();
    h.bytes(&random, sizeof random);
    h.bytes(&keyState, sizeof keyState);
    for (int i = kCarryJoystickFirst; i <= kCarryJoystickLast; ++i) h.number(*kCarry[i]);
    for (const ColourQuota& q : activeLevel.colours) {
        h.number(q.toDestroy);
        h.number(q.maxDestroy);
        h.number(q.maxMiss);
        h.number(q.destroyed);
    }
    return h.h;
}
