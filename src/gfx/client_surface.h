#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Where the surface's pixels live: the heap, unless the window hands out memory it shares with
// the display server, which then reads the pixels where they are drawn.
struct SurfaceMemory {
    void* (*allocate)(std::size_t bytes) = nullptr;  // null: the heap
    bool (*release)(void* p) = nullptr;              // false: not its memory
};
extern SurfaceMemory surfaceMemory;

template <class T>
struct SurfaceAllocator {
    using value_type = T;
    SurfaceAllocator() = default;
    template <class U>
    SurfaceAllocator(const SurfaceAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (surfaceMemory.allocate != nullptr)
            if (void* p = surfaceMemory.allocate(n * sizeof(T))) return static_cast<T*>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        if (surfaceMemory.release != nullptr && surfaceMemory.release(p)) return;
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const SurfaceAllocator<U>&) const {
        return true;
    }
};

struct SurfaceRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// The window's client area as the program draws it: 0x00RRGGBB pixels, client size, top line
// first. Pieces of the 8-bit back buffer are copied into it through the GamePalette; the edges
// are drawn into it as lines. It does not exist before the first move or resize of the window.
//
// The play field's rectangle may keep its pixels in a block of their own, in rows of exactly its
// width (where the display server reads the surface: a frame then writes, and the server reads,
// one run of memory). Inside that rectangle `pixels` is unused; surfaceRun finds any pixel.
struct ClientSurface {
    std::vector<uint32_t, SurfaceAllocator<uint32_t>> pixels;
    int32_t width = 0;
    int32_t height = 0;
    bool exists = false;
    std::vector<uint32_t, SurfaceAllocator<uint32_t>> fieldPixels;  // field.w x field.h
    SurfaceRect field;                                              // w == 0: no block of its own
    // The block's row that holds the field's first line. The rows turn with the picture: when the
    // background has moved down a line, each line is where the one above it was, and only the
    // pixels that differ from that are converted again.
    int32_t fieldTop = 0;
};

extern ClientSurface windowDC;

// Whether placeSurfaceField gives the field its block: set by a window whose server reads the
// surface's memory, false elsewhere.
extern bool surfaceFieldApart;

// Where the layout puts the field (client coordinates). With surfaceFieldApart the rectangle's
// pixels move into a block of their own, otherwise (or when it is cleared) back into `pixels`; the
// picture stays the same. Cut to the surface.
void placeSurfaceField(int32_t x, int32_t y, int32_t w, int32_t h);

// The surface's memory from pixel (x, y) to the right: its address and how many of the next n
// pixels of the line it holds (1 to n). For a pixel inside the surface and n >= 1.
struct SurfaceRun {
    uint32_t* at;
    int32_t n;
};
SurfaceRun surfaceRun(int32_t x, int32_t y, int32_t n);

// The pixel at (x, y), wherever it is kept; for a pixel inside the surface.
uint32_t surfacePixel(int32_t x, int32_t y);

// A rectangle of the surface in the pieces that show it: one or two in the field's block (if it
// meets the field; two where its lines wrap round the block's end) and up to four around it in
// `pixels`. Each piece gives its place in the client and in its block. Returns the number of
// pieces; the rectangle is first cut to the surface.
struct SurfacePiece {
    SurfaceRect client;
    bool inField;
    int32_t blockX, blockY;  // the piece's top-left in its block
};
constexpr int32_t kMostSurfacePieces = 6;
int32_t surfacePieces(SurfaceRect r, SurfacePiece (&out)[kMostSurfacePieces]);

// Bits every pixel of the surface carries besides its colour: the window's opaque alpha
// (0xFF000000), so that the window can show the surface as it is. 0 where nobody shows it.
extern uint32_t surfaceOpaqueBits;

// Called before the surface is written: a display server still reading it is waited for.
extern void (*surfaceWillChange)();

// Told about every rectangle written, so the window can show it. Empty in the simulator.
extern void (*surfaceChanged)(int32_t x, int32_t y, int32_t w, int32_t h);

// (Re)creates the surface for a client size, filled with one colour.
void resizeClientSurface(int32_t width, int32_t height, uint32_t fill);

void fillClientSurface(uint32_t colour);

// The copy from the back buffer (top-line coordinates) to the window: a w x h rectangle from
// buffer (srcX, srcY) to client (dstX, dstY), each index through the GamePalette. Whatever lies
// outside the buffer or the surface is left out.
void copyBufferToWindow(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                        int32_t dstY);

// One pixel-wide line from (x0, y0) to (x1, y1), leaving out the end point; horizontal or
// vertical only (all the edges need).
void drawSurfaceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

// The palette entry as 0x00RRGGBB.
uint32_t paletteColour(uint8_t index);

// The palette entry as the surface holds it (with surfaceOpaqueBits).
uint32_t surfaceColour(uint8_t index);
