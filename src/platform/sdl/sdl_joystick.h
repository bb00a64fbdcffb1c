#pragma once
#include "platform/joystick_host.h"

// The joystick functions on SDL 2: one slot per attached stick in SDL's device order, opened
// on first use and closed when it goes away, so sticks can come and go while the game runs.
// Axes 0 and 1 and the first hat make the position, buttons 1 to 4 the button bits.
// sdlJoystickInit only allows SDL's joystick subsystem: it starts at the first question for a
// stick, and when it cannot, there is none (as on a machine without a stick).
bool sdlJoystickInit();
void sdlJoystickQuit();

extern const JoystickHost sdlJoystickHost;
