#include "platform/mixer/fixed_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

constexpr int kHistory = kResampleTaps - 1;
static_assert(kResampleTaps % 8 == 0);

// Four floats the compiler keeps in one vector register (SSE on any x86-64).
using Lanes = float __attribute__((vector_size(16)));

Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// A Kaiser-windowed sinc at `up` times the input rate, cut a little below the input's Nyquist,
// split into its phases; each phase scaled to a gain of exactly 1, so that no phase is louder than
// the others (that would be a tone at the input rate).
void makeTaps(FixedResampler& r) {
    constexpr double kCutoff = 0.485;  // of the input rate: 15.5 kHz at 32 kHz in
    constexpr double kBeta = 8.6;
    constexpr double kPi = 3.14159265358979323846;
    const int length = r.up * kResampleTaps;
    const double centre = (length - 1) / 2.0;
    const double fc = kCutoff / r.up;
    const double window = besselI0(kBeta);
    for (int p = 0; p < r.up; ++p) {
        double h[kResampleTaps];
        double sum = 0;
        // Output at input frame i and phase p is the sum over k of h[up * k + p] * x[i - k].
        for (int k = 0; k < kResampleTaps; ++k) {
            const double t = r.up * k + p - centre;
            const double sinc = t == 0 ? 2 * fc : std::sin(2 * kPi * fc * t) / (kPi * t);
            const double w = t / centre;
            h[k] = sinc * besselI0(kBeta * std::sqrt(std::max(0.0, 1 - w * w))) / window;
            sum += h[k];
        }
        for (int k = 0; k < kResampleTaps; ++k)
            r.taps[p][kResampleTaps - 1 - k] = static_cast<float>(h[k] / sum);
    }
}

}  // namespace

bool resampleRatesFit(int inRate, int outRate) {
    if (inRate <= 0 || outRate < inRate) return false;
    return outRate / std::gcd(inRate, outRate) <= kResampleMaxPhases;
}

void resampleRestart(FixedResampler& r, int inRate, int outRate) {
    const int g = std::gcd(inRate, outRate);
    if (r.up != outRate / g || r.down != inRate / g) {
        r.up = outRate / g;
        r.down = inRate / g;
        makeTaps(r);
    }
    std::fill(r.left, r.left + kHistory, 0.0f);
    std::fill(r.right, r.right + kHistory, 0.0f);
    r.frames = kHistory;
    r.next = kHistory;
    r.phase = 0;
}

float* resampleRoom(FixedResampler& r, int* frames) {
    // Drops what no output needs any more.
    const int drop = std::max(r.next - kHistory, 0);
    if (drop > 0) {
        const auto n = static_cast<size_t>(r.frames - drop);
        std::memmove(r.left, r.left + drop, sizeof(float) * n);
        std::memmove(r.right, r.right + drop, sizeof(float) * n);
        r.frames -= drop;
        r.next -= drop;
    }
    *frames = kHistory + kResampleInputFrames - r.frames;
    return r.staged;
}

void resampleAdded(FixedResampler& r, int frames) {
    frames = std::clamp(frames, 0, kHistory + kResampleInputFrames - r.frames);
    for (int i = 0; i < frames; ++i) {
        r.left[r.frames + i] = r.staged[2 * i];
        r.right[r.frames + i] = r.staged[2 * i + 1];
    }
    r.frames += frames;
}

int resampleOut(FixedResampler& r, float* out, int frames) {
    int made = 0;
    while (made < frames && r.next < r.frames) {
        const float* h = r.taps[r.phase];
        const float* xl = r.left + r.next - kHistory;
        const float* xr = r.right + r.next - kHistory;
        // Four lanes at a time, two sums a channel: the products are added in one fixed order,
        // whatever the block sizes.
        Lanes l0{}, l1{}, r0{}, r1{};
        for (int j = 0; j < kResampleTaps; j += 8) {
            const Lanes h0 = load(h + j), h1 = load(h + j + 4);
            l0 += h0 * load(xl + j);
            l1 += h1 * load(xl + j + 4);
            r0 += h0 * load(xr + j);
            r1 += h1 * load(xr + j + 4);
        }
        const Lanes left = l0 + l1, right = r0 + r1;
        out[0] = (left[0] + left[1]) + (left[2] + left[3]);
        out[1] = (right[0] + right[1]) + (right[2] + right[3]);
        out += kResampleChannels;
        ++made;
        r.phase += r.down;
        r.next += r.phase / r.up;
        r.phase %= r.up;
    }
    return made;
}

int resampleInputFor(const FixedResampler& r, int frames) {
    if (frames <= 0) return 0;
    // The newest input frame of the last of those outputs, past what is held.
    const int64_t steps = r.phase + int64_t{r.down} * (frames - 1);
    const auto last = static_cast<int>(r.next + steps / r.up);
    return std::max(last + 1 - r.frames, 0);
}
