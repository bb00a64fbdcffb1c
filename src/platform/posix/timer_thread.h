#pragma once
#include "platform/timer_host.h"

// Periodic timers, one thread each, ticking on absolute deadlines of the steady clock so that
// late wake-ups do not add up. A thread that falls more than one interval behind starts over
// from now instead of firing the missed ticks in a burst. Ticks the callback calls quiet are
// slept through and run together with the next one on time; a kill first runs the quiet ticks
// whose time has come, so the callback counts the same ticks as if each had woken the thread.
//
// killEvent waits for a running callback to return. A callback that is blocked on a lock held
// by the caller of killEvent cannot return, so never kill a timer while holding a lock its
// callback takes (the frame clock kills outside clockLock). Should it happen anyway, killEvent
// gives up waiting after kKillWaitMs, leaves the thread to end by itself and returns: the
// blocked tick then completes once the lock is free, and no further tick follows.
constexpr int kKillWaitMs = 500;

// The longest period the multimedia timer takes (1000 s). A longer one is refused like 0, so the
// player sees the timer message instead of a field that never moves (the settings read a
// hand-edited GameSpeedMS out of 1 to 1000 as the default, so only a caller of our own can).
constexpr int32_t kLongestIntervalMs = 1000000;

// The most ticks one wake-up runs together.
constexpr uint32_t kMostQuietTicks = 1000;

extern const TimerHost posixTimerHost;
