#pragma once
#include <cstdint>

#include "gfx/sheet_map.h"

// The graphics sheet while it is being drawn: palette indices, top row first.
constexpr int kSheetWidth = 1280;
constexpr int kSheetHeight = 1024;

struct SheetCanvas {
    uint8_t px[kSheetHeight][kSheetWidth];
};

extern SheetCanvas sheetCanvas;

inline void putPixel(int x, int y, uint8_t index) {
    if (x >= 0 && y >= 0 && x < kSheetWidth && y < kSheetHeight) sheetCanvas.px[y][x] = index;
}
inline uint8_t pixelAt(int x, int y) {
    return (x >= 0 && y >= 0 && x < kSheetWidth && y < kSheetHeight) ? sheetCanvas.px[y][x] : 0;
}

// The two halves of the artwork. Sprites: balls and their appear/burst frames, shots, the ship
// with its mask and wreck, power-ups, shield icons and range markers. Interface: the font,
// frame pieces, box pictures, logo, menu highlight, lettering images, backgrounds, pause veil,
// panel textures and the small side-panel and HUD pieces.
void drawSpriteArt();
void drawInterfaceArt();
