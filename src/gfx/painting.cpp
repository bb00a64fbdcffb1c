#include "gfx/painting.h"

#include "game/play_state.h"
#include "gfx/client_surface.h"
#include "gfx/play_screen.h"
#include "gfx/screen_layout.h"
#include "gfx/side_panel.h"
#include "gfx/title_screen.h"

EdgePens edgePens{};

namespace {

constexpr uint32_t kBlack = 0x000000;

// Spans are inclusive; the line routine leaves out its end point, so it is given one past it.
void row(int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
    drawSurfaceLine(x0, y, x1 + 1, y, colour);
}
void column(int32_t x, int32_t y0, int32_t y1, uint32_t colour) {
    drawSurfaceLine(x, y0, x, y1 + 1, colour);
}

// The four lines of a 3-D edge, outer top-left, inner top-left, inner bottom-right, outer
// bottom-right, in this order, so the later lines own the shared corners.
void drawEdge(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t outerTopLeft,
              uint32_t innerTopLeft, uint32_t innerBottomRight, uint32_t outerBottomRight) {
    row(y, x, x + w - 2, outerTopLeft);
    column(x, y, y + h - 2, outerTopLeft);
    row(y + 1, x + 1, x + w - 3, innerTopLeft);
    column(x + 1, y + 1, y + h - 3, innerTopLeft);
    row(y + h - 2, x + 1, x + w - 2, innerBottomRight);
    column(x + w - 2, y + 1, y + h - 2, innerBottomRight);
    row(y + h - 1, x, x + w - 1, outerBottomRight);
    column(x + w - 1, y, y + h - 1, outerBottomRight);
}

void paintTitleScreen(int32_t l, int32_t w, int32_t h) {
    DrawSunkenEdge(l + 10, 10, w - 20, h - 144);
    DrawSunkenEdge(l + 10, h - 130, w - 20, 120);
    DrawTitleField();
    // A repaint forgets any hover or press of the menu.
    titleMenuState = {0, 0};
    DrawTitleMenu();
    DrawVersionBox();
}

void paintGameScreen(int32_t l, int32_t w) {
    DrawSunkenEdge(l + 44, 10, w - 88, 30);
    DrawSunkenEdge(l + 10, 44, w - 20, 184);
    DrawSunkenEdge(l + 10, 232, w - 20, 116);
    DrawPlayScreen();
    DrawLevelStrip();
    DrawColourTable();
    DrawWeaponPanel();
}

}  // namespace

void DrawRaisedEdge(int32_t x, int32_t y, int32_t w, int32_t h) {
    const EdgePens& p = edgePens;
    drawEdge(x, y, w, h, p.penLight, p.penHighlight, p.penShadow, p.penDarkShadow);
}

void DrawSunkenEdge(int32_t x, int32_t y, int32_t w, int32_t h) {
    const EdgePens& p = edgePens;
    drawEdge(x, y, w, h, p.penShadow, p.penDarkShadow, p.penLight, p.penHighlight);
}

void DrawBlackOutline(int32_t x, int32_t y, int32_t w, int32_t h) {
    row(y, x, x + w - 1, kBlack);
    row(y + h - 1, x, x + w - 1, kBlack);
    column(x, y, y + h - 1, kBlack);
    column(x + w - 1, y, y + h - 1, kBlack);
}

void PaintWindow() {
    if (!windowDC.exists()) return;
    const ScreenLayout& s = screenLayout;
    const int32_t m = s.margin, v = s.visibleHeight;
    const int32_t l = s.panelLeft, w = s.panelWidth, h = s.clientHeight;

    DrawRaisedEdge(0, 0, 320 + 2 * m, v + 2 * m);
    DrawSunkenEdge(m - 3, m - 3, 326, v + 6);
    DrawBlackOutline(m - 1, m - 1, 322, v + 2);  // leaves exactly the 320 x V field inside
    DrawRaisedEdge(l, 0, w, h);
    DrawRaisedEdge(l + 4, 4, w - 8, h - 8);

    if (gameRunning == 0)
        paintTitleScreen(l, w, h);
    else
        paintGameScreen(l, w);
}
