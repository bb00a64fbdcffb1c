#pragma once
#include <cstdint>

// Music during levels: a MIDI file or audio-CD tracks through the media-control device. The
// device is opened at each level start, plays while the frame clock runs, pauses with it, loops
// at every end notice and is closed when the game stops.
struct MusicPlayer {
    int32_t currentTrack;  // the CD track of the level being played
    uint32_t deviceId;     // 0 while none is open
    int32_t trackCount;
    uint32_t playFrom, playTo;
    uint32_t playFlags;
};

extern MusicPlayer musicPlayer;

bool musicDeviceOpen();
// Closes any open device and opens the chosen one for the level; does not start playing.
void prepareForLevel();
void resumeMusic();
void pauseMusic();
// The end notice (MM_MCINOTIFY) of the last play: starts the music again.
void onPlayFinished();
void closeMusic();
// On a first run: fills midiFile with the bundled tune in `dataDirectory` if the MIDI device can
// open it, and sets music to 0.
void probeDefaultMidi(const char* dataDirectory);
// After a won level: pause, then the next track.
void pauseMusicForNextLevel();
