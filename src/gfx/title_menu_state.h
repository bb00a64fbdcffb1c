#pragma once
#include <cstdint>

// Hover and press state of the title screen's mouse menu. The mouse handlers keep it, the title
// screen draws from it and a full repaint resets it.
struct TitleMenuState {
    int32_t hoverItem;  // 0 none, 1 to 5
    int32_t menuState;  // 0 idle, 1 hover, 2 pressed over the item, 3 pressed with the pointer away
};

extern TitleMenuState titleMenuState;
