/*
 * Holds the shared drawing surface, sizes it from the screen layout and copies row ranges within
 * it.
 */
#include "gfx/back_buffer.h"

#include <cstring>

#include "gfx/screen_layout.h"

BackBuffer backBuffer{};

void rebuildBackBuffer() {
    backBuffer.height = screenLayout.bufferHeight > 0 ? screenLayout.bufferHeight : 0;
    backBuffer.pixels.assign(static_cast<size_t>(kBufferWidth) * backBuffer.height, 0);
}

bool copyBufferRows(int32_t from, int32_t to, int32_t n) {
    const int64_t height = backBuffer.height;
    // The sums are 64-bit so that a huge n cannot wrap past the check.
    if (n <= 0 || from < 0 || to < 0 || from + int64_t{n} > height || to + int64_t{n} > height)
        return false;
    // memcpy needs separate ranges: rows 10..12 to 12..14 share row 12 and are refused.
    if (from < to + int64_t{n} && to < from + int64_t{n}) return false;
    if (backBuffer.pixels.size() < static_cast<size_t>(kBufferWidth) * backBuffer.height)
        return false;
    // Stored bottom-up: the n rows from a top line y start at the storage row height - y - n.
    const auto rowsFrom = [&](int32_t y) {
        return backBuffer.pixels.data() + static_cast<size_t>(height - y - n) * kBufferWidth;
    };
    std::memcpy(rowsFrom(to), rowsFrom(from), static_cast<size_t>(n) * kBufferWidth);
    return true;
}
