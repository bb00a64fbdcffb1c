#pragma once

// `tovrin --play FILE`: the window plays a recorded game. False, after a German message box and
// with nothing else changed, when the file cannot be played.
bool startWindowPlayback(const char* path);

// The desktop activates the window once it shows it, which pauses the game: a playback started
// before that first activation goes on after it. Any other pause that comes first (the window
// losing the focus, a menu opened) ends that wait: a later activation then leaves it paused, as
// it leaves a game.
void playbackWindowActivated();
void playbackPausedOtherwise();

// Ends the playback and gives the player's settings back; with showTitle (Esc, the recording's
// end) also the window's size, the menu and the title screen; without it (the window's
// destruction) nothing of the window is touched.
void stopWindowPlayback(bool showTitle);
