// Bullet hits, debris, scoring and the colour quotas.
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/weapons.h"
#include "gfx/screen_layout.h"

namespace {

void quotaBroken(int32_t& counter, ColourQuota& q, CountText text, LossKind kind, int32_t colour) {
    counter = -1;
    renewCountText(q, text);
    play.levelLost = 1;
    play.lossReason = {kind, colour};
    shipGoesDownWithLevel();
}

}  // namespace

bool bulletTest(int32_t drawX, int32_t drawY) {
    const int32_t H = screenLayout.visibleHeight;
    for (ShotSlot& s : shots) {
        if ((s.bullets & 0b111) == 0 || s.y >= H) continue;
        const int32_t cls = s.weapon % 3;
        const int32_t offset = s.y - drawY;
        for (int32_t k = 0; k < 3; ++k) {
            if (!(s.bullets & (1 << k))) continue;
            const int32_t j = s.bulletX[k] - drawX + 2;
            if (j < 0 || j > 35) continue;
            if (offset < kHitLowest[cls][j] || offset > kHitHighest[cls][j]) continue;
            s.bullets = (s.bullets & ~(1 << k)) | (1 << (4 + k));
            return true;
        }
    }
    return false;
}

void shipGoesDownWithLevel() {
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
    loadout.score += (c + 1) * (difficulty + 2);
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
    if (q.maxMiss == 0) {
        play.dirtyColours |= 1 << c;
        quotaBroken(q.maxMiss, q, CountMaxMiss, LossKind::TooManyMissed, c);
    } else if (q.maxMiss > 0) {
        --q.maxMiss;
        renewCountText(q, CountMaxMiss);
        play.dirtyColours |= 1 << c;
    }
}
