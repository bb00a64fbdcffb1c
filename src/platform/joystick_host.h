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

struct JoystickHost {
    uint32_t (*numDevs)();  // joystick slots the driver offers
    int32_t (*getPos)(uint32_t id, JoyPos* pos);
    int32_t (*getDevCaps)(uint32_t id, JoyCaps* caps);
};

extern JoystickHost joystickHost;
