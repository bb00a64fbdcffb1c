#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/mixer/fixed_resampler.h"
#include "platform/mixer/write_ahead.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/wave_host.h"

// The mixer behind the one output (sdl_audio.cpp): the effects' queue and one music source, each
// converted to the output's stereo float where its format differs (stereo float music below the
// output's rate, FluidSynth's, by our own fixed-ratio converter, everything else by an
// SDL_AudioStream), summed with the player's gains and limited. It serves two kinds of output:
// - SDL's device, which asks for one period at a time (mixPeriod): a buffer is done once all of it
//   has gone into the converter, a cut fades out in `tail`;
// - the sound server's stream, written far ahead (`ahead`, write_ahead.h): the inputs are pulled
//   through `aheadInputs`, and a buffer is done when the play position passes its end.
// Everything here is called with the output locked.

constexpr int kMixChannels = 2;
constexpr int kMaxPeriodFrames = 4096;  // the largest period SDL may hand us
constexpr int kQueueSize = 8;
// A cut effect ramps down over 4 ms instead of clicking.
constexpr int kFadeMs = 4;
constexpr int kMaxFadeFrames = 96000 * kFadeMs / 1000;

struct EffectInput {
    bool open = false;
    SDL_AudioStream* stream = nullptr;
    uint32_t frameBytes = 0;  // one sample frame in the device format
    WaveHeader* queue[kQueueSize] = {};
    int queued = 0;
    uint32_t offset = 0;  // bytes of queue[0] already put into the stream
};

struct MusicInput {
    const MusicSource* source = nullptr;
    // Null when the source is in the output format already or `AudioMixer::resampler` converts it.
    SDL_AudioStream* stream = nullptr;
    bool paused = false;
};

struct AudioMixer {
    int rate = 0;        // the output's, while one is open
    bool ahead = false;  // the output is written ahead (the sound server's stream)
    EffectInput effects;
    MusicInput music;
    // What a cut on SDL's device took off, already converted and ramped down, mixed in first.
    float tail[kMaxFadeFrames * kMixChannels] = {};
    int tailFrames = 0;
    float scratch[kMaxPeriodFrames * kMixChannels] = {};
    uint8_t pullBuffer[kMaxPeriodFrames * 8] = {};
    // The music's own converter, and the source it holds the history of.
    FixedResampler resampler;
    const MusicSource* resampled = nullptr;
    WriteAhead written;
};
extern AudioMixer audioMixer;
extern const AheadInputs aheadInputs;

// The frames of a fade at the output's rate.
int fadeFrames();
// One period for SDL's device; true when anything came out.
bool mixPeriod(float* out, int frames);
// Queues a buffer behind the others; false when the queue is full.
bool queueEffect(WaveHeader* h);
// Ends every effect, each buffer marked done; on SDL's device the sounding one fades out in `tail`.
void cutEffects();
// A converter from the source to the output, or null when the source needs none or ours converts it
// (also when it cannot be made: *ok then says so).
SDL_AudioStream* musicStreamFor(const MusicSource* source, bool* ok);
