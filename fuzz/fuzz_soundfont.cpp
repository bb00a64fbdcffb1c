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

namespace {

void put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(i < 4 ? v >> (8 * i) : 0));
}

void chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    put(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

// Presets 0, 1 and 0 in bank 128 on instruments 0, 1 + 2 and 3; instrument i plays sample i.
std::vector<uint8_t> presetData() {
    std::vector<uint8_t> phdr, pbag, pmod(10), pgen, inst, ibag, imod, igen, shdr;
    const int program[] = {0, 1, 0}, bank[] = {0, 0, 128}, firstBag[] = {0, 1, 3, 4};
    for (int p = 0; p < 4; ++p) {
        phdr.insert(phdr.end(), 20, static_cast<uint8_t>('A' + p));
        put(phdr, p < 3 ? program[p] : 0, 2);
        put(phdr, p < 3 ? bank[p] : 0, 2);
        put(phdr, firstBag[p], 2);
        put(phdr, 0, 12);
    }
    for (int i = 0; i <= 4; ++i) {
        put(pbag, i, 2);
        put(pbag, 0, 2);
        put(pgen, i < 4 ? 41 : 0, 2);
        put(pgen, i < 4 ? i : 0, 2);
        inst.insert(inst.end(), 20, static_cast<uint8_t>('a' + i));
        put(inst, i, 2);
        put(ibag, i, 2);
        put(ibag, i, 2);
        put(imod, i < 4 ? 0x0502 : 0, 2);
        put(imod, 0, 8);
        put(igen, i < 4 ? 53 : 0, 2);
        put(igen, i < 4 ? i : 0, 2);
        shdr.insert(shdr.end(), 20, static_cast<uint8_t>('s'));
        put(shdr, static_cast<uint32_t>(i * 100), 4);
        put(shdr, 0, 22);
    }
    std::vector<uint8_t> out;
    chunk(out, "phdr", phdr);
    chunk(out, "pbag", pbag);
    chunk(out, "pmod", pmod);
    chunk(out, "pgen", pgen);
    chunk(out, "inst", inst);
    chunk(out, "ibag", ibag);
    chunk(out, "imod", imod);
    chunk(out, "igen", igen);
    chunk(out, "shdr", shdr);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    const std::vector<uint8_t> seed = presetData();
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
