#pragma once
#include <cstdint>

// The four pens of the 3-D edges, made anew from the desktop's colours at every paint.
struct EdgePens {
    uint32_t penLight, penHighlight, penShadow, penDarkShadow;  // 0x00RRGGBB
};

extern EdgePens edgePens;

void DrawRaisedEdge(int32_t x, int32_t y, int32_t w, int32_t h);
void DrawSunkenEdge(int32_t x, int32_t y, int32_t w, int32_t h);
void DrawBlackOutline(int32_t x, int32_t y, int32_t w, int32_t h);

// Draws the edges and every piece of the current screen (title or game) into the window, once the
// window surface exists. The caller has set edgePens and erased the background when asked to.
void PaintWindow();
