#include "audio/music_player.h"
#include "audio/sound_bank.h"

// Sound effects and music are not wired to a device yet: with no device open the game runs
// silently, exactly as it does when the device cannot be opened.
void openDevice() {}
void closeDevice() {}
bool musicDeviceOpen() {
    return false;
}
void pauseMusic() {}
void resumeMusic() {}
void closeMusic() {}
void onPlayFinished() {}
