// Our fixed-ratio converter for the music (FluidSynth's 32 kHz to the sink's rate): at each ratio a
// sine keeps its level and frequency and leaves no image, an impulse stays short and keeps its
// channel, and a stream cut in blocks of any size comes out exactly as converted whole.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/mixer/fixed_resampler.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rates {
    int in;
    int out;
};
const Rates kRates[] = {
    {32000, 48000}, {32000, 44100}, {22050, 44100}, {32000, 96000}, {44100, 48000}};

FixedResampler resampler;

// Converts interleaved stereo `in` in blocks of the sizes given in turn.
std::vector<float> convert(Rates rates, const std::vector<float>& in,
                           const std::vector<int>& blocks) {
    resampleRestart(resampler, rates.in, rates.out);
    std::vector<float> out;
    const int frames = static_cast<int>(in.size() / 2);
    std::vector<float> block(2 * 4096);
    size_t b = 0;
    for (int at = 0; at < frames;) {
        int room = 0;
        float* dst = resampleRoom(resampler, &room);
        const int n = std::min({room, frames - at, blocks[b++ % blocks.size()]});
        std::copy(in.begin() + 2 * at, in.begin() + 2 * (at + n), dst);
        resampleAdded(resampler, n);
        at += n;
        for (int made; (made = resampleOut(resampler, block.data(), 4096)) > 0;)
            out.insert(out.end(), block.begin(), block.begin() + 2 * made);
    }
    return out;
}

std::vector<float> sine(double hz, double amplitude, int rate, int frames) {
    std::vector<float> s(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / rate));
        s[2 * i + 1] = -s[2 * i];
    }
    return s;
}

// The level (dBFS of the amplitude) of `hz` in the left channel of `out` from `from` on, by a
// Hann-windowed correlation: leakage from a tone 2 kHz away stays below -120 dB.
double levelAt(const std::vector<float>& out, int rate, double hz, int from, int frames) {
    double re = 0, im = 0, norm = 0;
    for (int i = 0; i < frames; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * kPi * (i + 0.5) / frames);
        const double x = out[2 * static_cast<size_t>(from + i)];
        re += w * x * std::cos(2 * kPi * hz * i / rate);
        im += w * x * std::sin(2 * kPi * hz * i / rate);
        norm += w;
    }
    return 20 * std::log10(2 * std::hypot(re, im) / norm + 1e-30);
}

// Where a frequency above the output's Nyquist is heard.
double folded(double hz, int rate) {
    hz = std::fmod(hz, rate);
    return hz > rate / 2.0 ? rate - hz : hz;
}

TEST(FixedResampler, TakesRisingRatiosOfFewSteps) {
    for (const Rates r : kRates) EXPECT_TRUE(resampleRatesFit(r.in, r.out)) << r.in << " " << r.out;
    EXPECT_FALSE(resampleRatesFit(48000, 44100));  // falling
    EXPECT_FALSE(resampleRatesFit(32000, 44101));  // 44101 steps
    EXPECT_FALSE(resampleRatesFit(0, 48000));
}

TEST(FixedResampler, ASineKeepsItsLevelAndFrequencyAndLeavesNoImage) {
    struct Case {
        double ofInput;  // the frequency, of the input rate
        double lossDb;   // the level it may lose
    };
    // Flat to 0.4 of the input rate; its edge above rolls off.
    for (const Rates r : kRates) {
        for (const Case c : {Case{0.0016, 0.01}, Case{0.031, 0.01}, Case{0.156, 0.01},
                             Case{0.28, 0.01}, Case{0.39, 0.01}, Case{0.45, 3.0}}) {
            const double hz = c.ofInput * r.in;
            const std::vector<float> out = convert(r, sine(hz, 0.5, r.in, r.in), {2048});
            ASSERT_GE(out.size(), 2u * (r.out - 100));
            const int from = 1000, frames = r.out / 2;
            const double amplitude = 20 * std::log10(0.5);
            const double level = levelAt(out, r.out, hz, from, frames);
            EXPECT_LE(level, amplitude + 0.01) << r.out << " " << hz << " Hz";
            EXPECT_GE(level, amplitude - c.lossDb) << r.out << " " << hz << " Hz";
            // Its images about the input rate, where they are heard.
            if (c.ofInput < 0.4) {
                for (double image : {folded(r.in - hz, r.out), folded(r.in + hz, r.out)})
                    EXPECT_LT(levelAt(out, r.out, image, from, frames), amplitude - 80)
                        << r.out << " " << hz << " Hz, image at " << image;
            }
            // The frequency: sign changes over half a second of the output.
            int crossings = 0;
            for (int i = from + 1; i < from + frames; ++i)
                crossings += (out[2 * i - 2] < 0) != (out[2 * i] < 0);
            EXPECT_NEAR(crossings, hz, 2) << r.out << " " << hz << " Hz";
            // The right channel is the left's negative: the channels never mix.
            for (int i = 0; i < frames; ++i) ASSERT_EQ(out[2 * i + 1], -out[2 * i]);
        }
    }
}

TEST(FixedResampler, AnImpulseStaysShortKeepsItsChannelAndItsEnergy) {
    for (const Rates r : kRates) {
        std::vector<float> in(2 * 400, 0.0f);
        in[2 * 200] = 1.0f;
        const std::vector<float> out = convert(r, in, {2048});
        int first = -1, last = -1;
        double sum = 0;
        for (size_t i = 0; i < out.size() / 2; ++i) {
            EXPECT_EQ(out[2 * i + 1], 0.0f);
            if (std::fabs(out[2 * i]) > 1e-6f) {
                if (first < 0) first = static_cast<int>(i);
                last = static_cast<int>(i);
            }
            sum += out[2 * i];
        }
        const double ratio = static_cast<double>(r.out) / r.in;
        // 32 input frames of taps, about where it went in (half of them later).
        EXPECT_LE(last - first + 1, std::ceil(kResampleTaps * ratio) + 1) << r.out;
        EXPECT_NEAR((first + last) / 2.0, ratio * (200 + kResampleTaps / 2.0), 2.0) << r.out;
        // Each input frame turns into out / in output frames at full level.
        EXPECT_NEAR(sum, ratio, 1e-4) << r.out;
    }
}

TEST(FixedResampler, BlocksOfAnySizeJoinWithoutATrace) {
    for (const Rates r : kRates) {
        // A sweep through the passband.
        std::vector<float> in(2 * 2 * static_cast<size_t>(r.in));
        double phase = 0;
        for (size_t i = 0; i < in.size() / 2; ++i) {
            phase +=
                2 * kPi * (20 + 0.38 * r.in * static_cast<double>(i) / (in.size() / 2.0)) / r.in;
            in[2 * i] = static_cast<float>(0.7 * std::sin(phase));
            in[2 * i + 1] = static_cast<float>(0.7 * std::cos(phase));
        }
        const std::vector<float> whole = convert(r, in, {2048});
        // Every output whose newest input frame is there.
        const int64_t inFrames = static_cast<int64_t>(in.size() / 2);
        EXPECT_EQ(static_cast<int64_t>(whole.size() / 2), (inFrames * r.out + r.in - 1) / r.in);
        for (const std::vector<int>& blocks :
             {std::vector<int>{1}, {7, 1, 100, 3}, {64}, {2047, 1}, {5, 2048, 333}}) {
            const std::vector<float> cut = convert(r, in, blocks);
            ASSERT_EQ(cut.size(), whole.size()) << r.out << " " << blocks[0];
            for (size_t i = 0; i < whole.size(); ++i)
                ASSERT_EQ(cut[i], whole[i]) << r.out << " " << blocks[0] << " " << i;
        }
    }
}

TEST(FixedResampler, AsksForJustTheInputItNeeds) {
    for (const Rates r : kRates) {
        resampleRestart(resampler, r.in, r.out);
        std::vector<float> out(2 * 1000);
        for (int frames : {1, 2, 3, 10, 999, 1000, 1, 1, 1}) {
            const int need = resampleInputFor(resampler, frames);
            int room = 0;
            float* dst = resampleRoom(resampler, &room);
            ASSERT_LE(need, room);
            std::fill(dst, dst + 2 * need, 0.25f);
            // One input frame short of it makes fewer; with it, all of them.
            int made = 0;
            if (need > 0) {
                resampleAdded(resampler, need - 1);
                made = resampleOut(resampler, out.data(), frames);
                EXPECT_LT(made, frames) << r.out << " " << frames;
                dst = resampleRoom(resampler, &room);
                dst[0] = dst[1] = 0.25f;
                resampleAdded(resampler, 1);
            }
            made += resampleOut(resampler, out.data(), frames - made);
            EXPECT_EQ(made, frames) << r.out << " " << frames;
        }
    }
}

}  // namespace
