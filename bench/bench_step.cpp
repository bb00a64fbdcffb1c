// One game step with its drawing on a busy field: the target is under 1 % of the shortest frame
// (30 ms). percent_of_30ms is the mean time of one step (or one drawing) as a percentage of 30 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "fixtures/test_sheet.h"
#include "game/controls.h"
#include "game/game_shell.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/object_types.h"
#include "game/path_motion.h"
#include "game/play_state.h"
#include "game/random.h"
#include "gfx/back_buffer.h"
#include "gfx/play_screen.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"

namespace {

// Everything a step changes, so every iteration starts from the same busy field.
struct StepState {
    PlayState play;
    ShipState ship;
    ShotSlot shots[kShotSlots];
    ObjectSlot objects[kObjectSlots];
    PowerUpSlot powerUps[kPowerUpSlots];
    BackTextSlot backTexts[kBackTextSlots];
    Loadout loadout;
    ActiveLevel level;
    KeyState keys;
};

// Filled by save() as the last act of setUpBusyField(). Calling restore() before that would load
// zeroed slots instead of the busy field.
StepState saved;

void save() {
    saved.play = play;
    saved.ship = ship;
    std::memcpy(saved.shots, shots, sizeof shots);
    std::memcpy(saved.objects, objects, sizeof objects);
    std::memcpy(saved.powerUps, powerUps, sizeof powerUps);
    std::memcpy(saved.backTexts, backTexts, sizeof backTexts);
    saved.loadout = loadout;
    saved.level = activeLevel;
    saved.keys = keyState;
}

// The random generator's state is not part of StepState, so it is reseeded here with the same 11
// that the setup uses. Without that, each iteration would go on from the numbers the last one left
// and measure different work.
void restore() {
    play = saved.play;
    ship = saved.ship;
    std::memcpy(shots, saved.shots, sizeof shots);
    std::memcpy(objects, saved.objects, sizeof objects);
    std::memcpy(powerUps, saved.powerUps, sizeof powerUps);
    std::memcpy(backTexts, saved.backTexts, sizeof backTexts);
    loadout = saved.loadout;
    activeLevel = saved.level;
    keyState = saved.keys;
    seedRandom(11);
}

// Serves both ObjectSlot and PowerUpSlot, which share these path fields. The callers set state and
// spin afterwards and call pathPosition() last, once the slot is filled in.
template <typename Slot>
void placeOnPath(Slot& s, int32_t type, int32_t x, int32_t y) {
    s.type = type;
    s.key = 0;
    s.tick = 0;
    s.x = x;
    s.y = y;
    s.xMin = 32;
    s.xMax = 256;
    s.xSpeed = 1;
    s.fallSpeed = 1;
    s.xScale = s.yScale = s.timeScale = 2;
}

// Level 1 after its intro: 22 objects (6 of them debris), 2 floating power-ups and one bursting,
// 5 shots, 3 lettering images, the ship firing in the middle of it all.
bool setUpBusyField() {
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
    loadTestSheet();
    // Both benchmarks run in one process and share these globals, so they are cleared here;
    // otherwise the second would start from whatever the first left behind.
    gameShell = {};
    keyState = {};
    joystickState = {};
    playScreenView = PlayScreenView{};
    playScreenView.shadows = 1;
    playScreenView.backText = 1;
    difficulty = 2;
    resetLoadout();
    seedRandom(11);
    // A failed start returns before save(), so `saved` is not refreshed. The benchmarks must then
    // skip instead of running on it.
    if (startLevel(0) != LevelStartResult::Started) return false;

    play.introRunning = 0;
    play.levelRunning = 1;
    // The next wave, power-up and lettering are set to 1 << 30, about a billion, far beyond this
    // frame number.
    play.frame = 1000;
    play.nextWave = 1 << 30;  // the field is full already
    play.nextPowerUp = 1 << 30;
    play.nextBackText = 1 << 30;

    const int32_t type = activeLevel.objectTypes[0];
    for (int32_t i = 0; i < 22; ++i) {
        ObjectSlot& o = objects[i];
        // Six columns 40 apart and rows 60 apart: object 21 falls in column 3 of row 3, at x =
        // 160, y = 300.
        placeOnPath(o, type, 40 + (i % 6) * 40, 120 + (i / 6) * 60);
        // Objects 0 to 15 get state 1. Objects 16 to 21 get 2, 4, 6, 8, 10 and 12, so the debris
        // is spread over different stages.
        o.state = i < 16 ? 1 : 2 + (i - 16) * 2;
        o.spin = (i * 7) % 40;
        o.colour = i % kColourCount;
        pathPosition(o);
    }
    // Must match the number of slots filled above. fieldStaysBusy() accepts 20 or more, so a step
    // may lose two objects but not three.
    play.objectCount = 22;

    const int32_t puType = activeLevel.powerUpTypes[0];
    for (int32_t i = 0; i < kPowerUpSlots; ++i) {
        PowerUpSlot& p = powerUps[i];
        placeOnPath(p, puType, 60 + 90 * i, 200 + 40 * i);
        p.state = i < 2 ? 1 : 25;
        p.kind = 2 * i + 1;
        p.spin = 3 * i;
        pathPosition(p);
    }
    play.powerUpCount = kPowerUpSlots;

    for (int32_t i = 0; i < kShotSlots; ++i) {
        ShotSlot& s = shots[i];
        // Even shots have one bullet bit set, odd shots two, so the field holds both patterns. The
        // three x positions are filled in either way, 12 apart around 80 + 40 * i.
        s.bullets = i % 2 == 0 ? 0b010 : 0b101;
        s.bulletX[0] = 80 + 40 * i - 12;
        s.bulletX[1] = 80 + 40 * i;
        s.bulletX[2] = 80 + 40 * i + 12;
        s.y = 90 + 50 * i;
        s.weapon = i;
        s.length = sheet::kShotLength[i % 3];
        s.speed = 8 + 4 * (i % 3);
        s.colourSet = i;
    }
    play.shotsInFlight = kShotSlots;
    loadout.shotCount[0] = 5;

    for (int32_t i = 0; i < kBackTextSlots; ++i) {
        const SheetRect& image = sheet::kBackTextImages[3 * i];
        // The first field is one more than the image's index: slot 2 takes image 6 and stores 7.
        backTexts[i] = {3 * i + 1, 20 + 90 * i, 150 + 100 * i, image.w, image.h, image.x, image.y};
    }
    play.backTextCount = kBackTextSlots;

    ship.x = 160;
    ship.y = 60;
    keyState.left = 1;
    keyState.fire = 1;
    save();
    return true;
}

// One trial step: the field must still be busy afterwards, or the figures mean nothing.
bool fieldStaysBusy() {
    // The step's result needs no undoing, since the measured loop starts each iteration with its
    // own restore().
    restore();
    gameStep();
    return play.levelRunning && !play.introRunning && play.objectCount >= 20 &&
           play.powerUpCount == kPowerUpSlots;
}

// For example, 1000 iterations in 0.3 s are 0.3 ms each, which gives 100 * 0.3 / 1000 / 0.030 = 1
// percent.
double percentOf30ms(std::chrono::steady_clock::duration elapsed, int64_t iterations) {
    return 100.0 * std::chrono::duration<double>(elapsed).count() /
           static_cast<double>(iterations) / 0.030;
}

void BM_GameStepBusyField(benchmark::State& state) {
    if (!setUpBusyField() || !fieldStaysBusy()) {
        state.SkipWithError("the busy field could not be set up");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        restore();  // a few kilobytes copied: part of the measured time, on the safe side
        gameStep();
        benchmark::DoNotOptimize(play.shipTouched);
        benchmark::ClobberMemory();
    }
    state.counters["percent_of_30ms"] =
        percentOf30ms(std::chrono::steady_clock::now() - start, state.iterations());
    // Taken from the snapshot, so it reports the 22 objects each step starts with, not what is
    // left after the last one.
    state.counters["objects"] = static_cast<double>(saved.play.objectCount);
}
BENCHMARK(BM_GameStepBusyField)->Unit(benchmark::kMicrosecond);

// No step runs here, so neither the trial step nor restore() is used: the field is drawn as
// setUpBusyField() left it, and the figure holds drawing alone.
void BM_DrawPlayScreenBusyField(benchmark::State& state) {
    if (!setUpBusyField()) {
        state.SkipWithError("the busy field could not be set up");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DrawPlayScreen();
        benchmark::DoNotOptimize(play.shipTouched);
        benchmark::ClobberMemory();
    }
    state.counters["percent_of_30ms"] =
        percentOf30ms(std::chrono::steady_clock::now() - start, state.iterations());
}
BENCHMARK(BM_DrawPlayScreenBusyField)->Unit(benchmark::kMicrosecond);

}  // namespace
