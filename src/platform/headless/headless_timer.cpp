/*
 * Keeps a single timer in headlessTimer: setEvent replaces the current one, killEvent clears it,
 * and headlessTimerTick runs its callback by hand.
 */
#include "platform/headless/headless_timer.h"

HeadlessTimer headlessTimer{};

namespace {

uint32_t setEvent(int32_t intervalMs, TimerCallback callback) {
    // Counted before the checks, so refused calls show up too.
    ++headlessTimer.setCalls;
    if (intervalMs < 1 || callback == nullptr) return 0;
    headlessTimer.id = headlessTimer.nextId++;
    headlessTimer.intervalMs = intervalMs;
    headlessTimer.callback = callback;
    return headlessTimer.id;
}

void killEvent(uint32_t id) {
    ++headlessTimer.killCalls;
    if (id == 0 || id != headlessTimer.id) return;
    headlessTimer.id = 0;
    headlessTimer.intervalMs = 0;
    headlessTimer.callback = nullptr;
}

}  // namespace

const TimerHost headlessTimerHost{setEvent, killEvent};

void useHeadlessTimer() {
    headlessTimer = HeadlessTimer{};
    timerHost = headlessTimerHost;
}

void headlessTimerTick(int32_t n) {
    // The callback is read again before each tick, since a tick may kill or replace the timer.
    for (int32_t i = 0; i < n && headlessTimer.callback; ++i)
        headlessTimer.lastQuiet = headlessTimer.callback();
}
