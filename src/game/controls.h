#pragma once
#include <cstdint>

// The control flags the game step reads. The key handlers of the window set and clear them.
struct KeyState {
    int32_t up, down, left, right;
    int32_t fire;        // held and its press not yet used up
    int32_t fireRepeat;  // an autofire shot went off during the current press
    int32_t escape;
};

struct JoystickState {
    int32_t joystickId;
    uint32_t axisXMin, axisXMax, axisYMin, axisYMax;
    int32_t joyLeft, joyRight, joyUp, joyDown;
    int32_t joyFire;
    int32_t buttonReleased;
};

extern KeyState keyState;
extern JoystickState joystickState;

// The game's own keys, after the window has mapped its key codes onto them.
enum class GameKey {
    Up,
    Down,
    Left,
    Right,
    Fire,
    Escape,
    Weapon1,
    Weapon2,
    Weapon3,
    Weapon4,
    Weapon5,
    Weapon6
};

// What a key-down and a key-up do to the flags while the game is not paused. A weapon key selects
// an owned weapon other than the current one and marks the weapon panel for redrawing.
void gameKeyDown(GameKey key);
void gameKeyUp(GameKey key);

// A resume forgets every held key: no key-up may arrive for keys released while paused.
void clearHeldKeys();

// The joystick's fire buttons as one step reads them: a held button is one press, which fires
// again only after all buttons were up.
void joystickButtons(bool anyDown);
