// Bullet hits, debris, scoring and the colour quotas.
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/weapons.h"

namespace {

// The counter goes to -1, which later hits and misses treat as no limit, so the same quota does
// not break twice.
void quotaBroken(int32_t& counter, ColourQuota& q, CountText text, LossKind kind, int32_t colour) {
    counter = -1;
    renewCountText(q, text);
    play.levelLost = 1;
    play.lossReason = {kind, colour};
    shipGoesDownWithLevel();
}

}  // namespace

bool bulletTest(int32_t drawX, int32_t drawY) {
    for (ShotSlot& s : shots) {
        const int32_t k = bulletMeetingBall(s.bullets & 0b111, s.bulletX, s.y, s.weapon % 3, drawX,
                                            drawY, play.fieldHeight);
        if (k < 0) continue;
        // Bits 0 to 2 are bullets that can still hit, bits 4 to 6 those that have: 0b101 with k =
        // 2 becomes 0b1000001.
        s.bullets = (s.bullets & ~(1 << k)) | (1 << (4 + k));
        return true;
    }
    return false;
}

void shipGoesDownWithLevel() {
    // A wreck already under way must not start again at frame 0.
    if (ship.dying) return;
    ship.dying = 1;
    ship.wreckFrame = 0;
    play.pendingEffect = SfxShipDestroyed;
}

void objectDestroyed(ObjectSlot& o) {
    const int32_t c = o.colour;
    ColourQuota& q = activeLevel.colours[c];
    o.state = 2;
    play.pendingEffect = SfxObjectHit;
    addToScore(int64_t{c + 1} * (int64_t{difficulty} + 2));
    ++q.destroyed;
    renewCountText(q, CountDestroyed);
    play.dirtyColours |= 1 << c;
    if (q.toDestroy > 0) {
        --q.toDestroy;
        renewCountText(q, CountToDestroy);
    }
    if (q.maxDestroy == 0) {
        quotaBroken(q.maxDestroy, q, CountMaxDestroy, LossKind::TooManyDestroyed, c);
    } else if (q.maxDestroy > 0) {
        --q.maxDestroy;
        renewCountText(q, CountMaxDestroy);
    }
    renewScoreText();
}

void objectMissed(ObjectSlot& o) {
    const int32_t c = o.colour;
    ColourQuota& q = activeLevel.colours[c];
    // A negative limit skips both branches, so a miss of that colour changes nothing and marks no
    // row.
    if (q.maxMiss == 0) {
        play.dirtyColours |= 1 << c;
        quotaBroken(q.maxMiss, q, CountMaxMiss, LossKind::TooManyMissed, c);
    } else if (q.maxMiss > 0) {
        --q.maxMiss;
        renewCountText(q, CountMaxMiss);
        play.dirtyColours |= 1 << c;
    }
}
