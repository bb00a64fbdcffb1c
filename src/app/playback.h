#pragma once

// `tovrin --play FILE`: the window plays a recorded game. False, after a German message box and
// with nothing else changed, when the file cannot be played.
bool startWindowPlayback(const char* path);

// Back to the title screen (Esc, the recording's end, the window's destruction).
void stopWindowPlayback(bool showTitle);
