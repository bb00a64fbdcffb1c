// Writes the seeds of every fuzz target into <folder>/<target>/: the typical inputs each reader
// meets, built from the program's own writers where it has one. `make fuzz` starts from these;
// with --small only those of at most 64 KB are written (the ones kept in fuzz/corpus).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/loadout.h"
#include "seeds.h"
#include "store/saved_game.h"

namespace {

using seeds::Bytes;

bool small = false;
std::string folder;

void write(const char* target, const char* name, const Bytes& bytes) {
    if (small && bytes.size() > (64u << 10)) return;
    const std::filesystem::path dir = std::filesystem::path(folder) / target;
    std::filesystem::create_directories(dir);
    std::FILE* f = std::fopen((dir / name).string().c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", target, name);
        std::exit(1);
    }
    std::fclose(f);
}

// An 8-bit sheet of the size the game draws from, with its palette and a pattern.
Bytes sheet() {
    const uint32_t w = 1280, h = 1024;
    Bytes b{'B', 'M'};
    seeds::le32(b, 1078 + w * h);
    seeds::le32(b, 0);
    seeds::le32(b, 1078);
    seeds::le32(b, 40);
    seeds::le32(b, w);
    seeds::le32(b, h);
    b.insert(b.end(), {1, 0, 8, 0});
    for (int i = 0; i < 4; ++i) seeds::le32(b, 0);
    seeds::le32(b, 256);
    seeds::le32(b, 0);
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
    for (size_t i = 0; i < size_t{w} * h; ++i) b.push_back(static_cast<uint8_t>(i * 7));
    return b;
}

Bytes wave(bool junk) {
    Bytes format;
    seeds::le32(format, 0x00010001);  // PCM, mono
    seeds::le32(format, 22050);
    seeds::le32(format, 44100);
    seeds::le32(format, 0x00100002);  // 2 bytes a frame, 16 bits
    Bytes inner = junk ? seeds::riffChunk("LIST", {'I', 'N', 'F', 'O', 'x', 'y', 'z'}) : Bytes{};
    for (const Bytes& c :
         {seeds::riffChunk("fmt ", format), seeds::riffChunk("data", Bytes(64, 0x55))})
        inner.insert(inner.end(), c.begin(), c.end());
    return seeds::riffForm("WAVE", inner);
}

Bytes savedGame(int level, int32_t score) {
    LoadoutSnapshot s{};
    s.loadout = {level, score, 7, 4, 96, 128, {1, 0, 1, 0, 0, 1}, {2, 0, 5, 1, 0, 3}, 2};
    s.difficulty = 3;
    Bytes b(kSavedGameSize);
    encodeSavedGame(s, b.data());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0)
            small = true;
        else
            folder = argv[i];
    }
    if (folder.empty()) {
        std::fprintf(stderr, "use: fuzz_seeds [--small] FOLDER\n");
        return 2;
    }
    const Bytes whole = sheet();
    write("fuzz_graphics_sheet", "sheet.bmp", whole);
    // Kept in the corpus in place of the whole sheet: its headers and palette alone.
    write("fuzz_graphics_sheet", "headers-only.bmp", Bytes(whole.begin(), whole.begin() + 1078));
    write("fuzz_riff", "plain.wav", wave(false));
    write("fuzz_riff", "junk-chunk.wav", wave(true));
    write("fuzz_midi", "two-tracks.mid", seeds::smf());
    write("fuzz_midi", "wrapped.rmi", seeds::rmid());
    write("fuzz_soundfont", "three-presets.pdta", seeds::soundFontPresets());
    write("fuzz_saved_game", "level-7.sav", savedGame(6, 1234));
    write("fuzz_saved_game", "level-100.sav", savedGame(99, 2147483000));
    const std::vector<Bytes> cd = seeds::cdImageSeeds();
    const char* names[] = {"three-tracks.cue", "three-tracks.toc", "three-tracks.nrg"};
    for (size_t i = 0; i < cd.size(); ++i) write("fuzz_cd_image", names[i], cd[i]);
    return 0;
}
