#pragma once
#include <cstdint>

// The window's zoom and fullscreen as the menu "Optionen" and F11 change them.

// Takes the zoom and fullscreen this run starts with (after the settings are read).
void startDisplay();
int32_t currentZoom();
bool inFullscreen();
// Check marks and grey items of "Vollbild" and "Vergrößerung".
void showDisplayMenuState();
// The menu's choice: kept in the settings, shown at once (a zoom that does not fit is refused).
void chooseZoom(int32_t zoom);
void toggleFullscreen();
