#pragma once
#include <cstdint>
#include <mutex>

// The frame clock: a periodic timer counts ticks on its own thread and posts one frame message
// every gameSpeedUT ticks, never while the previous one still waits. The ticks between two frames
// only count, so the timer thread wakes once per frame while the frames keep up.
struct GameClock {
    uint32_t timerId = 0;
    // The resolution we would ask of a coarse platform timer. Our timer thread keeps absolute
    // deadlines and needs no period; the value is kept so the state reads as it always did.
    uint32_t timerPeriod = 0;
    int32_t paused = 1;
    int32_t pauseIndicator = 0;
    int32_t framePending = 0;     // under clockLock
    int32_t ticksSinceFrame = 0;  // under clockLock
    int32_t tickCount = 0;        // under clockLock
    int32_t lateTicks = 0;        // under clockLock
    char perfText[16] = "";       // under clockLock
};

extern GameClock gameClock;

// Guards the counters and perfText between the timer thread and the window's thread.
// Never kill the timer while holding it: the tick may be waiting for it.
extern std::mutex clockLock;

constexpr uint32_t kTimerResolutionMs = 5;

// Stops (pause) or starts the clock; true only when this call changed its state. Refuses while
// no game runs.
bool setPause(bool pause, bool showIndicator);

// The timer's callback, on the timer thread. Returns how many ticks after it only count (the
// ones before the next frame is due), which the timer may run late, together with that one.
uint32_t onTimerTick();

// The frame message: one step unless paused, the end-of-level check and the statistic.
void onFrame();

// At window destruction: the timer must not outlive the window.
void stopClock();

// Back to the start state (tests and tools); the timer must not be running.
void resetGameClock();

// Called from the frame once a recording has played to its end (the window's playback sets it).
extern void (*playbackEnded)();
