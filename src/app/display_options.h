#pragma once
#include <cstdint>

// The window's own options on the command line, for one run: `--zoom N` (or `--zoom=N`, 1 to 4),
// `--fullscreen` and `--window`. Everything else on the line is left for the other options.
struct DisplayOptions {
    int32_t zoom = 0;             // 0: as the settings say
    int32_t fullscreen = -1;      // -1: as the settings say; 0 window, 1 fullscreen (the last wins)
    const char* error = nullptr;  // a German line for a bad zoom; the program then ends (2)
};

DisplayOptions parseDisplayOptions(int argc, const char* const* argv);

// What this run was asked for (main sets it before the window is created).
extern DisplayOptions displayOptions;

// The zoom and fullscreen the window starts with: the options, else the settings.
int32_t startZoom();
bool startFullscreen();
