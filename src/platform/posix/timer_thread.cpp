#include "platform/posix/timer_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Shared between the timer's thread and killEvent, so a thread left to end by itself never
// touches freed memory.
struct TimerState {
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    bool finished = false;
};

void stopThread(const std::shared_ptr<TimerState>& state, std::thread& thread);

// A timer still running at exit is stopped, not left to std::terminate.
struct TimerSlot {
    uint32_t id = 0;
    std::shared_ptr<TimerState> state;
    std::thread thread;
    ~TimerSlot() {
        if (state && thread.joinable()) stopThread(state, thread);
    }
};

constexpr int kTimerSlots = 8;
std::mutex registryLock;
TimerSlot slots[kTimerSlots];
uint32_t nextId = 1;

void runTimer(std::shared_ptr<TimerState> state, std::chrono::milliseconds interval,
              TimerCallback callback) {
    Clock::time_point next = Clock::now() + interval;  // the next tick's time
    uint32_t quiet = 0;  // ticks from `next` on that may wait for the one after them
    std::unique_lock<std::mutex> guard(state->lock);
    while (!state->wake.wait_until(guard, next + quiet * interval, [&] { return state->stop; })) {
        // The quiet ticks first, in their order, then the one on time.
        for (; quiet > 0 && !state->stop; --quiet, next += interval) {
            guard.unlock();
            callback();
            guard.lock();
        }
        if (state->stop) {
            quiet = 0;  // killed from a quiet tick: that one was the last
            break;
        }
        guard.unlock();
        quiet = std::min(callback(), kMostQuietTicks);
        guard.lock();
        next += interval;
        if (state->stop) break;
        const Clock::time_point now = Clock::now();
        if (now - next > interval) next = now;
    }
    // Killed while quiet ticks waited: those whose time has come still count.
    guard.unlock();
    for (const Clock::time_point now = Clock::now(); quiet > 0 && next <= now; --quiet) {
        callback();
        next += interval;
    }
    guard.lock();
    state->finished = true;
    state->wake.notify_all();
}

uint32_t setEvent(int32_t intervalMs, TimerCallback callback) {
    if (intervalMs < 1 || intervalMs > kLongestIntervalMs || callback == nullptr) return 0;
    std::lock_guard<std::mutex> registry(registryLock);
    for (TimerSlot& slot : slots) {
        if (slot.id != 0) continue;
        auto state = std::make_shared<TimerState>();
        try {
            slot.thread =
                std::thread(runTimer, state, std::chrono::milliseconds(intervalMs), callback);
        } catch (const std::system_error&) {
            return 0;
        }
        slot.state = std::move(state);
        slot.id = nextId++;
        if (nextId == 0) nextId = 1;
        return slot.id;
    }
    return 0;
}

// Stops the thread and waits for its last callback; see the header for why the wait is bounded.
void stopThread(const std::shared_ptr<TimerState>& state, std::thread& thread) {
    std::unique_lock<std::mutex> guard(state->lock);
    state->stop = true;
    state->wake.notify_all();
    // Killed from its own callback: the thread ends when the callback returns.
    if (thread.get_id() == std::this_thread::get_id()) {
        guard.unlock();
        thread.detach();
        return;
    }
    const bool ended = state->wake.wait_for(guard, std::chrono::milliseconds(kKillWaitMs),
                                            [&] { return state->finished; });
    guard.unlock();
    if (ended)
        thread.join();
    else
        thread.detach();
}

void killEvent(uint32_t id) {
    if (id == 0) return;
    std::shared_ptr<TimerState> state;
    std::thread thread;
    {
        std::lock_guard<std::mutex> registry(registryLock);
        for (TimerSlot& slot : slots) {
            if (slot.id != id) continue;
            state = std::move(slot.state);
            thread = std::move(slot.thread);
            slot.id = 0;
            break;
        }
    }
    if (state) stopThread(state, thread);
}

}  // namespace

const TimerHost posixTimerHost{setEvent, killEvent};
