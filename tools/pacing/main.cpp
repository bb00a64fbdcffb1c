// tovrin-pacing: runs the frame clock on the real timer thread for a while and reports how evenly
// the frame messages arrive, and what the clock costs in CPU time. A stand-in window thread takes
// each frame message and hands it to onFrame with the clock paused, so every step is skipped but
// the statistic and the pending count run exactly as in the game. With --play the clock runs and
// every frame plays a real step of level 1 with its drawing (into a window surface nobody shows).
//
//   tovrin-pacing [--seconds N] [--speed-ms MS] [--ticks T] [--play]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "clock/frame_clock.h"
#include "config/settings.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/random.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"
#include "platform/posix/timer_thread.h"
#include "platform/regular_file.h"
#include "platform/timer_host.h"
#include "platform/window_host.h"
#include "res/window_size.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guards queuedFrames and postTimes, which the timer thread fills in postMessage and the main
// thread reads. The message carries nothing the loop needs, so a plain count serves as the queue.
std::mutex queueLock;
std::condition_variable queueWake;
int32_t queuedFrames = 0;
std::vector<Clock::time_point> postTimes;

// Runs on the timer thread inside clockLock, as the real window's post does.
void postMessage(uint32_t message, WParam, LParam) {
    if (message != WM_USER) return;
    std::lock_guard<std::mutex> guard(queueLock);
    // Past the reserved capacity the time is dropped but the frame is still counted, so push_back
    // never reallocates while the timer thread holds both locks.
    if (postTimes.size() < postTimes.capacity()) postTimes.push_back(Clock::now());
    ++queuedFrames;
    queueWake.notify_one();
}

// User plus system time of the whole process, so the timer thread's work is included along with
// the main thread's.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Works on the gaps between neighbouring times, so n times give n - 1 gaps and fewer than two give
// nothing to report.
void report(const char* name, const std::vector<Clock::time_point>& times) {
    if (times.size() < 2) {
        std::printf("%-8s too few frames\n", name);
        return;
    }
    std::vector<double> gaps;
    gaps.reserve(times.size() - 1);
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    double sum = 0;
    for (double g : gaps) sum += g;
    const double mean = sum / static_cast<double>(gaps.size());
    double squares = 0;
    for (double g : gaps) squares += (g - mean) * (g - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(gaps.size()));
    // Sorting puts the minimum first and the maximum last, and lets p99 be read by index.
    std::sort(gaps.begin(), gaps.end());
    // Nearest rank, made zero-based: 416 gaps give ceil(411.84) - 1 = index 411, and a single gap
    // gives index 0.
    const size_t p99 = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(gaps.size()))) - 1;
    std::printf(
        "%-8s frames %zu  mean %.3f ms  sd %.3f ms  min %.3f ms  max %.3f ms  p99 %.3f ms\n", name,
        times.size(), mean, deviation, gaps.front(), gaps.back(), gaps[p99]);
}

// Accepts only a whole decimal number within lo..hi; empty text, trailing characters or an
// overflow (which strtol clamps to the limits of long) fail and leave *value as it was.
bool readNumber(const char* text, int32_t lo, int32_t hi, int32_t* value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: tovrin-pacing [--seconds N] [--speed-ms MS] [--ticks T] [--play]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t seconds = 20;
    int32_t speedMs = 16;
    int32_t ticks = 3;
    bool playing = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last matches no branch and ends in usage().
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            if (!readNumber(argv[++i], 1, 3600, &seconds)) return usage();
        } else if (std::strcmp(argv[i], "--speed-ms") == 0 && hasValue) {
            if (!readNumber(argv[++i], 1, 1000, &speedMs)) return usage();
        } else if (std::strcmp(argv[i], "--ticks") == 0 && hasValue) {
            if (!readNumber(argv[++i], 1, 100, &ticks)) return usage();
        } else if (std::strcmp(argv[i], "--play") == 0) {
            playing = true;
        } else {
            return usage();
        }
    }

    settings.gameSpeedMS = speedMs;
    settings.gameSpeedUT = ticks;
    resetGameClock();  // paused: onFrame skips the step
    windowHost.postMessage = postMessage;
    if (playing) {
        std::vector<uint8_t> sheet;
        readRegularFile(TOVRIN_DATA_DIR "/TVGfx.dat", kSheetMaxFileSize, sheet);
        if (LoadGraphicsSheetFromMemory(sheet.data(), sheet.size()) != SheetLoadResult::Loaded)
            std::fprintf(stderr, "tovrin-pacing: no graphics file, the field stays plain\n");
        computeScreenLayout(kStartClientWidth, kStartClientHeight, 0);
        rebuildBackBuffer();
        resizeClientSurface(kStartClientWidth, kStartClientHeight, 0);
        // A fixed seed starts each run's random sequence at the same point, which keeps runs
        // comparable.
        seedRandom(1);
        resetLoadout();
        if (startLevel(0) != LevelStartResult::Started) return 1;
        gameClock.paused = 0;
    }

    // The division is by at least 1, as both options have a lower bound of 1. The defaults give 20
    // * 1000 / 48 + 16 = 432 frames, and twice that is reserved.
    const size_t expected = static_cast<size_t>(seconds) * 1000 / (speedMs * ticks) + 16;
    postTimes.reserve(expected * 2);
    std::vector<Clock::time_point> handleTimes;
    handleTimes.reserve(expected * 2);

    std::printf("timer %d ms x %d ticks = %d ms frames, %d s\n", speedMs, ticks, speedMs * ticks,
                seconds);
    // Taken after the setup, so loading and starting the level do not count as the clock's cost.
    const double cpuStart = cpuSeconds();
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    const uint32_t id = posixTimerHost.setEvent(speedMs, onTimerTick);
    if (id == 0) {
        std::fprintf(stderr, "tovrin-pacing: no timer\n");
        return 1;
    }

    for (;;) {
        std::unique_lock<std::mutex> guard(queueLock);
        // The predicate is checked before the deadline, so frames still queued at the end are
        // handled first; the loop stops once the time is up and the queue is empty.
        if (!queueWake.wait_until(guard, end, [] { return queuedFrames > 0; })) break;
        --queuedFrames;
        // postMessage takes queueLock with clockLock already held. Keeping queueLock through
        // onFrame would block posting for the whole step, and could deadlock if the step takes
        // clockLock.
        guard.unlock();
        // Taken before the step, so a step's own length shows only when it delays the next frame.
        if (handleTimes.size() < handleTimes.capacity()) handleTimes.push_back(Clock::now());
        onFrame();
    }
    posixTimerHost.killEvent(id);
    // The measured time, not the requested seconds, is the divisor, since draining the queue can
    // run past the end.
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;

    {
        // The lock keeps the read valid even if a last tick is still posting; the block releases
        // it before clockLock is taken below, so the two are never nested in the opposite order.
        std::lock_guard<std::mutex> guard(queueLock);
        report("posted", postTimes);
    }
    report("handled", handleTimes);
    std::lock_guard<std::mutex> lock(clockLock);
    std::printf("cpu %.3f s of %.3f s wall = %.3f%%  statistic %s\n", cpu, wall, 100.0 * cpu / wall,
                gameClock.perfText[0] ? gameClock.perfText : "-");
    return 0;
}
