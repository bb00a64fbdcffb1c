#pragma once
#include <cstdint>

// Sheet-to-buffer copies. Source rectangles are sheet coordinates, destinations buffer
// coordinates, both top-down. Every routine clips against the whole buffer and does nothing while
// the sheet is invalid. Index 0 is transparent except for BlitOpaque.
void BlitOpaque(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
void BlitKeyed(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
void BlitPunch(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
int32_t BlitEraseOverlap(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
int32_t BlitIntoEmpty(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
void BlitTinted(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
                int32_t colourOffset, int32_t clipLeft, int32_t clipRight);
void BlitShade(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);

extern const uint8_t ShadeTable[256];
