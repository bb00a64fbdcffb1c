#include "gfx/client_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/back_buffer.h"
#include "gfx/graphics_sheet.h"
#include "gfx/palette_lookup.h"

ClientSurface windowDC;
bool surfaceFieldApart = false;
uint32_t surfaceOpaqueBits = 0;
void (*surfaceChanged)(int32_t x, int32_t y, int32_t w, int32_t h) = nullptr;
void (*surfaceWillChange)() = nullptr;
SurfaceMemory surfaceMemory;

namespace {
void beforeWrite() {
    if (surfaceWillChange != nullptr) surfaceWillChange();
}

// What the field's block shows, as palette indices in the block's own rows, and the colours they
// were converted with. Any other write into the block makes it unknown.
std::vector<uint8_t> fieldShown;
uint32_t fieldColours[256];
bool fieldShownKnown = false;

// The block's row that holds the field's line y (0: its first).
std::size_t fieldRow(int32_t y) {
    const SurfaceRect& f = windowDC.field;
    return static_cast<std::size_t>((y + windowDC.fieldTop) % f.h);
}

SurfaceRun locate(int32_t x, int32_t y, int32_t n) {
    const SurfaceRect& f = windowDC.field;
    if (f.w > 0 && y >= f.y && y < f.y + f.h) {
        if (x >= f.x && x < f.x + f.w)
            return {&windowDC.fieldPixels[fieldRow(y - f.y) * f.w + (x - f.x)],
                    std::min(n, f.x + f.w - x)};
        if (x < f.x) n = std::min(n, f.x - x);
    }
    return {&windowDC.pixels[static_cast<std::size_t>(y) * windowDC.width + x], n};
}

// Lets go of the field's block, whatever it holds.
void dropField() {
    windowDC.field = SurfaceRect{};
    windowDC.fieldTop = 0;
    fieldShownKnown = false;
    std::vector<uint32_t, SurfaceAllocator<uint32_t>>().swap(windowDC.fieldPixels);
}

// Moves the field's pixels back into the surface's own lines and lets go of its block.
void joinField() {
    const SurfaceRect f = windowDC.field;
    if (f.w > 0)
        for (int32_t row = 0; row < f.h; ++row)
            std::copy_n(
                &windowDC.fieldPixels[fieldRow(row) * f.w], f.w,
                &windowDC.pixels[static_cast<std::size_t>(f.y + row) * windowDC.width + f.x]);
    dropField();
}

SurfaceRect cutToSurface(SurfaceRect r) {
    const int32_t x1 = std::min(r.x + std::max(r.w, 0), windowDC.width);
    const int32_t y1 = std::min(r.y + std::max(r.h, 0), windowDC.height);
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    r.w = std::max(x1 - r.x, 0);
    r.h = std::max(y1 - r.y, 0);
    return r;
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
    // The field's block goes first: the layout places it again in the new size.
    dropField();
    windowDC.width = std::max(width, 0);
    windowDC.height = std::max(height, 0);
    windowDC.pixels.assign(static_cast<std::size_t>(windowDC.width) * windowDC.height,
                           fill | surfaceOpaqueBits);
    windowDC.exists = true;
}

void fillClientSurface(uint32_t colour) {
    beforeWrite();
    std::fill(windowDC.pixels.begin(), windowDC.pixels.end(), colour | surfaceOpaqueBits);
    std::fill(windowDC.fieldPixels.begin(), windowDC.fieldPixels.end(), colour | surfaceOpaqueBits);
    fieldShownKnown = false;
    if (surfaceChanged != nullptr && windowDC.exists)
        surfaceChanged(0, 0, windowDC.width, windowDC.height);
}

void placeSurfaceField(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!windowDC.exists) return;
    const SurfaceRect want = surfaceFieldApart ? cutToSurface({x, y, w, h}) : SurfaceRect{};
    const SurfaceRect& f = windowDC.field;
    if (want.x == f.x && want.y == f.y && want.w == f.w && want.h == f.h) return;
    beforeWrite();
    joinField();
    if (want.w == 0 || want.h == 0) return;
    windowDC.fieldPixels.resize(static_cast<std::size_t>(want.w) * want.h);
    for (int32_t row = 0; row < want.h; ++row)
        std::copy_n(
            &windowDC.pixels[static_cast<std::size_t>(want.y + row) * windowDC.width + want.x],
            want.w, &windowDC.fieldPixels[static_cast<std::size_t>(row) * want.w]);
    windowDC.field = want;
    fieldShown.assign(windowDC.fieldPixels.size(), 0);
}

SurfaceRun surfaceRun(int32_t x, int32_t y, int32_t n) {
    const SurfaceRun run = locate(x, y, n);
    if (!windowDC.fieldPixels.empty() && run.at >= windowDC.fieldPixels.data() &&
        run.at < windowDC.fieldPixels.data() + windowDC.fieldPixels.size())
        fieldShownKnown = false;
    return run;
}

uint32_t surfacePixel(int32_t x, int32_t y) {
    return *locate(x, y, 1).at;
}

int32_t surfacePieces(SurfaceRect r, SurfacePiece (&out)[kMostSurfacePieces]) {
    r = cutToSurface(r);
    if (r.w == 0 || r.h == 0) return 0;
    const SurfaceRect& f = windowDC.field;
    const int32_t x0 = std::max(r.x, f.x), x1 = std::min(r.x + r.w, f.x + f.w);
    const int32_t y0 = std::max(r.y, f.y), y1 = std::min(r.y + r.h, f.y + f.h);
    if (f.w == 0 || x0 >= x1 || y0 >= y1) {
        out[0] = {r, false, r.x, r.y};
        return 1;
    }
    int32_t n = 0;
    // The block's rows from the piece's first line on, up to the block's end and from its start.
    const int32_t first = static_cast<int32_t>(fieldRow(y0 - f.y));
    const int32_t toEnd = std::min(y1 - y0, f.h - first);
    out[n++] = {{x0, y0, x1 - x0, toEnd}, true, x0 - f.x, first};
    if (toEnd < y1 - y0) out[n++] = {{x0, y0 + toEnd, x1 - x0, y1 - y0 - toEnd}, true, x0 - f.x, 0};
    // Around it: the lines above and below in full, then left and right of it.
    const SurfaceRect around[4] = {{r.x, r.y, r.w, y0 - r.y},
                                   {r.x, y1, r.w, r.y + r.h - y1},
                                   {r.x, y0, x0 - r.x, y1 - y0},
                                   {x1, y0, r.x + r.w - x1, y1 - y0}};
    for (const SurfaceRect& a : around)
        if (a.w > 0 && a.h > 0) out[n++] = {a, false, a.x, a.y};
    return n;
}

namespace {

constexpr int32_t kChunk = 32;  // pixels compared, and converted again, together

// Whether the n indices (at most a chunk) at a and b are the same; a whole chunk in four words.
bool samePiece(const uint8_t* a, const uint8_t* b, int32_t n) {
    if (n < kChunk) return std::memcmp(a, b, static_cast<std::size_t>(n)) == 0;
    uint64_t differ = 0;
    for (int32_t i = 0; i < kChunk; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    return differ == 0;
}

// How many lines the picture moved down since the block was last written: one while the
// background scrolls, none when the same step is shown again (a repaint). Guessed from a few
// lines; a wrong guess costs time, never a pixel.
int32_t fieldMoved(int32_t sx, int32_t sy) {
    const SurfaceRect& f = windowDC.field;
    if (f.h < 4) return 0;
    int32_t same[2] = {0, 0};
    for (const int32_t y : {f.h / 4, f.h / 2, 3 * f.h / 4}) {
        const uint8_t* now = bufferPixel(sx, sy + y);
        for (int32_t moved = 0; moved < 2; ++moved) {
            const uint8_t* before = &fieldShown[fieldRow(y - moved) * f.w];
            for (int32_t x = 0; x < f.w; ++x) same[moved] += now[x] == before[x];
        }
    }
    return same[1] > same[0] ? 1 : 0;
}

// The whole field from buffer (sx, sy) into its block: where the block is known, only the pieces
// of each line that differ from what the block shows there, once its rows have turned with the
// picture; otherwise every pixel.
void copyIntoField(int32_t sx, int32_t sy, const uint32_t* colours) {
    const SurfaceRect& f = windowDC.field;
    const std::size_t w = static_cast<std::size_t>(f.w);
    if (!fieldShownKnown || fieldShown.size() != w * f.h ||
        !std::equal(colours, colours + 256, fieldColours)) {
        for (int32_t y = 0; y < f.h; ++y) {
            const uint8_t* src = bufferPixel(sx, sy + y);
            convertIndexedRow(src, &windowDC.fieldPixels[fieldRow(y) * w], f.w, colours);
            std::memcpy(&fieldShown[fieldRow(y) * w], src, w);
        }
        std::copy_n(colours, 256, fieldColours);
        fieldShownKnown = true;
        return;
    }
    windowDC.fieldTop = (windowDC.fieldTop + f.h - fieldMoved(sx, sy)) % f.h;
    for (int32_t y = 0; y < f.h; ++y) {
        const uint8_t* src = bufferPixel(sx, sy + y);
        uint8_t* shown = &fieldShown[fieldRow(y) * w];
        uint32_t* dst = &windowDC.fieldPixels[fieldRow(y) * w];
        // Runs of differing chunks, each converted in one piece (a line's last pixels short of a
        // chunk are compared as one piece of their own).
        for (int32_t x = 0; x < f.w;) {
            int32_t end = x;
            while (end < f.w && !samePiece(src + end, shown + end, std::min(kChunk, f.w - end)))
                end = std::min(end + kChunk, f.w);
            if (end == x) {
                x = std::min(x + kChunk, f.w);
                continue;
            }
            convertIndexedRow(src + x, dst + x, end - x, colours);
            std::memcpy(shown + x, src + x, static_cast<std::size_t>(end - x));
            x = end;
        }
    }
}

}  // namespace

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
    const SurfaceRect& f = windowDC.field;
    if (f.w > 0 && dx == f.x && dy == f.y && cw == f.w && ch == f.h) {
        copyIntoField(sx, sy, colours);
    } else {
        for (int32_t row = 0; row < ch; ++row) {
            const uint8_t* src = bufferPixel(sx, sy + row);
            for (int32_t done = 0; done < cw;) {
                const SurfaceRun run = surfaceRun(dx + done, dy + row, cw - done);
                convertIndexedRow(src + done, run.at, run.n, colours);
                done += run.n;
            }
        }
    }
    if (surfaceChanged != nullptr) surfaceChanged(dx, dy, cw, ch);
}

void drawSurfaceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    if (!windowDC.exists) return;
    beforeWrite();
    auto put = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < windowDC.width && y < windowDC.height)
            *surfaceRun(x, y, 1).at = colour | surfaceOpaqueBits;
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
