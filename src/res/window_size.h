#pragma once
#include <cstdint>

// The main window's client size when the program starts, before the player resizes it; the
// tools and the headless window start at the same size.
constexpr int32_t kStartClientWidth = 542;
constexpr int32_t kStartClientHeight = 388;
