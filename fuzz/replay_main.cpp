// Without libFuzzer: replays the files named on the command line, or, with none, a fixed set of
// mutations of a valid sheet (header fields, truncations, random bytes), so the fuzz entry also
// runs as an ordinary test under the sanitizers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "replay_files.h"

namespace {

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> validSheet() {
    const uint32_t w = 1280, h = 1024;
    std::vector<uint8_t> b(1078 + size_t{w} * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, 1078);
    put32(b, 14, 40);
    put32(b, 18, w);
    put32(b, 22, h);
    b[26] = 1;
    b[28] = 8;
    put32(b, 46, 256);
    for (size_t i = 1078; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    const std::vector<uint8_t> base = validSheet();
    std::mt19937 rng(12345);
    const uint32_t interesting[] = {0,          1,          8,          255,     256,
                                    1023,       1024,       1078,       1279,    1280,
                                    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000, 0x40000001};
    std::vector<uint8_t> b;
    for (int round = 0; round < 400; ++round) {
        b = base;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const size_t field = 2 + 4 * (rng() % 13);  // the 32-bit header fields
            put32(b, field, interesting[rng() % std::size(interesting)]);
        }
        if (rng() % 4 == 0) b.resize(rng() % b.size());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    for (int round = 0; round < 200; ++round) {
        b.resize(rng() % 2048);
        for (auto& byte : b) byte = static_cast<uint8_t>(rng());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::puts("graphics sheet reader survived every mutation");
    return 0;
}
