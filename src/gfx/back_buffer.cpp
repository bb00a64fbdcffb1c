#include "gfx/back_buffer.h"

#include "gfx/screen_layout.h"

BackBuffer backBuffer{};

void rebuildBackBuffer() {
    backBuffer.height = screenLayout.bufferHeight > 0 ? screenLayout.bufferHeight : 0;
    backBuffer.pixels.assign(static_cast<size_t>(kBufferWidth) * backBuffer.height, 0);
}
