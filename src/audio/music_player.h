#pragma once

// The music device. The clock pauses it with the game and resumes it with the game.
bool musicDeviceOpen();
void pauseMusic();
void resumeMusic();
void closeMusic();
// The end notice of a piece that played to its end: it starts over.
void onPlayFinished();
