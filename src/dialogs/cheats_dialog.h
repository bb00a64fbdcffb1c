#pragma once
#include <cstdint>

// "CHEATS": rewrites the running game's loadout, or jumps to any level at a chosen grade (also
// without a game, which then starts one). Always 0.
int32_t showCheatsDialog();
