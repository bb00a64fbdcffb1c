// Any bytes as a recording must be refused, or read as events in step order that play back
// without harm. Built without libFuzzer (TOVRIN_FUZZ_REPLAY), main below replays the files named
// on the command line or, with none, mutations of a valid recording.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "game/game_shell.h"
#include "game/play_state.h"
#include "gfx/back_buffer.h"
#include "gfx/screen_layout.h"
#include "replay_files.h"
#include "store/recording.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "recording invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        computeScreenLayout(542, 388, 0);
        rebuildBackBuffer();
        playback.applyClientSize = [](int32_t w, int32_t h, int32_t margin) {
            computeScreenLayout(w, h, screenXForMargin(margin));
            rebuildBackBuffer();
        };
        gameShell.pollJoystick = playbackPollJoystick;
        gameShell.showGameOver = playbackGameOverChoice;
        ready = true;
    }
    Recording r;
    const RecordingReadResult result =
        parseRecording(std::string_view(reinterpret_cast<const char*>(data), size), r);
    if (result.problem != RecordingProblem::None) {
        check(!result.detail.empty(), "a refusal without a reason");
        return 0;
    }
    int64_t last = 0;
    for (const RecordedEvent& e : r.events) {
        check(e.step >= last && e.step <= kMaxRecordingStep, "an event out of order was taken");
        last = e.step;
    }
    check(r.finished == (!r.events.empty() && r.events.back().kind == RecordedKind::End),
          "finished without an end line");
    check(r.lastStep == last, "the last step is not the last line's");

    // Played as the simulator plays it, for a while.
    playbackBegin(r);
    for (int frame = 0; frame < 400 && !playback.ended; ++frame) playbackFrame(false);
    playbackStop();
    gameRunning = 0;
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    const std::string base =
        "tovrin-recording 1\n"
        "program 0.1\n"
        "random 853c49e6748fea9b\n"
        "difficulty 2\n"
        "loadout 0 0 9 4 64 64 0 0 0 0 0 0 0 2 0 0 0 0 0\n"
        "carry 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 244 0 0 0 0 0 0 0 0 0 0 -1 0 0 0 0\n"
        "0 resume 0 0 1 542 388 12 48 1\n"
        "3 down escape\n"
        "3 up escape\n"
        "10 joy 1 -1 1 1\n"
        "12 cheats 1 4 7 0 9 4 64 64 1 0 0 0 0 0 0 2 3 0 0 0 5\n"
        "20 resume 1 1 0 600 500 15 16 3\n"
        "30 down fire\n"
        "31 up fire\n"
        "256 check 0123456789abcdef\n"
        "300 restart\n"
        "400 retry\n"
        "500 end lost 1 0 0123456789abcdef\n";
    const char* const words[] = {"0",          "1",           "-1",    "99",          "100",
                                 "2147483647", "-2147483648", "5",     "9",           "64",
                                 "288",        "4096",        "4097",  "down",        "up",
                                 "joy",        "end",         "retry", "99999999999", "100000000"};
    std::mt19937 rng(4711);
    std::string b;
    for (int round = 0; round < 3000; ++round) {
        b = base;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            // A word of the text is replaced by one of the interesting ones.
            const size_t at = rng() % b.size();
            const size_t start = b.find_last_of(" \n", at) + 1;
            const size_t end = b.find_first_of(" \n", at);
            if (end == std::string::npos || start > end) continue;
            b.replace(start, end - start, words[rng() % std::size(words)]);
        }
        if (rng() % 8 == 0) {
            char& c = b[rng() % b.size()];
            c = static_cast<char>(static_cast<uint8_t>(c) ^ (1u << (rng() % 8)));
        }
        if (rng() % 8 == 0) b.resize(rng() % (b.size() + 1));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
    std::puts("recording reader survived every mutation");
    return 0;
}
#endif
