#include "game/random.h"

namespace {
// PCG32 (O'Neill), cut to 31 bits. Small, fast and with no visible patterns in play.
uint64_t rngState = 0x853c49e6748fea9bULL;
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;
}  // namespace

void seedRandom(uint32_t seed) {
    rngState = 0;
    gameRand();
    rngState += seed;
    gameRand();
}

int32_t gameRand() {
    uint64_t old = rngState;
    rngState = old * 6364136223846793005ULL + kIncrement;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    uint32_t value = (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    return static_cast<int32_t>(value >> 1);
}

uint64_t randomState() {
    return rngState;
}

void setRandomState(uint64_t state) {
    rngState = state;
}
