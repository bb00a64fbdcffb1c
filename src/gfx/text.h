#pragma once
#include <cstdint>

struct GlyphEntry {
    int32_t x, y, width;
};

// Font-area coordinates until the sheet is loaded, sheet coordinates afterwards.
extern GlyphEntry GlyphTable[256];
extern const int32_t TextColourTable[9];

// Moves the glyph table from font-area to sheet coordinates; only the first call acts.
void shiftGlyphTableToSheet();

int32_t textWidth(const char* text);

// Windows-1252 strings, buffer coordinates.
void DrawTextCentred(const char* text, int32_t top, int32_t centreX, int32_t colourOffset,
                     int32_t halfWidth);
void DrawTextLeft(const char* text, int32_t left, int32_t top, int32_t colourOffset);
void DrawTextRight(const char* text, int32_t right, int32_t top, int32_t colourOffset);
