#pragma once
#include <cstdint>

// The main window's client size when the program starts, before the player resizes it; the
// tools and the headless window start at the same size.
constexpr int32_t kStartClientWidth = 542;
constexpr int32_t kStartClientHeight = 388;

// The client size the player may give it: never smaller than this, and on a screen wider than
// kBoundedScreenWidth never larger than the maximum either (a smaller screen may maximise it).
constexpr int32_t kMinClientWidth = 535;
constexpr int32_t kMinClientHeight = 358;
constexpr int32_t kMaxClientWidth = 600;
constexpr int32_t kMaxClientHeight = 500;
constexpr int32_t kBoundedScreenWidth = 640;
