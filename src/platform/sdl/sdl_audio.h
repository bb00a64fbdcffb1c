#pragma once
#include <cstdint>

#include "platform/wave_host.h"

// The program's one audio output on SDL 2, with a small mixer of two inputs: the sound effects'
// wave device (sdlWaveHost) and one music source. Without an audio device everything stays
// silent and every open fails quietly.
//
// The real output runs only while something can sound: it opens with the effects' device or a
// music play, and closes (its thread ends, the game's process sleeps) once the effects' device is
// closed and the music is paused or removed, after their fade-outs have come out. SDL's audio
// itself is initialised only while the output is open: sdlAudioInit only allows it to start.
bool sdlAudioInit();
void sdlAudioQuit();

extern const WaveHost sdlWaveHost;

// Sample formats a music source can deliver.
enum class PcmFormat { S16, F32 };

// A music input, pulled on the audio thread with the mixer locked. `pull` fills up to `bytes`
// bytes of interleaved samples in the source's format and returns how many it gave (0 = none
// now). A source in the output's rate and stereo float is mixed without conversion.
struct MusicSource {
    PcmFormat format;
    int channels;
    int rate;
    int (*pull)(void* context, uint8_t* dst, int bytes);
    void* context;
};

// Sets the music input (null removes it) and counts it as playing; the source must stay valid
// until it is replaced. Opens the output if needed; false when there is no output.
bool sdlAudioSetMusic(const MusicSource* source);
// The music input was paused: it fades out by itself and then gives nothing, so the output may
// close once it has. The next sdlAudioSetMusic plays it again.
void sdlAudioMusicPaused();
// The output's sample rate (stereo float) and the frames of one period, 0 while no output is
// open.
int sdlAudioOutputRate();
int sdlAudioPeriodFrames();
// For sources that change their state from the window thread.
void sdlAudioLock();
void sdlAudioUnlock();
