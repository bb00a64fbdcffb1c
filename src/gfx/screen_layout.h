#pragma once
#include <cstdint>

// The window's layout: play field on the left, side panel on the right. Client coordinates.
struct ScreenLayout {
    int32_t margin;
    int32_t rows;
    int32_t remainder;
    int32_t visibleHeight;  // H of the game rules
    int32_t bufferHeight;
    int32_t fieldTop;
    int32_t panelLeft;
    int32_t panelWidth;
    int32_t clientWidth;
    int32_t clientHeight;
    int32_t maximized;
    int32_t colourRowTop[7];
    int32_t pauseBoxTop;
};

extern ScreenLayout screenLayout;

// Margin from the client origin's screen x: the play field's left edge lands on a multiple of 4.
int32_t layoutMargin(int32_t screenX);

// Recomputes every field from the client size and the client origin's screen x, and gives the
// rules the field's new height (play.fieldHeight).
void computeScreenLayout(int32_t clientWidth, int32_t clientHeight, int32_t screenX);
