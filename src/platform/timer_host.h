#pragma once
#include <cstdint>

// The periodic timer behind the frame clock. The callback runs on the timer's own thread.
using TimerCallback = void (*)();

struct TimerHost {
    // Starts a periodic timer; returns its id, or 0 when none could be set (an interval below 1 or
    // above 1000000).
    uint32_t (*setEvent)(int32_t intervalMs, TimerCallback callback);
    // Stops it; when this returns, the callback no longer runs.
    void (*killEvent)(uint32_t id);
};

extern TimerHost timerHost;
