#include "clock/joystick_input.h"

#include "config/settings.h"
#include "game/controls.h"
#include "game/play_state.h"
#include "platform/window_host.h"

JoyPos joyPos{};

namespace {

constexpr uint32_t kJoystick1 = 0;
constexpr uint32_t kJoystick2 = 1;
constexpr int32_t kMenuKeyboard = 211;
constexpr int32_t kMenuJoystick = 212;

// Only an explicit "unplugged" counts as absent; any other answer may still be a stick.
bool present(uint32_t id) {
    return joystickHost.getPos(id, &joyPos) != JOYERR_UNPLUGGED;
}

void joystickMissing() {
    settings.joystick = 0;
    windowHost.checkMenuItem(kMenuKeyboard, true);
    windowHost.checkMenuItem(kMenuJoystick, false);
    windowHost.messageBox(
        "Sie haben keinen Joystick-Treiber installiert oder keinen Joystick angeschlossen!\n"
        "Steuern Sie das Raumschiff mit der Tastatur!",
        "Tovrin", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void detectJoystick() {
    const uint32_t n = joystickHost.numDevs();
    if (n == 0) {
        joystickMissing();
        return;
    }
    if (present(kJoystick1))
        joystickState.joystickId = 0;
    else if (n == 2 && present(kJoystick2))
        joystickState.joystickId = 1;
    else {
        joystickMissing();
        return;
    }

    JoyCaps caps{};
    joystickHost.getDevCaps(static_cast<uint32_t>(joystickState.joystickId), &caps);
    joystickState.axisXMin = caps.xMin;
    joystickState.axisXMax = caps.xMax;
    joystickState.axisYMin = caps.yMin;
    joystickState.axisYMax = caps.yMax;
    joystickState.joyFire = 0;
    joystickState.buttonReleased = 1;
}

void pollJoystick() {
    JoystickState& j = joystickState;
    j.joyLeft = j.joyRight = j.joyUp = j.joyDown = 0;
    if (settings.joystick == 0 || play.introRunning) return;

    // A failed read keeps the last position, but a stick that went away lets go: otherwise the
    // ship would keep steering its last direction into the edge.
    if (joystickHost.getPos(static_cast<uint32_t>(j.joystickId), &joyPos) == JOYERR_UNPLUGGED)
        joyPos = JoyPos{j.axisXMin + (j.axisXMax - j.axisXMin) / 2,
                        j.axisYMin + (j.axisYMax - j.axisYMin) / 2, 0};

    const uint32_t rx = (j.axisXMax - j.axisXMin) / 3;
    const uint32_t ry = (j.axisYMax - j.axisYMin) / 3;
    if (joyPos.x < j.axisXMin + rx)
        j.joyLeft = 1;
    else if (joyPos.x > j.axisXMax - rx)
        j.joyRight = 1;
    if (joyPos.y < j.axisYMin + ry)
        j.joyUp = 1;
    else if (joyPos.y > j.axisYMax - ry)
        j.joyDown = 1;

    joystickButtons((joyPos.buttons & 0xF) != 0);
}
