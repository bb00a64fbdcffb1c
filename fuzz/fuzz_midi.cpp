// Any byte string handed to the MIDI file reader, bare or in a RIFF RMID wrapper, gives the last
// tick of a whole file or a refusal, and never reads past its end; the replay driver mutates a
// small two-track file and the same file wrapped.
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
    size_t offset = 0, length = 0;
    if (!midiFileBody(bytes.data(), bytes.size(), &offset, &length)) return 0;
    if (offset > size || length > size - offset) std::abort();
    // The tune alone, again exactly as long as it is.
    const std::vector<uint8_t> tune(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
    const int32_t tick = midiFileLastTick(tune.data(), tune.size());
    if (tick < -1) std::abort();
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
#include "replay_files.h"
#include "seeds.h"

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    const std::vector<uint8_t> bare = seeds::smf(), wrapped = seeds::rmid();
    std::mt19937 rng(815);
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> b = round % 2 ? wrapped : bare;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        if (rng() % 3 == 0) b.resize(rng() % (b.size() + 1));
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::puts("MIDI file reader survived every mutation");
    return 0;
}
#endif
