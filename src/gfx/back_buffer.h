#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kBufferWidth = 320;

// The 8-bit drawing surface: palette indices, 320 wide, stored bottom-up like the sheet.
struct BackBuffer {
    std::vector<uint8_t> pixels;  // kBufferWidth x height
    int32_t height;
};

extern BackBuffer backBuffer;

// Rebuilds the buffer for the current layout's bufferHeight (on a move or resize; never in play).
void rebuildBackBuffer();

// Copies n whole rows from row `from` to row `to` (rows counted from the top line, as the blits
// count them); false, and nothing copied, where a range leaves the buffer or the two overlap.
bool copyBufferRows(int32_t from, int32_t to, int32_t n);

// The byte at buffer position (x, y), y counted from the top line.
inline uint8_t* bufferPixel(int32_t x, int32_t y) {
    return &backBuffer
                .pixels[static_cast<std::size_t>(backBuffer.height - 1 - y) * kBufferWidth + x];
}
