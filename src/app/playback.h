#pragma once

// `tovrin --play FILE`: the window plays a recorded game. False, after a German message box and
// with nothing else changed, when the file cannot be played.
bool startWindowPlayback(const char* path);

// The FILE of `--play FILE` among the arguments, or null.
const char* playArgument(int argc, char** argv);

// Back to the title screen (Esc, the recording's end, the window's destruction).
void stopWindowPlayback(bool showTitle);
