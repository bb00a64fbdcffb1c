// Bullet hits, debris, scoring and the colour quotas.
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "gfx/screen_layout.h"

namespace {

// Per weapon class and column (bullet x - drawX + 2), the lowest and highest offset
// (shot y - drawY) at which a bullet meets the ball: the disc lengthened by the bullet.
constexpr int8_t kHitLowest[3][36] = {
    {-14, -17, -19, -21, -22, -23, -24, -25, -25, -26, -26, -27, -27, -27, -28, -28, -28, -28,
     -28, -28, -28, -28, -27, -27, -27, -26, -26, -25, -25, -24, -23, -22, -21, -19, -17, -14},
    {-12, -15, -17, -19, -21, -22, -23, -24, -25, -26, -26, -27, -27, -27, -28, -28, -28, -28,
     -28, -28, -28, -28, -27, -27, -27, -26, -26, -25, -24, -23, -22, -21, -19, -17, -15, -12},
    {-10, -14, -16, -18, -20, -22, -23, -24, -25, -25, -26, -26, -27, -27, -27, -28, -28, -28,
     -28, -28, -28, -27, -27, -27, -26, -26, -25, -25, -24, -23, -22, -20, -18, -16, -14, -10}};
constexpr int8_t kHitHighest[3][36] = {
    {-7, -4, -2, 0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7,  7,  7,
     7,  7,  7,  7, 6, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0, -2, -4, -7},
    {-3, 0,  2,  4,  6,  7,  8,  9,  10, 11, 11, 12, 12, 12, 13, 13, 13, 13,
     13, 13, 13, 13, 12, 12, 12, 11, 11, 10, 9,  8,  7,  6,  4,  2,  0,  -3},
    {1,  5,  7,  9,  11, 13, 14, 15, 16, 16, 17, 17, 18, 18, 18, 19, 19, 19,
     19, 19, 19, 18, 18, 18, 17, 17, 16, 16, 15, 14, 13, 11, 9,  7,  5,  1}};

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
