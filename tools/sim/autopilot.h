#pragma once
#include <cstdint>

// A player for the simulator. Each step it looks at the field as a player does (objects and
// power-ups, their colours and paths, the quota counters, the loadout on the HUD) and presses or
// releases keys through gameKeyDown and gameKeyUp, never more than one change per key and step.
// It knows the motion patterns, so it can tell where an object will be, as a practised player
// can.

// Forgets the keys it holds (releasing them); for a new game or a run that starts afresh.
void autopilotReset();

// Decides this step's keys; call right before gameStep.
void autopilotStep();

// The simulator's test aid: the ship is protected through the rules' own shield, as if a Shield
// power-up never ran out, and may still collect power-ups. Call right before gameStep.
void keepShipInvulnerable();

// What the autopilot would gain from collecting a power-up of this kind now, in its own units
// (about 10 for a required object); below 0 for kinds that would harm the loadout.
double powerUpWorth(int32_t kind);

// The owned weapon the autopilot prefers: the one with the most bullets per step up the field.
int32_t preferredWeapon();
