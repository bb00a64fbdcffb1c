#pragma once
#include <cstdint>

// The side panel during a game: level strip, colour table and weapon panel. Each piece is composed
// in the top-left corner of the back buffer and copied to its place in the window at once.
void DrawLevelStrip();
void DrawColourTable();
void UpdateColourRows(int32_t dirtyColours);  // only the rows whose bit is set
void DrawWeaponPanel();

// The texture a panel piece is tiled with: 32 x 32 tiles laid from buffer line originY, each
// taken from the sheet at (sheetX, sheetY).
struct PanelTexture {
    int32_t sheetX;
    int32_t sheetY;
    int32_t originY;
};

// The copy of a panel piece, buffer (srcX, srcY) w x h, to client (dstX, dstY). The buffer is
// only 320 wide; in a very wide window the part of the piece beyond it is filled with the
// piece's texture, continued straight into the window, so the panel still looks whole.
void copyPanelPiece(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX, int32_t dstY,
                    const PanelTexture& texture);
