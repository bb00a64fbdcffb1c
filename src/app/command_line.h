#pragma once
#include <cstdint>

// The options the program takes before anything else starts (no display is needed for them).
// Returns true when the program is to end at once with *status: 0 after --help or --version, 1
// when that output could not be written, 2 for an option it does not know (one German line and
// the usage on stderr). False: start the game.
bool handleCommandLine(int argc, const char* const* argv, int* status);

// What the options asked of this run; unset where they said nothing, so the settings hold.
struct CommandLine {
    int32_t zoom = 0;                // --zoom N (1 to 4); 0: as the settings say
    int32_t fullscreen = -1;         // --fullscreen 1, --window 0 (the last wins); -1: settings
    const char* playFile = nullptr;  // --play FILE: the window plays this recording
};
extern CommandLine commandLine;

// The zoom and fullscreen the window starts with: the options, else the settings.
int32_t startZoom();
bool startFullscreen();
