#pragma once
#include "platform/joystick_host.h"

// Looks for the first (or, with exactly two slots, the second) joystick and reads its ranges;
// with none, switches the input setting back to the keyboard and tells the player.
void detectJoystick();

// The first action of every game step: the stick's thirds and the fire buttons.
void pollJoystick();

// The position last read; a failed read leaves it as it was, an unplugged stick is centred
// with no button held.
extern JoyPos joyPos;
