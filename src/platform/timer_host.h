#pragma once
#include <cstdint>

// The periodic timer behind the frame clock. The callback runs on the timer's own thread, once per
// interval. It returns how many of the ticks after it only count: ticks nobody waits for, which
// the timer may hold back and run just before the next one that is due on time (or just before
// it stops, if their time has come by then). 0: the next tick on time. A timer that wakes for
// every tick may ignore the value.
using TimerCallback = uint32_t (*)();

// Optional: by default no timer can be set.
struct TimerHost {
    // Starts a periodic timer; returns its id, or 0 when none could be set (an interval below 1 or
    // above 1000000).
    uint32_t (*setEvent)(int32_t intervalMs, TimerCallback callback) = [](int32_t, TimerCallback) {
        return 0u;
    };
    // Stops it: no tick starts after this returns, and a running one has returned, unless it is
    // blocked on a lock the caller holds; then the wait gives up (the POSIX timer after
    // kKillWaitMs) and that one tick ends once the lock is free. So never kill while holding a
    // lock the callback takes.
    void (*killEvent)(uint32_t id) = [](uint32_t) {};
};

extern TimerHost timerHost;
