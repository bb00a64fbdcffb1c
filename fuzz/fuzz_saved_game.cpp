// Any bytes in a saved game must be refused or load a snapshot the game can play: every field
// within its range, the same bytes when written again, and a level that starts and runs.
// Built without libFuzzer (TOVRIN_FUZZ_REPLAY), main below replays the files named on the
// command line or, with none, mutations of a valid saved game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "gfx/back_buffer.h"
#include "gfx/screen_layout.h"
#include "replay_files.h"
#include "store/saved_game.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "saved game invariant broken: %s\n", what);
    std::abort();
}

bool within(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        computeScreenLayout(542, 388, 0);
        rebuildBackBuffer();
        ready = true;
    }
    LoadoutSnapshot s{};
    s.loadout.level = -7;
    const SavedGameCheck result = decodeSavedGame(data, size, &s);
    if (result != SavedGameCheck::Valid) {
        check(s.loadout.level == -7, "a refused file changed the snapshot");
        return 0;
    }
    check(size >= kSavedGameSize, "a short file was taken");
    const Loadout& l = s.loadout;
    check(within(l.level, 0, 99) && within(l.weapon, 0, 5) && within(l.energy, 1, 9) &&
              within(l.lives, 0, 9) && within(l.range, 64, 288) && within(l.rangeTarget, 64, 288) &&
              within(s.difficulty, 0, 4),
          "a field out of range was taken");
    for (int w = 0; w < kWeaponCount; ++w)
        check(within(l.shotCount[w], 0, 5) && within(l.autofire[w], 0, 1),
              "a weapon out of range was taken");
    uint8_t again[kSavedGameSize];
    encodeSavedGame(s, again);
    check(std::memcmp(again, data, kSavedGameSize) == 0, "written again it differs");

    // What the load command does with it: the level starts and plays.
    loadoutSnapshot = s;
    restoreSnapshot();
    check(startLevel(loadout.level) == LevelStartResult::Started, "the level did not start");
    play.introRunning = 0;
    for (int step = 0; step < 40 && !play.levelOver; ++step) gameStep();
    gameRunning = 0;
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    LoadoutSnapshot valid{};
    valid.loadout = {6, 1234, 7, 4, 96, 128, {1, 0, 1, 0, 0, 1}, {2, 0, 5, 1, 0, 3}, 2};
    valid.difficulty = 3;
    std::vector<uint8_t> base(kSavedGameSize);
    encodeSavedGame(valid, base.data());
    std::mt19937 rng(4711);
    const int32_t interesting[] = {0,  1,  4,   5,   6,   9,  10,        63,
                                   64, 99, 100, 288, 289, -1, INT32_MIN, INT32_MAX};
    std::vector<uint8_t> b;
    for (int round = 0; round < 3000; ++round) {
        b = base;
        const int edits = static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const size_t field = 4 + 4 * (rng() % 20);
            const uint32_t v = static_cast<uint32_t>(interesting[rng() % std::size(interesting)]);
            for (int i = 0; i < 4; ++i) b[field + i] = static_cast<uint8_t>(v >> (8 * i));
        }
        if (rng() % 8 == 0) b[rng() % 4] ^= static_cast<uint8_t>(1u << (rng() % 8));
        if (rng() % 8 == 0) b.resize(rng() % (kSavedGameSize + 8));
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::puts("saved game reader survived every mutation");
    return 0;
}
#endif
