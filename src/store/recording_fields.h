#pragma once
// What the recording's writer, reader and player share: the names of its words and the lists of
// numbers its lines hold.
#include <cstdint>

#include "game/loadout.h"
#include "store/recording.h"

namespace recording_fields {

constexpr const char* kKeyNames[] = {"up", "down", "left", "right", "fire", "escape",
                                     "1",  "2",    "3",    "4",     "5",    "6"};
constexpr int kKeyCount = sizeof kKeyNames / sizeof kKeyNames[0];
constexpr const char* kEndNames[] = {"lost", "won", "abandoned", "quit"};
constexpr int kLoadoutValues = 19;
constexpr int kJoystickValues = 4;

// The fields a level start keeps (ship, held keys, joystick flags, the field's height, ...).
extern int32_t* const kCarry[kCarryCount];
// kCarry's entries for the joystick's flags.
constexpr int kCarryJoystickFirst = 15;
constexpr int kCarryJoystickLast = 20;

void loadoutToValues(const Loadout& l, int32_t* v);
void valuesToLoadout(const int32_t* v, Loadout& l);
// The ranges the game itself keeps (the cheats' and the saved games' limits).
bool loadoutSane(const int32_t* v);

}  // namespace recording_fields
