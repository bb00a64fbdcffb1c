// Any byte string handed to the SoundFont's preset reader as its preset data gives a refusal or
// new preset data that reads again to itself, and never reads past its end; the replay driver
// mutates a small font's preset data of three presets and four instruments.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/fluid/soundfont_subset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so the sanitizers see any read beyond it.
    const std::vector<uint8_t> bytes(data, data + size);
    // The seed's melodic program alone, and with the program a preset and a drum kit share.
    for (const std::bitset<128>& programs :
         {std::bitset<128>().set(1), std::bitset<128>().set(0).set(1)}) {
        std::vector<uint8_t> out;
        if (!subsetPresetData(bytes.data(), bytes.size(), programs, &out)) continue;
        std::vector<uint8_t> again;
        if (!subsetPresetData(out.data(), out.size(), programs, &again) || again != out)
            std::abort();
    }
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
#include "replay_files.h"
#include "seeds.h"

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    const std::vector<uint8_t> seed = seeds::soundFontPresets();
    std::vector<uint8_t> out;
    if (!subsetPresetData(seed.data(), seed.size(), std::bitset<128>().set(1), &out)) {
        std::puts("the seed's preset data does not read");
        return 1;
    }
    std::mt19937 rng(4711);
    int read = 0;
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> b = seed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        if (rng() % 3 == 0) b.resize(rng() % (b.size() + 1));
        LLVMFuzzerTestOneInput(b.data(), b.size());
        read += subsetPresetData(b.data(), b.size(), std::bitset<128>().set(1), &out) ? 1 : 0;
    }
    std::printf("SoundFont preset reader survived every mutation (%d of them read)\n", read);
    return 0;
}
#endif
