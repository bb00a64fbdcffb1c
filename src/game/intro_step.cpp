// The level's intro: its phases, the keys that shorten or skip it, the ship flying in and the
// hand-over to play.
#include "game/controls.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/play_state.h"
#include "game/ship.h"

namespace {

// Intro timeline, in values of frame.
constexpr int32_t kPhaseStart[4] = {0, 96, 316, 400};
constexpr int32_t kFlyInStart = 531;
constexpr int32_t kHandOver = 553;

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
        ship.x = kShipStartX;
        ship.y = kShipStartY;
        ship.xSpeed = ship.ySpeed = 0;
        play.introRunning = 0;
        play.levelRunning = 1;
        play.nextWave = 0;
        play.frame = 0;
        play.nextPowerUp = valueIn(activeLevel.puGapMin, activeLevel.puGapMax);
        play.nextBackText = 0;
        ship.protection = 0;
    } else if (play.frame >= kFlyInStart) {
        ship.x = kShipStartX;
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
