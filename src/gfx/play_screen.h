#pragma once
#include <cstdint>

// What the play screen needs to know of the settings and the clock. The program keeps it in step
// with its Settings and GameClock; the simulator sets it from its options.
struct PlayScreenView {
    int32_t shadows = 1;
    int32_t backText = 1;
    int32_t perfDisplay = 0;
    int32_t paused = 0;
    int32_t pauseIndicator = 0;
    char perfText[16] = "";
};

extern PlayScreenView playScreenView;

// Draws the whole play field for this step and computes shipTouched and powerUpTouched.
void DrawPlayScreen();

void DrawFramedBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colourA, int32_t colourB,
                   int32_t fill, int32_t picture);
