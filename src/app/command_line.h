#pragma once

// The options the program takes before anything else starts (no display is needed for them).
// Returns true when the program is to end at once with *status: 0 after --help or --version, 1
// when that output could not be written, 2 for an option it does not know (one German line and
// the usage on stderr). False: start the game.
bool handleCommandLine(int argc, const char* const* argv, int* status);

// What the options asked of this run; unset where they said nothing.
struct CommandLine {
    const char* playFile = nullptr;  // --play FILE: the window plays this recording
};
extern CommandLine commandLine;
