#pragma once
#include <span>

#include "gfx/palette_lookup.h"

// The forms of the row lookup that only the benchmark runs, those this processor can.
std::span<const PaletteLookupForm> benchLookupForms();
