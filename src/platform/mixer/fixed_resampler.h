#pragma once

// Stereo float from one rate to a higher one whose ratio is a fraction of at most
// `kResampleMaxPhases` steps (FluidSynth's 32 kHz to a sink's 48 kHz: 3/2, to 44.1 kHz: 441/320),
// in place of a general converter: a fixed polyphase filter, each output made from the last
// `kResampleTaps` input frames (0.5 ms later at 32 kHz). Flat to 0.4 of the input rate (12.8 kHz
// at 32 kHz) within 0.002 dB, with its images 95 dB down; the input's edge above rolls off (-3 dB
// at 15 kHz). SDL's converter, from 32 kHz, loses 0.7 dB at 12 kHz to 48 kHz (3 dB at 9 kHz to
// 44.1 kHz) and leaves images 22 dB (33 dB) down there, at three times our cost.
//
// Input goes into `resampleRoom` and is counted by `resampleAdded`; `resampleOut` makes as many
// frames as the input allows and keeps the frames it still needs, so a stream cut in blocks of
// any size comes out as if converted whole.

constexpr int kResampleChannels = 2;
constexpr int kResampleTaps = 32;
constexpr int kResampleMaxPhases = 512;
constexpr int kResampleInputFrames = 2048;  // room for new input at a time

struct FixedResampler {
    int up = 0;    // output steps per input frame: out / in = up / down in lowest terms
    int down = 0;  // steps from one output to the next
    // Each phase's taps, oldest input first.
    float taps[kResampleMaxPhases][kResampleTaps] = {};
    // The taps' history, then the input not yet used up, a channel each.
    float left[kResampleTaps - 1 + kResampleInputFrames] = {};
    float right[kResampleTaps - 1 + kResampleInputFrames] = {};
    float staged[kResampleInputFrames * kResampleChannels] = {};  // new input, interleaved
    int frames = kResampleTaps - 1;  // frames held in `left` and `right`
    int next = kResampleTaps - 1;    // the newest input frame of the next output
    int phase = 0;                   // where that output lies after it, in steps
};

// Whether `resampleRestart` takes these rates.
bool resampleRatesFit(int inRate, int outRate);
// Silence in the history, nothing pending; the taps made again where the rates changed.
void resampleRestart(FixedResampler& r, int inRate, int outRate);
// Where new input goes (interleaved) and how many frames fit there.
float* resampleRoom(FixedResampler& r, int* frames);
void resampleAdded(FixedResampler& r, int frames);
// Up to `frames` output frames into `out` (interleaved), as many as the input allows; how many.
int resampleOut(FixedResampler& r, float* out, int frames);
// The input frames still needed for `frames` more output frames.
int resampleInputFor(const FixedResampler& r, int frames);
