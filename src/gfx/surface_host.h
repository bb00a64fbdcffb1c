#pragma once
#include <cstddef>
#include <cstdint>

// What the window surface asks of the window that shows it. The type lives here, beside the
// surface that calls it, because the renderer sees nothing of the layer; the table itself is the
// layer's `surfaceHost` (platform/surface_host.h), filled by the window's set-up and connected
// to windowDC there. Every entry is optional, with the default written beside it: a surface that
// nobody shows (the simulator, the benchmarks, a bare test) runs on these.
struct SurfaceHost {
    // Memory the display server reads the surface from; nullptr: the heap.
    void* (*allocate)(std::size_t bytes) = [](std::size_t) -> void* { return nullptr; };
    // Lets go of what allocate gave; false: not its memory (the heap's).
    bool (*release)(void* p) = [](void*) { return false; };
    // A stretch of what allocate gave that the surface holds nothing in for now: its pages may go
    // (they read as anything until written again).
    void (*discard)(void* p, std::size_t bytes) = [](void*, std::size_t) {};
    // Before the surface is written: a display server still reading it is waited for.
    void (*willChange)() = [] {};
    // Told about every rectangle written, so that the window can show it.
    void (*changed)(int32_t x, int32_t y, int32_t w, int32_t h) = [](int32_t, int32_t, int32_t,
                                                                     int32_t) {};
    // The play screen's drawn field to the window: buffer rectangle (srcX, srcY, w, h) to client
    // (dstX, dstY). A window sets copyBufferToWindow; without one nothing is copied.
    void (*presentField)(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                         int32_t dstY) = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    };
    // Whether the field's rectangle keeps its pixels in a block of its own: for a server that
    // reads the surface's memory, where a frame then writes, and the server reads, one run.
    bool fieldApart = false;
    // Bits every pixel carries besides its colour: the window's opaque alpha (0xFF000000), so
    // that the window can show the surface as it is.
    uint32_t opaqueBits = 0;
};
