#pragma once
#include <cstdint>

#include "platform/timer_host.h"

// A timer that ticks only when the test says so.
struct HeadlessTimer {
    uint32_t id = 0;  // 0 while none is set
    int32_t intervalMs = 0;
    TimerCallback callback = nullptr;
    uint32_t nextId = 1;
    int32_t setCalls = 0;
    int32_t killCalls = 0;
    uint32_t lastQuiet = 0;  // what the last tick returned: how many ticks after it only count
};

extern HeadlessTimer headlessTimer;
extern const TimerHost headlessTimerHost;

// Fills timerHost with the headless timer and resets it.
void useHeadlessTimer();

// Runs the callback of the set timer n times, each tick as if it woke the timer; nothing when
// none is set.
void headlessTimerTick(int32_t n = 1);
