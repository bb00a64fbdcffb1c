#pragma once

// Stereo float from one rate to 3/2 of it (FluidSynth's 32 kHz to a sink's 48 kHz), in place of a
// general converter: a fixed polyphase filter of three phases, each output made from the last
// `kResampleTaps` input frames (0.5 ms later at 32 kHz). Flat to 0.4 of the input rate (12.8 kHz
// at 32 kHz) within 0.002 dB, with its images 95 dB down; the input's edge above rolls off (-3 dB
// at 15 kHz). SDL's converter loses 0.7 dB at 12 kHz and leaves images 22 dB down there.
//
// Input goes into `resampleRoom` and is counted by `resampleAdded`; `resampleOut` makes as many
// frames as the input allows and keeps the frames it still needs, so a stream cut in blocks of
// any size comes out as if converted whole.

constexpr int kResampleChannels = 2;
constexpr int kResampleTaps = 32;
constexpr int kResampleInputFrames = 2048;  // room for new input at a time

struct Resample2To3 {
    // The taps' history, then the input not yet used up.
    float input[(kResampleTaps - 1 + kResampleInputFrames) * kResampleChannels] = {};
    int frames = kResampleTaps - 1;  // frames held in `input`
    int next = kResampleTaps - 1;    // the newest input frame of the next output
    int phase = 0;                   // where that output lies after it, in thirds of a frame
};

// Silence in the history, nothing pending.
void resampleRestart(Resample2To3& r);
// Where new input goes and how many frames fit there.
float* resampleRoom(Resample2To3& r, int* frames);
void resampleAdded(Resample2To3& r, int frames);
// Up to `frames` output frames into `out`, as many as the input allows; how many.
int resampleOut(Resample2To3& r, float* out, int frames);
// The input frames still needed for `frames` more output frames.
int resampleInputFor(const Resample2To3& r, int frames);
