// Any byte string handed to the effect files' RIFF reader is refused or yields two chunks that
// lie inside it; the replay driver runs mutations of a good file and of one with junk chunks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "audio/riff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryBytes bytes{data, size};
    WaveChunks c{};
    if (findWaveChunks(memorySource(&bytes), &c) == WaveCheck::Ok) {
        // The bounds are tested first, so the two format bytes are read only once the chunk is
        // known to lie inside the input. They must be a little-endian 1, the PCM tag.
        if (c.formatOffset + c.formatSize > size || c.dataOffset + c.dataSize > size ||
            c.formatSize < 2 || data[c.formatOffset] != 1 || data[c.formatOffset + 1] != 0)
            std::abort();
    }
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
#include "replay_files.h"

namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The size field holds the unpadded size, as RIFF requires: size 7 writes 7 but appends 8 bytes.
// `id` must have at least four characters.
void chunk(std::vector<uint8_t>& b, const char* id, uint32_t size, uint8_t fill) {
    b.insert(b.end(), id, id + 4);
    put32(b, size);
    b.insert(b.end(), size + (size & 1), fill);
}

std::vector<uint8_t> seed(bool junk) {
    std::vector<uint8_t> inner;
    if (junk) chunk(inner, "LIST", 7, 3);
    chunk(inner, "fmt ", 16, 0);
    // Sets the low byte of the format tag, the first of the 16 just appended. It must stay before
    // the data chunk is added, since it counts back from the end.
    inner[inner.size() - 16] = 1;
    chunk(inner, "data", 64, 0x55);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // The 4 counts "WAVE" but not the 8 header bytes: without junk, 24 + 72 = 96 inner bytes give
    // 100 in a file of 108.
    put32(b, static_cast<uint32_t>(inner.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    std::mt19937 rng(4711);
    const uint32_t sizes[] = {0,  1,          2,          3,          15,        16,
                              17, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = seed(round & 1);
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % b.size();
            // Overwrites four bytes with a boundary size where they fit; near the end it falls
            // back to one random byte.
            if (rng() % 2 && at + 4 <= b.size()) {
                const uint32_t v = sizes[rng() % std::size(sizes)];
                for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
            } else {
                b[at] = static_cast<uint8_t>(rng());
            }
        }
        // Cuts about a third of the inputs to between nothing and their full length, never longer.
        if (rng() % 3 == 0) b.resize(rng() % (b.size() + 1));
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::puts("RIFF reader survived every mutation");
    return 0;
}
#endif
