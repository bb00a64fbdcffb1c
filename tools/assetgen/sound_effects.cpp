// The seven effect files, synthesised from oscillators, seeded noise, envelopes and filters.
// Everything is computed in doubles from fixed seeds, so the bytes never change between runs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assetgen/assetgen.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Harmonics stop short of the Nyquist frequency so the bright tones do not alias.
constexpr double kHarmonicLimit = 9500;
// -3 dBFS: loud enough to cut through the music, with headroom when the device mixes.
constexpr double kPeak = 0.70794578438;

using Buffer = std::vector<double>;

Buffer silence(double seconds) {
    return Buffer(static_cast<size_t>(std::lround(seconds * kRate)), 0.0);
}

double timeAt(size_t i) {
    return static_cast<double>(i) / kRate;
}

// xorshift32 with a fixed seed per sound: cheap, and the same sequence everywhere.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    uint32_t nextBits() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double uniform() { return nextBits() / 4294967296.0; }  // 0 .. 1
    double white() { return 2 * uniform() - 1; }            // -1 .. 1
};

// Trapezoidal state-variable filter: stable while its cutoff moves every sample.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    void run(double x, double cutoff, double q) {
        if (cutoff > 0.45 * kRate) cutoff = 0.45 * kRate;
        if (cutoff < 10) cutoff = 10;
        const double g = std::tan(kPi * cutoff / kRate);
        const double k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

// Band-limited waveforms built from their harmonics. odd = true gives a square wave.
double additive(double phase, double freq, bool oddOnly, double brightness = 1.0) {
    double sum = 0;
    const int step = oddOnly ? 2 : 1;
    for (int k = 1; k * freq < kHarmonicLimit; k += step) {
        sum += std::sin(k * phase) / std::pow(k, brightness);
    }
    return sum;
}

// 0 .. 1 over [start, start + length], a raised cosine so the slope is smooth at both ends.
double riseCurve(double t, double start, double length) {
    if (t <= start) return 0;
    if (t >= start + length) return 1;
    return 0.5 - 0.5 * std::cos(kPi * (t - start) / length);
}

double decay(double t, double timeConstant) {
    return t < 0 ? 0 : std::exp(-t / timeConstant);
}

double midiFrequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A bell-like tone starting at `start`: a few partials whose upper ones die first.
void addChimeNote(Buffer& out, double start, double freq, double gain, double length) {
    static constexpr double kRatio[] = {1.0, 2.0, 3.01, 4.2};
    static constexpr double kLevel[] = {1.0, 0.38, 0.16, 0.08};
    static constexpr double kTau[] = {1.0, 0.55, 0.35, 0.2};
    for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
        const double t = timeAt(i) - start;
        double s = 0;
        for (int p = 0; p < 4; ++p) {
            const double f = freq * kRatio[p];
            if (f >= kHarmonicLimit) continue;
            s += kLevel[p] * decay(t, length * kTau[p]) * std::sin(kTwoPi * f * t);
            // A second voice a few cents sharp gives the chime a slow shimmer.
            s += 0.35 * kLevel[p] * decay(t, length * kTau[p]) *
                 std::sin(kTwoPi * f * 1.0035 * t + 1.1);
        }
        out[i] += gain * riseCurve(t, 0, 0.003) * s;
    }
}

// Removes any DC, shapes the ends so nothing clicks, and scales the peak to -3 dBFS.
void finish(Buffer& b, double fadeIn, double fadeOut) {
    // A gentle high-pass (about 20 Hz) takes out the offset that low rumble and noise leave.
    const double r = std::exp(-kTwoPi * 20.0 / kRate);
    double prevIn = 0, prevOut = 0;
    for (double& x : b) {
        const double y = x - prevIn + r * prevOut;
        prevIn = x;
        prevOut = y;
        x = y;
    }
    double mean = 0;
    for (double x : b) mean += x;
    mean /= static_cast<double>(b.size());
    const double length = timeAt(b.size() - 1);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeAt(i);
        b[i] =
            (b[i] - mean) * riseCurve(t, 0, fadeIn) * (1 - riseCurve(t, length - fadeOut, fadeOut));
    }
    double peak = 0;
    for (double x : b) peak = std::fmax(peak, std::fabs(x));
    if (peak > 0)
        for (double& x : b) x *= kPeak / peak;
}

// A soft limiter for the explosions: keeps the first crack from dwarfing the body.
void saturate(Buffer& b, double drive) {
    double peak = 0;
    for (double x : b) peak = std::fmax(peak, std::fabs(x));
    if (peak <= 0) return;
    for (double& x : b) x = std::tanh(drive * x / peak);
}

// SfxShot: a light laser "pew", a falling square-sine blend that softens as it drops.
Buffer makeShot() {
    Buffer out = silence(0.15);
    Svf filter;
    double phaseA = 0, phaseB = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        const double freq = 320 + 1550 * decay(t, 0.032);
        phaseA += kTwoPi * freq / kRate;
        phaseB += kTwoPi * freq * 1.012 / kRate;
        const double tone =
            0.55 * std::sin(phaseA) + 0.25 * additive(phaseA, freq, true) + 0.3 * std::sin(phaseB);
        filter.run(tone, 900 + 6000 * decay(t, 0.045), 0.9);
        out[i] = filter.low * decay(t, 0.032);
    }
    finish(out, 0.002, 0.02);
    return out;
}

// SfxShipHit: a thud on the hull, the ring of struck metal and a short crackle.
Buffer makeShipHit() {
    Buffer out = silence(0.36);
    Noise noise(0x5EED0002u);
    static constexpr double kRatio[] = {1.0, 1.58, 2.24, 2.93, 3.61, 4.47};
    static constexpr double kLevel[] = {1.0, 0.7, 0.55, 0.4, 0.3, 0.2};
    static constexpr double kTau[] = {0.16, 0.12, 0.1, 0.08, 0.06, 0.045};
    double phaseOffset[6];
    for (double& p : phaseOffset) p = kTwoPi * noise.uniform();
    Svf crackleFilter, burstFilter;
    double thudPhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        const double thudFreq = 52 + 120 * decay(t, 0.028);
        thudPhase += kTwoPi * thudFreq / kRate;
        const double thud = std::sin(thudPhase) * decay(t, 0.085);

        double metal = 0;
        for (int p = 0; p < 6; ++p)
            metal += kLevel[p] * decay(t, kTau[p]) *
                     std::sin(kTwoPi * 285 * kRatio[p] * t + phaseOffset[p]);

        // Sparse clicks of random sign, thinning out as the hit dies away.
        double impulse = 0;
        if (noise.uniform() < 0.09 * decay(t, 0.11)) impulse = noise.white() * 3;
        crackleFilter.run(impulse, 2600, 1.4);
        const double crackle = crackleFilter.band * decay(t, 0.15);

        burstFilter.run(noise.white(), 1800, 0.7);
        const double burst = burstFilter.low * decay(t, 0.012);

        out[i] = 0.95 * thud + 0.32 * metal + 0.55 * crackle + 0.6 * burst;
    }
    finish(out, 0.003, 0.05);
    return out;
}

// SfxLevelDone: a bright G major fanfare, a quick rising arpeggio into a held chord.
Buffer makeLevelDone() {
    Buffer out = silence(1.2);
    struct Note {
        int pitch;
        double start, end, gain;
    };
    static constexpr Note kNotes[] = {
        {67, 0.00, 0.42, 0.8}, {71, 0.09, 0.42, 0.8},  {74, 0.18, 0.42, 0.8},
        {79, 0.27, 0.44, 0.8}, {67, 0.40, 1.20, 0.5},  {79, 0.40, 1.20, 0.75},
        {83, 0.40, 1.20, 0.6}, {86, 0.40, 1.20, 0.55},
    };
    for (const Note& n : kNotes) {
        Svf filter;
        const double freq = midiFrequency(n.pitch);
        double phaseA = 0, phaseB = 0;
        const bool held = n.end > 1.0;
        for (size_t i = static_cast<size_t>(n.start * kRate); i < out.size(); ++i) {
            const double t = timeAt(i) - n.start;
            const double release = (n.end - n.start) - (held ? 0.3 : 0.03);
            double env = riseCurve(t, 0, 0.006) *
                         (held ? 0.55 + 0.45 * decay(t, 0.18) : 0.45 + 0.55 * decay(t, 0.08));
            if (t > release) env *= decay(t - release, held ? 0.12 : 0.02);
            if (env < 1e-5 && t > release) break;
            // A slow vibrato on the held chord, growing in after its attack.
            const double vibrato =
                held ? 1 + 0.0035 * riseCurve(t, 0.15, 0.25) * std::sin(kTwoPi * 5.5 * t) : 1;
            phaseA += kTwoPi * freq * vibrato / kRate;
            phaseB += kTwoPi * freq * vibrato * 1.0046 / kRate;
            const double saw =
                additive(phaseA, freq, false, 1.15) + additive(phaseB, freq, false, 1.15);
            // The filter opens on each attack like a brass section, then settles.
            filter.run(saw, 1400 + 4200 * decay(t, 0.09), 1.1);
            const double sparkle = 0.35 * std::sin(2 * phaseA) * decay(t, 0.15);
            out[i] += n.gain * env * (0.5 * filter.low + sparkle);
        }
    }
    finish(out, 0.003, 0.08);
    return out;
}

// SfxPowerUpShot: a glassy pop, a falling "bloop" scattered with short high glints.
Buffer makePowerUpShot() {
    Buffer out = silence(0.3);
    Noise noise(0x5EED0004u);
    Svf popFilter;
    double bloopPhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        popFilter.run(noise.white(), 2500, 0.8);
        const double pop = popFilter.high * decay(t, 0.01);
        const double bloopFreq = 650 + 900 * decay(t, 0.03);
        bloopPhase += kTwoPi * bloopFreq / kRate;
        const double bloop = std::sin(bloopPhase) * decay(t, 0.05);
        out[i] = 0.7 * pop + 0.8 * bloop;
    }
    // Glints crowd the start and thin out, like shards landing.
    for (int g = 0; g < 22; ++g) {
        const double r = noise.uniform();
        const double start = 0.004 + 0.16 * r * r;
        const double freq = 2100 + 4200 * noise.uniform();
        const double tau = 0.012 + 0.025 * noise.uniform();
        const double gain = 0.25 + 0.35 * noise.uniform();
        for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
            const double t = timeAt(i) - start;
            if (t > 8 * tau) break;
            const double glint =
                std::sin(kTwoPi * freq * t) + 0.4 * std::sin(kTwoPi * freq * 1.51 * t);
            out[i] += gain * riseCurve(t, 0, 0.002) * decay(t, tau) * glint;
        }
    }
    finish(out, 0.002, 0.04);
    return out;
}

// SfxPowerUpTaken: a rising A major chime.
Buffer makePowerUpTaken() {
    Buffer out = silence(0.42);
    static constexpr int kPitches[] = {81, 85, 88, 93};
    for (int n = 0; n < 4; ++n)
        addChimeNote(out, 0.055 * n, midiFrequency(kPitches[n]), n == 3 ? 1.0 : 0.8, 0.13);
    finish(out, 0.003, 0.06);
    return out;
}

// SfxObjectHit: a crisp explosion pop, noise through a closing filter over a short thump.
Buffer makeObjectHit() {
    Buffer out = silence(0.35);
    Noise noise(0x5EED0006u);
    Svf body, crack;
    double thumpPhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        const double w = noise.white();
        body.run(w, 280 + 6500 * decay(t, 0.035), 0.85);
        crack.run(w, 3500, 0.7);
        const double noiseEnv = decay(t, 0.075) * (1 + 1.4 * decay(t, 0.006));
        const double thumpFreq = 48 + 120 * decay(t, 0.022);
        thumpPhase += kTwoPi * thumpFreq / kRate;
        const double thump = std::sin(thumpPhase) * decay(t, 0.055);
        out[i] = noiseEnv * body.low + 0.5 * crack.high * decay(t, 0.008) + 0.7 * thump;
    }
    saturate(out, 1.6);
    finish(out, 0.002, 0.06);
    return out;
}

// SfxShipDestroyed: two blasts as the ship breaks apart, debris crackle and a long rumble.
Buffer makeShipDestroyed() {
    Buffer out = silence(1.5);
    Noise noise(0x5EED0007u);
    Svf blastA, blastB, rumbleFilter, debrisFilter, wobble;
    double brown = 0, boomPhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        const double w = noise.white();

        blastA.run(w, 160 + 5200 * decay(t, 0.12), 0.8);
        double s = blastA.low * decay(t, 0.32) * (1 + decay(t, 0.01));

        const double tb = t - 0.19;
        blastB.run(noise.white(), 130 + 3200 * decay(tb, 0.1), 0.8);
        if (tb > 0) s += 0.75 * blastB.low * riseCurve(tb, 0, 0.004) * decay(tb, 0.28);

        // Rumble: leaky-integrated noise, low-passed, its level wandering at a few hertz.
        brown = 0.996 * brown + 0.06 * noise.white();
        rumbleFilter.run(brown, 170, 0.9);
        wobble.run(noise.white(), 7, 0.7);
        const double wander = 0.65 + 12 * wobble.low;
        s += 1.4 * rumbleFilter.low * wander * riseCurve(t, 0, 0.06) * decay(t, 0.55);

        double impulse = 0;
        if (noise.uniform() < 0.05 * decay(t, 0.35)) impulse = noise.white() * 2.5;
        debrisFilter.run(impulse, 2800, 1.6);
        s += 0.5 * debrisFilter.band * decay(t, 0.5);

        const double boomFreq = 42 + 58 * decay(t, 0.14);
        boomPhase += kTwoPi * boomFreq / kRate;
        s += 0.8 * std::sin(boomPhase) * decay(t, 0.38);
        out[i] = s;
    }
    saturate(out, 1.8);
    finish(out, 0.003, 0.25);
    return out;
}

void putLittleEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// RIFF "WAVE" with a 16-byte PCM "fmt " chunk and one "data" chunk, 22,050 Hz 16-bit mono.
std::vector<uint8_t> encodeWave(const Buffer& samples) {
    constexpr uint32_t kChannels = 1, kBits = 16;
    constexpr uint32_t kBlockAlign = kChannels * kBits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * kBlockAlign;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLittleEndian(out, 4 + (8 + 16) + (8 + dataBytes), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, kChannels, 2);
    putLittleEndian(out, kRate, 4);
    putLittleEndian(out, kRate * kBlockAlign, 4);
    putLittleEndian(out, kBlockAlign, 2);
    putLittleEndian(out, kBits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLittleEndian(out, dataBytes, 4);
    for (double x : samples) {
        long v = std::lround(x * 32767.0);
        if (v > 32767) v = 32767;
        if (v < -32768) v = -32768;
        putLittleEndian(out, static_cast<uint32_t>(static_cast<int32_t>(v)), 2);
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace

bool writeSoundEffects(const std::string& dataDir) {
    // In effect-number order: TVSnd1.dat is SfxShot (0) and so on.
    Buffer (*const makers[7])() = {makeShot,         makeShipHit,      makeLevelDone,
                                   makePowerUpShot,  makePowerUpTaken, makeObjectHit,
                                   makeShipDestroyed};
    for (int e = 0; e < 7; ++e) {
        const std::string path = dataDir + "/TVSnd" + std::to_string(e + 1) + ".dat";
        if (!writeFile(path, encodeWave(makers[e]()))) {
            std::fprintf(stderr, "tovrin-assetgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
