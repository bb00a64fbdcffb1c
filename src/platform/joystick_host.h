#pragma once
#include <cstdint>

// The joystick as the game reads it: two axes scaled to the capabilities' range, four buttons.
constexpr int32_t JOYERR_NOERROR = 0;
constexpr int32_t JOYERR_PARMS = 165;
constexpr int32_t JOYERR_UNPLUGGED = 167;

struct JoyPos {
    uint32_t x, y;
    uint32_t buttons;  // bit 0 = button 1
};

struct JoyCaps {
    uint32_t xMin, xMax, yMin, yMax;
    uint32_t numButtons;
};

// Optional: by default the machine has no joystick.
struct JoystickHost {
    uint32_t (*numDevs)() = [] { return 0u; };  // joystick slots the driver offers
    int32_t (*getPos)(uint32_t id, JoyPos* pos) = [](uint32_t, JoyPos*) {
        return JOYERR_UNPLUGGED;
    };
    int32_t (*getDevCaps)(uint32_t id, JoyCaps* caps) = [](uint32_t, JoyCaps*) {
        return JOYERR_PARMS;
    };
};

extern JoystickHost joystickHost;
