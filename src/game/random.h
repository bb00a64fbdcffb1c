#pragma once
#include <cstdint>

// The game's one random generator: non-negative 31-bit values, reproducible from a seed.
void seedRandom(uint32_t seed);
int32_t gameRand();
