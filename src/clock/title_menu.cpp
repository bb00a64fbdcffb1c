#include "clock/title_menu.h"

#include "gfx/client_surface.h"
#include "gfx/screen_layout.h"
#include "gfx/title_screen.h"
#include "platform/window_host.h"

namespace {

struct TitleMenuItem {
    int32_t top, bottom;  // inclusive
    int32_t command;
};

// Item numbers are the index here plus one. The three rows between neighbours, such as 68 to 70,
// belong to no item.
constexpr TitleMenuItem kItems[5] = {
    {20, 67, 101},    // "Neues Spiel"
    {71, 118, 102},   // "Spielstand laden"
    {122, 149, 104},  // "Bestenliste"
    {153, 180, 301},  // "Hilfe"
    {184, 211, 120},  // "Beenden"
};

// The pointer as the platform reports it: two unsigned 16-bit halves, so a captured pointer
// left of or above the client area is far to the right or below and hits nothing.
int32_t pointerX(LParam lParam) {
    return loWord(lParam);
}
int32_t pointerY(LParam lParam) {
    return hiWord(lParam);
}

bool overItem(int32_t item, LParam lParam) {
    // Item 0 is refused first, because a pointer over nothing also yields 0 and would match.
    return item != 0 && titleMenuItemAt(pointerX(lParam), pointerY(lParam)) == item;
}

void redrawMenu() {
    if (windowDC.exists()) DrawTitleMenu();
}

}  // namespace

int32_t titleMenuItemAt(int32_t x, int32_t y) {
    // Centres a width of 167 in the panel: panelLeft 0 and panelWidth 467 give m = 150, so x hits
    // from 162 to 304.
    const int32_t m = screenLayout.panelLeft + (screenLayout.panelWidth - 167) / 2;
    if (x < m + 12 || x > m + 154) return 0;
    for (int32_t i = 0; i < 5; ++i)
        if (y >= kItems[i].top && y <= kItems[i].bottom) return i + 1;
    return 0;
}

void onMouseMove(LParam lParam) {
    TitleMenuState& t = titleMenuState;
    const TitleMenuState before = t;
    if (t.menuState == 0 || t.menuState == 1) {
        t.hoverItem = titleMenuItemAt(pointerX(lParam), pointerY(lParam));
        t.menuState = t.hoverItem != 0 ? 1 : 0;
    } else if (t.menuState == 2 || t.menuState == 3) {
        // hoverItem is left alone while the button is down, so sliding onto another item gives 3,
        // not a new choice.
        t.menuState = overItem(t.hoverItem, lParam) ? 2 : 3;
    }
    if (t.hoverItem != before.hoverItem || t.menuState != before.menuState) redrawMenu();
}

void onMouseDown(LParam lParam) {
    TitleMenuState& t = titleMenuState;
    t.hoverItem = titleMenuItemAt(pointerX(lParam), pointerY(lParam));
    if (t.hoverItem != 0 && windowDC.exists()) {
        t.menuState = 2;
        DrawTitleMenu();
        windowHost.setCapture();
    } else {
        t.menuState = 0;
    }
}

void onMouseUp(LParam lParam) {
    TitleMenuState& t = titleMenuState;
    if (t.menuState == 0 || t.menuState == 1) return;
    windowHost.releaseCapture();
    t.menuState = 1;
    if (overItem(t.hoverItem, lParam)) {
        windowHost.postMessage(WM_COMMAND, static_cast<WParam>(kItems[t.hoverItem - 1].command), 0);
    } else {
        t.hoverItem = 0;
        t.menuState = 0;
    }
    redrawMenu();
}
