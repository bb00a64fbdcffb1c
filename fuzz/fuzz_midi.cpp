// Any byte string handed to the MIDI file reader gives the last tick of a whole file or a refusal,
// and never reads past its end; the replay driver mutates a small two-track file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/fluid/fluid_midi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so the sanitizers see any read beyond it.
    std::vector<uint8_t> bytes(data, data + size);
    const int32_t tick = midiFileLastTick(bytes.data(), bytes.size());
    if (tick < -1) std::abort();
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
#include "replay_files.h"

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    const std::vector<uint8_t> seed = {
        'M',  'T',  'h',  'd', 0,    0,    0,    6,   0,    1,    0,    2,    1,    0xE0,
        'M',  'T',  'r',  'k', 0,    0,    0,    13,  0,    0x90, 0x3C, 0x64, 0x83, 0x60,
        0x80, 0x3C, 0,    0,   0xFF, 0x2F, 0,    'M', 'T',  'r',  'k',  0,    0,    0,
        12,   0,    0xC0, 5,   0x87, 0x40, 0xF0, 1,   0xF7, 0,    0xFF, 0x2F, 0};
    std::mt19937 rng(815);
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> b = seed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        if (rng() % 3 == 0) b.resize(rng() % (b.size() + 1));
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::puts("MIDI file reader survived every mutation");
    return 0;
}
#endif
