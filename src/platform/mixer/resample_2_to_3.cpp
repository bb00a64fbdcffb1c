#include "platform/mixer/resample_2_to_3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kPhases = 3;
constexpr int kLength = kPhases * kResampleTaps;  // the filter at three times the input rate
constexpr int kWide = kResampleTaps * kResampleChannels;

// Each phase's taps oldest input first, every tap twice (left, right), so that an output is one
// run of products over the interleaved input that the compiler vectorises.
struct Taps {
    bool made = false;
    float phase[kPhases][kWide] = {};
};
Taps taps;

double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// A Kaiser-windowed sinc cut at the input's Nyquist less a little, at three times the input rate;
// each phase scaled to a gain of exactly 1, so that no phase is louder than the others (that would
// be a tone at the input rate).
void makeTaps() {
    constexpr double kCutoff = 0.485 / kPhases;  // of the filter's rate: 15.5 kHz at 32 kHz in
    constexpr double kBeta = 8.6;
    constexpr double kPi = 3.14159265358979323846;
    double h[kLength];
    const double centre = (kLength - 1) / 2.0;
    for (int m = 0; m < kLength; ++m) {
        const double t = m - centre;
        const double sinc = t == 0 ? 2 * kCutoff : std::sin(2 * kPi * kCutoff * t) / (kPi * t);
        const double w = (m - centre) / centre;
        h[m] = sinc * besselI0(kBeta * std::sqrt(std::max(0.0, 1 - w * w))) / besselI0(kBeta);
    }
    for (int p = 0; p < kPhases; ++p) {
        double sum = 0;
        for (int k = 0; k < kResampleTaps; ++k) sum += h[kPhases * k + p];
        // Output at input frame i and phase p is the sum over k of h[3k + p] * x[i - k].
        for (int k = 0; k < kResampleTaps; ++k) {
            const auto tap = static_cast<float>(h[kPhases * k + p] / sum);
            const int at = (kResampleTaps - 1 - k) * kResampleChannels;
            taps.phase[p][at] = tap;
            taps.phase[p][at + 1] = tap;
        }
    }
    taps.made = true;
}

}  // namespace

void resampleRestart(Resample2To3& r) {
    if (!taps.made) makeTaps();
    std::memset(r.input, 0, sizeof(float) * (kResampleTaps - 1) * kResampleChannels);
    r.frames = kResampleTaps - 1;
    r.next = kResampleTaps - 1;
    r.phase = 0;
}

float* resampleRoom(Resample2To3& r, int* frames) {
    // Drops what no output needs any more.
    const int keep = std::max(r.next - (kResampleTaps - 1), 0);
    if (keep > 0) {
        std::memmove(r.input, r.input + keep * kResampleChannels,
                     sizeof(float) * static_cast<size_t>((r.frames - keep) * kResampleChannels));
        r.frames -= keep;
        r.next -= keep;
    }
    *frames = kResampleTaps - 1 + kResampleInputFrames - r.frames;
    return r.input + r.frames * kResampleChannels;
}

void resampleAdded(Resample2To3& r, int frames) {
    r.frames = std::min(r.frames + std::max(frames, 0), kResampleTaps - 1 + kResampleInputFrames);
}

int resampleOut(Resample2To3& r, float* out, int frames) {
    int made = 0;
    while (made < frames && r.next < r.frames) {
        const float* x = r.input + (r.next - (kResampleTaps - 1)) * kResampleChannels;
        const float* h = taps.phase[r.phase];
        float acc[8] = {};
        for (int j = 0; j < kWide; j += 8)
            for (int l = 0; l < 8; ++l) acc[l] += h[j + l] * x[j + l];
        out[0] = (acc[0] + acc[2]) + (acc[4] + acc[6]);
        out[1] = (acc[1] + acc[3]) + (acc[5] + acc[7]);
        out += kResampleChannels;
        ++made;
        // Each output lies two thirds of an input frame after the last.
        r.phase += 2;
        if (r.phase >= kPhases) {
            r.phase -= kPhases;
            ++r.next;
        }
    }
    return made;
}

int resampleInputFor(const Resample2To3& r, int frames) {
    // The newest input frame of the last of those outputs, past what is held.
    const int thirds = r.phase + 2 * (frames - 1);
    const int last = r.next + thirds / kPhases;
    return frames > 0 ? std::max(last + 1 - r.frames, 0) : 0;
}
