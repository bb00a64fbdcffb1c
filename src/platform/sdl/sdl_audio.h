#pragma once
#include <cstdint>

#include "platform/wave_host.h"

// The program's one audio output on SDL 2, with a small mixer of two inputs: the sound effects'
// wave device (sdlWaveHost) and one music source. Without an audio device everything stays
// silent and every open fails quietly.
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

// Sets the music input (null removes it); the source must stay valid until it is replaced.
// Opens the output if needed; false when there is no output.
bool sdlAudioSetMusic(const MusicSource* source);
// The output's sample rate (stereo float), 0 while no output is open.
int sdlAudioOutputRate();
// Opens the output now if it is not open (music sources use its rate before they start).
bool sdlAudioEnsureOutput();
// For sources that change their state from the window thread.
void sdlAudioLock();
void sdlAudioUnlock();
