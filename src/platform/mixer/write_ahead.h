#pragma once
#include <cstdint>

#include "platform/wave_host.h"

// The mixer of an output that hands the sound server a long stretch ahead of what is heard, so
// that the server (and the desktop) wake seldom, while a new effect is still heard at once: the
// part of the stream that has been written but not yet played is mixed again from just after the
// play position and written over the old. For that the mixer keeps each input's samples of the
// written span in a ring (the music cannot be rendered twice: the synthesizer moves on), and the
// final samples are limit(effects * gain + music * gain), made again whenever one input changes.
//
// Positions are frames since the output opened. Nothing here talks to a server: the output says
// where the play position is and writes what comes back.

constexpr int kAheadChannels = 2;
// Holds more than the longest span ahead (a quarter second at 96 kHz).
constexpr int kRingFrames = 1 << 15;
constexpr int kMaxPendingDone = 16;

// The mixer's two inputs, in the output's format (stereo float).
struct AheadInputs {
    // The effects' samples from frame `at` on: up to `frames`, fewer once the queue has run out
    // (the effects have ended there).
    int (*effects)(void* context, float* dst, int frames, int64_t at);
    // The music's next samples, up to `frames`; fewer: silence for the rest.
    int (*music)(void* context, float* dst, int frames);
    void* context;
};

// A buffer whose last sample lies at `end`: it is done once the play position has passed it.
struct PendingDone {
    WaveHeader* header;
    int64_t end;
};

struct WriteAhead {
    int64_t written = 0;           // frames handed to the output
    bool effectsSounding = false;  // the effects give more beyond `written`
    int64_t effectsEnd = 0;        // where they ended: a next effect follows from there at once
    bool musicSounding = false;    // likewise for the music
    int64_t musicEnd = 0;
    int64_t soundEnd = 0;  // one past the last written frame that was not silence
    PendingDone pending[kMaxPendingDone] = {};
    int pendingCount = 0;
    float effects[kRingFrames * kAheadChannels] = {};
    float music[kRingFrames * kAheadChannels] = {};
    float scratch[1024 * kAheadChannels] = {};
};

// An effect on top of loud music would clip: above the knee the sum bends smoothly towards full
// scale instead.
float limit(float x);

// A new output: nothing written, nothing sounding.
void aheadRestart(WriteAhead& w);
// The next `frames` after what was written, into `out` (final samples) and the rings. Both inputs
// are asked each time: one that was silent may begin by itself.
void aheadRender(WriteAhead& w, const AheadInputs& in, float* out, int frames, float effectsGain,
                 float musicGain);
// Where an effect written now begins: straight after the effects that still sound (written but
// unheard), else `margin` frames after the play position; never beyond what was written.
int64_t aheadEffectStart(const WriteAhead& w, int64_t heard, int margin);
// Likewise for music that starts or continues.
int64_t aheadMusicStart(const WriteAhead& w, int64_t heard, int margin);
// The effects (which had ended) begin again at `from`: their samples up to `written` are added to
// what the ring holds there (at most a cut effect's fade).
void aheadStartEffects(WriteAhead& w, const AheadInputs& in, int64_t from);
// The music (which was silent) begins at `from`: its samples up to `written` replace the silence.
void aheadStartMusic(WriteAhead& w, const AheadInputs& in, int64_t from);
// Cuts the effects at `from`: what was rendered there fades out over `fadeFrames`, silence after.
void aheadCutEffects(WriteAhead& w, int64_t from, int fadeFrames);
// The final samples from `from` on (at most `frames`, never beyond what was written) into `out`
// again; returns how many frames.
int aheadMix(WriteAhead& w, int64_t from, int frames, float* out, float effectsGain,
             float musicGain);

// Keeps `header` until the play position passes `end` (marked done at once when full).
void aheadAddDone(WriteAhead& w, WaveHeader* header, int64_t end);
// Marks done what has been heard by `heard`; returns the next end still ahead, or -1.
int64_t aheadMarkHeard(WriteAhead& w, int64_t heard);
// Marks every kept buffer done now (a reset, a close).
void aheadMarkAllDone(WriteAhead& w);
// Sets WHDR_DONE and clears WHDR_INQUEUE.
void markWaveDone(WaveHeader* h);
