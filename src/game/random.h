#pragma once
#include <cstdint>

// The game's one random generator: non-negative 31-bit values, reproducible from a seed.
void seedRandom(uint32_t seed);
int32_t gameRand();

// The generator's whole state, for a recording that replays the game from where it began.
uint64_t randomState();
void setRandomState(uint64_t state);
