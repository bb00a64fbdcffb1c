/*
 * Composes the title screen in three pieces: the field picture, the mouse menu and the version
 * box. Each draw function builds its piece in the shared back buffer from the top left corner and
 * copies it to the window before returning, so a piece must be out before the next one is drawn
 * over it. The menu takes its highlight and text colour from titleMenuState, and both panel pieces
 * tile the same texture so that they match on screen.
 */
#include "gfx/title_screen.h"

#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/client_surface.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"
#include "gfx/side_panel.h"
#include "gfx/text.h"

TitleMenuState titleMenuState{};

namespace {

// The title's panel always wears texture 3.
constexpr SheetRect kTitleTexture = sheet::panelTexture(3);

// Sprites sit 18 pixels right of and 6 above their shadows.
constexpr int32_t kSpriteDx = 18;
constexpr int32_t kSpriteDy = -6;

// Shadow positions of the six balls, colours 0 to 5; the picture's top is at line k.
constexpr int32_t kBallShadowX[6] = {38, 126, 214, 38, 126, 214};
constexpr int32_t kBallShadowY[6] = {24, 4, 24, 246, 266, 246};

// Highlight box of one item, in buffer lines. Items 1 and 2 have two text lines and so 40 middle
// lines; the others have one line and 20.
struct MenuItem {
    int32_t boxTop;
    int32_t middlePieces;  // ten lines each
};
constexpr MenuItem kMenuItems[5] = {{8, 4}, {59, 4}, {110, 2}, {141, 2}, {172, 2}};

struct MenuLine {
    int32_t item;
    const char* text;
    int32_t top;
};
// Item numbers count from 1 like hoverItem. Both lines of a two-line item carry the same number,
// so they change colour together.
constexpr MenuLine kMenuLines[] = {
    {1, "Neues", 11},        {1, "Spiel", 31},  {2, "Spielstand", 62}, {2, "laden", 82},
    {3, "Bestenliste", 113}, {4, "Hilfe", 144}, {5, "Beenden", 175}};

constexpr int32_t kPressedTextColour = 48;

// Whole tiles are drawn, so up to 31 pixels may spill past width and height; the callers copy out
// only the part they need. A sheetY below the texture's top shifts the pattern up.
void tileTitleTexture(int32_t sheetY, int32_t width, int32_t height) {
    for (int32_t px = 0; px < width; px += 32)
        for (int32_t py = 0; py < height; py += 32)
            BlitOpaque(kTitleTexture.x, sheetY, 32, 32, px, py);
}

// Stacks a top, the item's middle pieces and a bottom downwards from boxTop. The item must be 1 to
// 5, since it indexes the table directly; DrawTitleMenu checks that first.
void drawHighlight(int32_t item, int32_t look, int32_t left) {
    const MenuItem& m = kMenuItems[item - 1];
    const SheetRect top = sheet::menuHighlightTop(look);
    const SheetRect middle = sheet::menuHighlightMiddle(look);
    const SheetRect bottom = sheet::menuHighlightBottom(look);
    int32_t y = m.boxTop;
    BlitKeyed(top.x, top.y, top.w, top.h, left, y);
    y += top.h;
    for (int32_t k = 0; k < m.middlePieces; ++k, y += middle.h)
        BlitKeyed(middle.x, middle.y, middle.w, middle.h, left, y);
    BlitKeyed(bottom.x, bottom.y, bottom.w, bottom.h, left, y);
}

}  // namespace

void DrawTitleField() {
    const ScreenLayout& l = screenLayout;
    // With 460 visible lines k is 83, so ball 0 has its shadow at (38, 107) and its sprite at (56,
    // 101).
    const int32_t k = (l.visibleHeight - 294) / 2;  // centres the 294-line picture

    const SheetRect box = sheet::boxPicture(11);
    for (int32_t x = 0; x <= 160; x += 160)
        for (int32_t y = 0; y < backBuffer.height; y += box.h)
            BlitOpaque(box.x, box.y, box.w, box.h, x, y);

    // Shadows whatever the settings say: the title is a still picture.
    const SheetRect& logoLeft = sheet::kLogoLeft;
    const SheetRect& logoRight = sheet::kLogoRight;
    BlitShade(logoLeft.x, logoLeft.y, logoLeft.w, logoLeft.h, 43, k + 88);
    BlitShade(logoRight.x, logoRight.y, logoRight.w, logoRight.h, 13, k + 158);
    for (int32_t c = 0; c < 6; ++c) {
        const SheetRect ball = sheet::ball(0, c);
        BlitShade(ball.x, ball.y, ball.w, ball.h, kBallShadowX[c], k + kBallShadowY[c]);
    }

    // Sprites come after all the shadows, so no shadow darkens a neighbouring logo or ball.
    BlitKeyed(logoLeft.x, logoLeft.y, logoLeft.w, logoLeft.h, 43 + kSpriteDx, k + 88 + kSpriteDy);
    BlitKeyed(logoRight.x, logoRight.y, logoRight.w, logoRight.h, 13 + kSpriteDx,
              k + 158 + kSpriteDy);
    for (int32_t c = 0; c < 6; ++c) {
        const SheetRect ball = sheet::ball(0, c);
        BlitKeyed(ball.x, ball.y, ball.w, ball.h, kBallShadowX[c] + kSpriteDx,
                  k + kBallShadowY[c] + kSpriteDy);
    }

    // Unlike the play screen, the title shows the buffer's top lines.
    copyBufferToWindow(0, 0, kBufferWidth, l.visibleHeight, l.margin, l.margin);
}

void DrawTitleMenu() {
    const ScreenLayout& l = screenLayout;
    const int32_t width = l.panelWidth - 24;
    const int32_t height = l.clientHeight - 148;
    // Buffer coordinates: the piece lands 12 pixels inside the panel, so the panel's middle is 12
    // further left here.
    const int32_t centre = l.panelWidth / 2 - 12;
    const TitleMenuState& s = titleMenuState;

    tileTitleTexture(kTitleTexture.y, width, height);

    // State 3 keeps the hover look while the button is held elsewhere; state 2 alone gets the
    // pressed look and text colour.
    const bool highlighted = s.menuState >= 1 && s.menuState <= 3;
    if (s.hoverItem >= 1 && s.hoverItem <= 5 && highlighted)
        drawHighlight(s.hoverItem, s.menuState == 2 ? 1 : 0, (l.panelWidth - 167) / 2);

    for (const MenuLine& line : kMenuLines) {
        const bool pressed = line.item == s.hoverItem && s.menuState == 2;
        DrawTextCentred(line.text, line.top, centre, pressed ? kPressedTextColour : 0,
                        l.panelWidth / 2);
    }

    copyPanelPiece(0, 0, width, height, l.panelLeft + 12, 12,
                   {kTitleTexture.x, kTitleTexture.y, 0});
}

void DrawVersionBox() {
    const ScreenLayout& l = screenLayout;
    const int32_t width = l.panelWidth - 24;
    constexpr int32_t kHeight = 116;

    // Starting the window this far down continues the menu's texture across the gap.
    const int32_t sheetY = kTitleTexture.y + (l.clientHeight - 140) % 32;
    tileTitleTexture(sheetY, width, 128);

    DrawTextCentred("Version 1.24D", 8, l.panelWidth / 2 - 12, 0, l.panelWidth / 2);

    // Equals (width - 143) / 2, which centres 143 pixels in the piece.
    const int32_t left = (l.panelWidth - 167) / 2;
    const SheetRect& top = sheet::kSeparatorTop;
    const SheetRect& bottom = sheet::kSeparatorBottom;
    BlitKeyed(top.x, top.y, top.w, top.h, left, 34);
    BlitKeyed(bottom.x, bottom.y, bottom.w, bottom.h, left, 36);

    copyPanelPiece(0, 0, width, kHeight, l.panelLeft + 12, l.clientHeight - 128,
                   {kTitleTexture.x, sheetY, 0});
}
