#include "game/play_state.h"

#include <cstdio>
#include <cstring>

#include "game/loadout.h"

PlayState play{};
ShipState ship{};
ShotSlot shots[kShotSlots]{};
ObjectSlot objects[kObjectSlots]{};
PowerUpSlot powerUps[kPowerUpSlots]{};
BackTextSlot backTexts[kBackTextSlots]{};
int32_t gameRunning = 0;

void clearPlayState() {
    // An all-zero slot is a free one, so the counters below have to go to 0 together with the
    // arrays.
    std::memset(shots, 0, sizeof shots);
    std::memset(objects, 0, sizeof objects);
    std::memset(powerUps, 0, sizeof powerUps);
    std::memset(backTexts, 0, sizeof backTexts);
    play.shotsInFlight = 0;
    play.objectCount = 0;
    play.powerUpCount = 0;
    play.backTextCount = 0;
    play.introRunning = 1;
    play.introPhase = 0;
    play.levelRunning = 0;
    play.frame = 0;
    play.scroll = 0;
    play.shotColourSeq = 0;
    ship.dying = 0;
    play.levelLost = 0;
    play.levelOver = 0;
    play.levelWon = 0;
    play.lossReason = {LossKind::None, 0};
}

// Background lettering does not count, so it cannot delay the end of a level.
bool anySlotInUse() {
    return play.shotsInFlight > 0 || play.objectCount > 0 || play.powerUpCount > 0;
}

void renewScoreText() {
    (void)std::snprintf(play.scoreText, sizeof play.scoreText, "%06ld",
                        static_cast<long>(loadout.score));
}

void renewLivesText() {
    (void)std::snprintf(play.livesText, sizeof play.livesText, "%ld",
                        static_cast<long>(loadout.lives));
}
