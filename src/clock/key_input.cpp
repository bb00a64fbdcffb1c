#include "clock/key_input.h"

#include "clock/frame_clock.h"
#include "game/controls.h"
#include "platform/messages.h"
#include "store/recording.h"

namespace {

// Letters arrive as their upper-case codes whatever the case; lower-case codes are the
// numeric pad's, so they must not be folded.
bool gameKeyFor(int32_t vk, GameKey* key) {
    switch (vk) {
        case VK_UP:
        case VK_NUMPAD8:
        case 'D':
            *key = GameKey::Up;
            return true;
        case VK_DOWN:
        case VK_NUMPAD2:
        case 'C':
        case 'X':
            *key = GameKey::Down;
            return true;
        case VK_LEFT:
        case VK_NUMPAD4:
        case 'S':
            *key = GameKey::Left;
            return true;
        case VK_RIGHT:
        case VK_NUMPAD6:
        case 'F':
            *key = GameKey::Right;
            return true;
        case VK_SPACE:
            *key = GameKey::Fire;
            return true;
        case VK_ESCAPE:
            *key = GameKey::Escape;
            return true;
        default:
            break;
    }
    if (vk >= '1' && vk <= '6') {
        *key = static_cast<GameKey>(static_cast<int32_t>(GameKey::Weapon1) + (vk - '1'));
        return true;
    }
    return false;
}

// Flag keys pressed since the last step, and those of them already released again: a tap
// shorter than a step keeps its flag up until one step has seen it.
uint32_t unseenPresses = 0;
uint32_t pendingReleases = 0;

uint32_t bitOf(GameKey key) {
    return 1u << static_cast<int32_t>(key);
}

}  // namespace

void onKeyDown(int32_t vk) {
    if (vk == 'P' || vk == VK_F3) {
        setPause(gameClock.paused == 0, true);
        return;
    }
    // A playback is steered by its recording; Esc ends it.
    if (playback.active) {
        if (vk == VK_ESCAPE && playbackEscape != nullptr) playbackEscape();
        return;
    }
    if (gameClock.paused) return;
    GameKey key;
    if (!gameKeyFor(vk, &key)) return;
    unseenPresses |= bitOf(key);
    pendingReleases &= ~bitOf(key);
    gameKeyDown(key);
    recordKey(key, true);
}

// A key released during a pause must not stay held after the resume; no step comes to see it.
void onKeyUp(int32_t vk) {
    GameKey key;
    if (playback.active || !gameKeyFor(vk, &key)) return;
    if (!gameClock.paused && (unseenPresses & bitOf(key)) != 0) {
        pendingReleases |= bitOf(key);
        return;
    }
    pendingReleases &= ~bitOf(key);
    gameKeyUp(key);
    recordKey(key, false);
}

void (*playbackEscape)() = nullptr;

void keysSeenByStep() {
    for (int32_t k = 0; k <= static_cast<int32_t>(GameKey::Weapon6); ++k)
        if ((pendingReleases >> k) & 1u) {
            gameKeyUp(static_cast<GameKey>(k));
            recordKey(static_cast<GameKey>(k), false);
        }
    unseenPresses = 0;
    pendingReleases = 0;
}
