/*
 * Draws rectangles from the graphics sheet into the back buffer, with one routine per pixel rule.
 * Each call first goes through clip, which checks both surfaces, trims the rectangle and fills a
 * Span; if it refuses, nothing is drawn. The routine then walks the Span row by row and applies
 * its rule. Both surfaces are stored bottom-up, so the same upward walk serves source and
 * destination without flipping the picture.
 */
#include "gfx/blitters.h"

#include <cstring>

#include "gfx/back_buffer.h"
#include "gfx/graphics_sheet.h"

// clang-format off
const uint8_t ShadeTable[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 16
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 32
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 48
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 64
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 96
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 112
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 128
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 144
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 160
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 176
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 192
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 208
    8, 8, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5, 5, 5,  // 224: the shadow ramp
    5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 240
};
// clang-format on

namespace {

// A clipped rectangle as row addresses: both pointers at its bottom row, rows going up.
struct Span {
    const uint8_t* src;
    uint8_t* dst;
    int32_t w, h;
    // The step from one source row to the next; the destination's step is kBufferWidth.
    int32_t srcPitch;
};

// Clips the destination against the buffer rows and the window [left, right), moving the source
// along. Refuses a source that is not wholly inside the sheet: the game never asks for one, and a
// damaged state must not read outside it. 64-bit arithmetic so no position can overflow.
inline bool clip(int64_t sx, int64_t sy, int64_t w, int64_t h, int64_t dx, int64_t dy, int64_t left,
                 int64_t right, Span& span) {
    const GraphicsSheet& sheet = graphicsSheet;
    // The pixel count is checked against the stated size, since the row addresses below are worked
    // out from width and height alone.
    if (!sheet.valid || sheet.width <= 0 || sheet.height <= 0 ||
        sheet.pixels.size() < static_cast<size_t>(sheet.width) * sheet.height)
        return false;
    const int64_t bufferHeight = backBuffer.height;
    if (backBuffer.pixels.size() < static_cast<size_t>(kBufferWidth) * bufferHeight) return false;

    // What is cut off on the left is skipped in the source too, so the visible part keeps its
    // place.
    if (dx < left) {
        sx += left - dx;
        w -= left - dx;
        dx = left;
    }
    if (dy < 0) {
        // dy is negative here and must be used before it is reset: dy -5, sy 40, h 20 become dy 0,
        // sy 45, h 15.
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > right) w = right - dx;
    if (dy + h > bufferHeight) h = bufferHeight - dy;
    if (w <= 0 || h <= 0) return false;
    // Tested after the trimming, so only the part that would really be read has to lie inside the
    // sheet.
    if (sx < 0 || sy < 0 || sx + w > sheet.width || sy + h > sheet.height) return false;

    // Top-down row y is stored at height - 1 - y, so the bottom row sy + h - 1 is at height - sy -
    // h. With height 200, sy 10 and h 16 that is storage row 174.
    span.src = sheet.pixels.data() + (sheet.height - sy - h) * sheet.width + sx;
    span.dst = backBuffer.pixels.data() + (bufferHeight - dy - h) * kBufferWidth + dx;
    span.w = static_cast<int32_t>(w);
    span.h = static_cast<int32_t>(h);
    span.srcPitch = sheet.width;
    return true;
}

inline bool clipToBuffer(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
                         Span& span) {
    return clip(sx, sy, w, h, dx, dy, 0, kBufferWidth, span);
}

}  // namespace

// Copies index 0 as well, so the rectangle replaces whatever was beneath it.
void BlitOpaque(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    Span s;
    if (!clipToBuffer(sx, sy, w, h, dx, dy, s)) return;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    // This is the width after clipping; a tile cut at the side takes the general loop below.
    if (s.w == 32) {
        // Whole tiles: a fixed-size move the compiler turns into a few wide stores.
        for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth)
            std::memcpy(dst, src, 32);
        return;
    }
    for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth)
        std::memcpy(dst, src, static_cast<size_t>(s.w));
}

// The pixel rules below are written as selects rather than branches over one row at a time, so
// the compiler can run them over whole vectors of pixels: a sprite row is 32 pixels or fewer.

void BlitKeyed(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    Span s;
    if (!clipToBuffer(sx, sy, w, h, dx, dy, s)) return;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth) {
        // __restrict holds because sheet and buffer are separate vectors; it spares the compiler
        // overlap checks between a and b.
        const uint8_t* __restrict a = src;
        uint8_t* __restrict b = dst;
        for (int32_t i = 0; i < s.w; ++i) b[i] = a[i] != 0 ? a[i] : b[i];
    }
}

// Uses the sprite only as a mask: where it has a pixel the buffer becomes 0, whatever the sprite's
// colour.
void BlitPunch(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    Span s;
    if (!clipToBuffer(sx, sy, w, h, dx, dy, s)) return;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth) {
        const uint8_t* __restrict a = src;
        uint8_t* __restrict b = dst;
        for (int32_t i = 0; i < s.w; ++i) b[i] = a[i] != 0 ? 0 : b[i];
    }
}

// Punches like BlitPunch and also returns 1 if a sprite pixel met a nonzero buffer pixel,
// otherwise 0. Parts clipped away do not count, and a fully clipped call returns 0.
int32_t BlitEraseOverlap(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    Span s;
    if (!clipToBuffer(sx, sy, w, h, dx, dy, s)) return 0;
    uint8_t overlap = 0;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth) {
        const uint8_t* __restrict a = src;
        uint8_t* __restrict b = dst;
        for (int32_t i = 0; i < s.w; ++i) {
            // Must come before the write, which clears the very pixel being tested.
            overlap |= static_cast<uint8_t>(a[i] != 0 && b[i] != 0);
            b[i] = a[i] != 0 ? 0 : b[i];  // an empty pixel stays empty
        }
    }
    return overlap;
}

// Draws behind what is already there: only buffer pixels that are 0 take the sprite's. Returns 1
// if any sprite pixel was held back by a nonzero one, otherwise 0.
int32_t BlitIntoEmpty(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    Span s;
    if (!clipToBuffer(sx, sy, w, h, dx, dy, s)) return 0;
    uint8_t overlap = 0;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth) {
        const uint8_t* __restrict a = src;
        uint8_t* __restrict b = dst;
        for (int32_t i = 0; i < s.w; ++i) {
            // Tested before the write, or the sprite would count its own fresh pixels as an
            // overlap.
            overlap |= static_cast<uint8_t>(a[i] != 0 && b[i] != 0);
            b[i] = b[i] == 0 ? a[i] : b[i];
        }
    }
    return overlap;
}

// Draws like BlitKeyed with colourOffset added to each visible index, inside the columns from
// clipLeft up to but not including clipRight. The window is first cut to the buffer; an empty or
// reversed one draws nothing.
void BlitTinted(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
                int32_t colourOffset, int32_t clipLeft, int32_t clipRight) {
    const int64_t left = clipLeft > 0 ? clipLeft : 0;
    const int64_t right = clipRight < kBufferWidth ? clipRight : kBufferWidth;
    Span s;
    if (!clip(sx, sy, w, h, dx, dy, left, right, s)) return;
    // Index 250 with offset 10 gives 4, and an offset of -16 becomes 240, which takes 16 away
    // after wrapping.
    const auto offset = static_cast<uint8_t>(colourOffset);  // the sum wraps at 256
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth) {
        const uint8_t* __restrict a = src;
        uint8_t* __restrict b = dst;
        for (int32_t i = 0; i < s.w; ++i)
            b[i] = a[i] != 0 ? static_cast<uint8_t>(a[i] + offset) : b[i];
    }
}

// The sprite says only where to shade; how far a pixel's index moves is looked up by the index
// already in the buffer. Shading the same place twice therefore looks up the moved index the
// second time, and a table entry of 0 leaves the pixel alone.
void BlitShade(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    Span s;
    if (!clipToBuffer(sx, sy, w, h, dx, dy, s)) return;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int32_t r = 0; r < s.h; ++r, src += s.srcPitch, dst += kBufferWidth) {
        const uint8_t* __restrict a = src;
        uint8_t* __restrict b = dst;
        for (int32_t i = 0; i < s.w; ++i)
            b[i] = static_cast<uint8_t>(b[i] + (a[i] != 0 ? ShadeTable[b[i]] : 0));
    }
}
