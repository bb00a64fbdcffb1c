#include "gfx/client_surface.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/back_buffer.h"
#include "gfx/graphics_sheet.h"
#include "gfx/palette_lookup.h"

ClientSurface windowDC;
uint32_t surfaceOpaqueBits = 0;
void (*surfaceChanged)(int32_t x, int32_t y, int32_t w, int32_t h) = nullptr;
void (*surfaceWillChange)() = nullptr;
SurfaceMemory surfaceMemory;

namespace {
void beforeWrite() {
    if (surfaceWillChange != nullptr) surfaceWillChange();
}
}  // namespace

uint32_t paletteColour(uint8_t index) {
    const PaletteEntry& e = gamePalette.entries[index];
    return (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
}

uint32_t surfaceColour(uint8_t index) {
    return paletteColour(index) | surfaceOpaqueBits;
}

void resizeClientSurface(int32_t width, int32_t height, uint32_t fill) {
    beforeWrite();
    windowDC.width = std::max(width, 0);
    windowDC.height = std::max(height, 0);
    windowDC.pixels.assign(static_cast<std::size_t>(windowDC.width) * windowDC.height,
                           fill | surfaceOpaqueBits);
    windowDC.exists = true;
}

void fillClientSurface(uint32_t colour) {
    beforeWrite();
    std::fill(windowDC.pixels.begin(), windowDC.pixels.end(), colour | surfaceOpaqueBits);
    if (surfaceChanged != nullptr && windowDC.exists)
        surfaceChanged(0, 0, windowDC.width, windowDC.height);
}

void copyBufferToWindow(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                        int32_t dstY) {
    if (!windowDC.exists) return;
    beforeWrite();
    // Clip against the buffer, then against the surface, moving both ends together.
    const int32_t bufferHeight = backBuffer.height;
    int32_t sx = srcX, sy = srcY, dx = dstX, dy = dstY, cw = w, ch = h;
    auto clip = [&](int32_t& a, int32_t& b, int32_t& len, int32_t limitA, int32_t limitB) {
        int32_t cut = std::max({0, -a, -b});
        a += cut;
        b += cut;
        len -= cut;
        len = std::min({len, limitA - a, limitB - b});
    };
    clip(sx, dx, cw, kBufferWidth, windowDC.width);
    clip(sy, dy, ch, bufferHeight, windowDC.height);
    if (cw <= 0 || ch <= 0) return;

    uint32_t colours[256];
    for (int32_t i = 0; i < 256; ++i) colours[i] = surfaceColour(static_cast<uint8_t>(i));
    for (int32_t row = 0; row < ch; ++row) {
        const uint8_t* src = bufferPixel(sx, sy + row);
        uint32_t* dst = &windowDC.pixels[static_cast<std::size_t>(dy + row) * windowDC.width + dx];
        convertIndexedRow(src, dst, cw, colours);
    }
    if (surfaceChanged != nullptr) surfaceChanged(dx, dy, cw, ch);
}

void drawSurfaceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    if (!windowDC.exists) return;
    beforeWrite();
    auto put = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < windowDC.width && y < windowDC.height)
            windowDC.pixels[static_cast<std::size_t>(y) * windowDC.width + x] =
                colour | surfaceOpaqueBits;
    };
    if (y0 == y1) {
        const int32_t step = x1 >= x0 ? 1 : -1;
        for (int32_t x = x0; x != x1; x += step) put(x, y0);
    } else if (x0 == x1) {
        const int32_t step = y1 >= y0 ? 1 : -1;
        for (int32_t y = y0; y != y1; y += step) put(x0, y);
    }
    if (surfaceChanged != nullptr) {
        const int32_t x = std::min(x0, x1), y = std::min(y0, y1);
        surfaceChanged(x, y, std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
    }
}
