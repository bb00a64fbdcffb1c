#pragma once

// The window surface's table: where its memory lives, what a write tells the window, whether
// the field keeps a block of its own and which bits the pixels carry. Its type is the renderer's
// (gfx/surface_host.h), since the renderer calls it and sees nothing of the layer; every entry
// is optional, with the default written there. The window's set-up fills it (the Qt window and
// its shared-memory path; useHeadlessWindow) and connects windowDC to it.
#include "gfx/surface_host.h"

extern SurfaceHost surfaceHost;
