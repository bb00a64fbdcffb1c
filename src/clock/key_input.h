#pragma once
#include <cstdint>

// The window's key messages: P and F3 toggle the pause, the rest become game keys while the
// clock runs. Auto-repeat is filtered before onKeyDown.
void onKeyDown(int32_t vk);
void onKeyUp(int32_t vk);

// After each game step: key-ups of presses that no step had seen yet take effect now, so a tap
// shorter than a step still fires, skips or steers once.
void keysSeenByStep();

// What Esc does while a recording plays (the window's playback sets it).
extern void (*playbackEscape)();
