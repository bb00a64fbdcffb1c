/*
 * Splits the client area into play field and side panel and stores the result in the shared
 * screenLayout; the field height also goes to play, so that the rules and the drawing agree on it.
 */
#include "gfx/screen_layout.h"

#include "game/play_state.h"

ScreenLayout screenLayout{};

int32_t layoutMargin(int32_t screenX) {
    // The remainder keeps the sign of screenX, so negative positions align the same way.
    return 12 + ((4 - (screenX % 4)) % 4);
}

void computeScreenLayout(int32_t clientWidth, int32_t clientHeight, int32_t screenX) {
    ScreenLayout& l = screenLayout;
    l.margin = layoutMargin(screenX);
    l.clientWidth = clientWidth;
    l.clientHeight = clientHeight;

    const int32_t inner = clientHeight - 2 * l.margin;
    l.rows = inner / 32;
    if (l.rows < 1) {
        l.rows = 1;
        l.remainder = 0;
    } else {
        l.remainder = inner - 32 * l.rows;
    }
    l.visibleHeight = 32 * l.rows + l.remainder;
    play.fieldHeight = l.visibleHeight;
    // Equals fieldTop + visibleHeight, so the visible part ends on the buffer's last line: inner
    // 456 gives 14 rows, remainder 8, buffer 480, top 24.
    l.bufferHeight = 32 * (l.rows + 1);
    l.fieldTop = 32 - l.remainder;

    l.panelLeft = 320 + 2 * l.margin + 2;
    l.panelWidth = clientWidth - 320 - 2 * l.margin - 2;

    const int32_t base = 56 - l.remainder;
    const int32_t step = ((l.rows + 1) * 32 - base - 20) / 8;
    for (int32_t i = 0; i < 7; ++i) l.colourRowTop[i] = base + (i + 1) * step;
    l.pauseBoxTop = (32 * l.rows + l.remainder - 128) / 2 + 32 - l.remainder;
}
