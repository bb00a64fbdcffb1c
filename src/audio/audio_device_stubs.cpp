#include "audio/music_player.h"

// Music is not wired to a device yet: with no device open the game runs silently, exactly as it
// does when the device cannot be opened.
bool musicDeviceOpen() {
    return false;
}
void pauseMusic() {}
void resumeMusic() {}
void closeMusic() {}
void onPlayFinished() {}
