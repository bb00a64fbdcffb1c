#include "game/controls.h"

#include "game/loadout.h"
#include "game/play_state.h"

KeyState keyState{};
JoystickState joystickState{};

void gameKeyDown(GameKey key) {
    switch (key) {
        case GameKey::Up:
            keyState.up = 1;
            break;
        case GameKey::Down:
            keyState.down = 1;
            break;
        case GameKey::Left:
            keyState.left = 1;
            break;
        case GameKey::Right:
            keyState.right = 1;
            break;
        case GameKey::Fire:
            keyState.fire = 1;
            // Each press starts afresh, with no autofire shot counted yet.
            keyState.fireRepeat = 0;
            break;
        case GameKey::Escape:
            keyState.escape = 1;
            break;
        default: {
            // Weapon1 gives 0 and Weapon6 gives 5, so the weapon keys must stay consecutive and
            // last in GameKey.
            int k = static_cast<int>(key) - static_cast<int>(GameKey::Weapon1);
            if (loadout.shotCount[k] != 0 && loadout.weapon != k) {
                loadout.weapon = k;
                play.loadoutDirty = 1;
            }
            break;
        }
    }
}

void gameKeyUp(GameKey key) {
    switch (key) {
        case GameKey::Up:
            keyState.up = 0;
            break;
        case GameKey::Down:
            keyState.down = 0;
            break;
        case GameKey::Left:
            keyState.left = 0;
            break;
        case GameKey::Right:
            keyState.right = 0;
            break;
        case GameKey::Fire:
            keyState.fire = 0;
            break;
        case GameKey::Escape:
            keyState.escape = 0;
            break;
        // Weapon keys act on the press alone, so releasing one changes nothing.
        default:
            break;
    }
}

void clearHeldKeys() {
    // fireRepeat can stay as it is, since the next fire press resets it.
    keyState.up = keyState.down = keyState.left = keyState.right = 0;
    keyState.fire = 0;
    keyState.escape = 0;
}

void joystickButtons(bool anyDown) {
    JoystickState& j = joystickState;
    if (anyDown) {
        if (j.buttonReleased) {
            j.joyFire = 1;
            j.buttonReleased = 0;
            keyState.fireRepeat = 0;
        }
    } else {
        j.buttonReleased = 1;
        j.joyFire = 0;
    }
}
