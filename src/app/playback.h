#pragma once

// `tovrin --play FILE`: the window plays a recorded game. False, after a German message box and
// with nothing else changed, when the file cannot be played.
bool startWindowPlayback(const char* path);

// The desktop activates the window once it shows it, which pauses the game: a playback started
// before that first activation goes on after it.
void playbackWindowActivated();

// Back to the title screen (Esc, the recording's end, the window's destruction).
void stopWindowPlayback(bool showTitle);
