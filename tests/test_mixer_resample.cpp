// Our 2:3 converter for the music (32 kHz to 48 kHz): a sine keeps its level and frequency and
// leaves no image, an impulse stays short and keeps its channel, and a stream cut in blocks of any
// size comes out exactly as converted whole.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/mixer/resample_2_to_3.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kIn = 32000;
constexpr int kOut = 48000;

// Converts interleaved stereo `in` in blocks of the sizes given in turn.
std::vector<float> convert(const std::vector<float>& in, const std::vector<int>& blocks) {
    static Resample2To3 r;
    resampleRestart(r);
    std::vector<float> out;
    const int frames = static_cast<int>(in.size() / 2);
    std::vector<float> block(2 * 4096);
    size_t b = 0;
    for (int at = 0; at < frames;) {
        int room = 0;
        float* dst = resampleRoom(r, &room);
        const int n = std::min({room, frames - at, blocks[b++ % blocks.size()]});
        std::copy(in.begin() + 2 * at, in.begin() + 2 * (at + n), dst);
        resampleAdded(r, n);
        at += n;
        for (int made; (made = resampleOut(r, block.data(), 4096)) > 0;)
            out.insert(out.end(), block.begin(), block.begin() + 2 * made);
    }
    return out;
}

std::vector<float> sine(double hz, double amplitude, int frames) {
    std::vector<float> s(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / kIn));
        s[2 * i + 1] = static_cast<float>(-amplitude * std::sin(2 * kPi * hz * i / kIn));
    }
    return s;
}

// The level (dBFS of the amplitude) of `hz` in the left channel of `out` from `from` on, by a
// Hann-windowed correlation: leakage from a tone 2 kHz away stays below -120 dB.
double levelAt(const std::vector<float>& out, double hz, int from, int frames) {
    double re = 0, im = 0, norm = 0;
    for (int i = 0; i < frames; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * kPi * (i + 0.5) / frames);
        const double x = out[2 * static_cast<size_t>(from + i)];
        re += w * x * std::cos(2 * kPi * hz * i / kOut);
        im += w * x * std::sin(2 * kPi * hz * i / kOut);
        norm += w;
    }
    return 20 * std::log10(2 * std::hypot(re, im) / norm + 1e-30);
}

TEST(Resample2To3, ASineKeepsItsLevelAndFrequencyAndLeavesNoImage) {
    struct Case {
        double hz;
        double passDb;  // the level it may lose
    };
    // Flat to 12.8 kHz; the input's edge above it rolls off.
    for (const Case c : {Case{50, 0.01}, Case{1000, 0.01}, Case{5000, 0.01}, Case{9000, 0.01},
                         Case{12500, 0.01}, Case{14500, 3.0}}) {
        const std::vector<float> out = convert(sine(c.hz, 0.5, kIn), {kResampleInputFrames});
        ASSERT_GE(out.size(), 2u * (kOut - 100));
        const double amplitude = 20 * std::log10(0.5);
        const double level = levelAt(out, c.hz, 1000, kOut / 2);
        EXPECT_LE(level, amplitude + 0.01) << c.hz << " Hz";
        EXPECT_GE(level, amplitude - c.passDb) << c.hz << " Hz";
        // Its image about the input rate, folded into the output's band.
        const double image = kIn - c.hz <= kOut / 2.0 ? kIn - c.hz : kIn / 2.0 + c.hz;
        if (c.hz <= 13000) {
            EXPECT_LT(levelAt(out, image, 1000, kOut / 2), amplitude - 80) << c.hz << " Hz";
        }
        // The frequency: sign changes over a second of the output.
        int crossings = 0;
        for (int i = 1001; i < 1001 + kOut / 2; ++i)
            crossings += (out[2 * i - 2] < 0) != (out[2 * i] < 0);
        EXPECT_NEAR(crossings, c.hz, 2) << c.hz << " Hz";
        // The right channel is the left's negative: the channels never mix.
        for (int i = 0; i < kOut / 2; ++i) ASSERT_EQ(out[2 * i + 1], -out[2 * i]);
    }
}

TEST(Resample2To3, AnImpulseStaysShortKeepsItsChannelAndItsEnergy) {
    std::vector<float> in(2 * 400, 0.0f);
    in[2 * 200] = 1.0f;
    const std::vector<float> out = convert(in, {kResampleInputFrames});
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
    // 32 input frames of taps are 48 at the output, around 3/2 of where it went in.
    EXPECT_LE(last - first + 1, 48);
    EXPECT_NEAR((first + last) / 2.0, 1.5 * (200 + kResampleTaps / 2.0), 2.0);
    // Each input frame turns into one and a half output frames at full level.
    EXPECT_NEAR(sum, 1.5, 1e-4);
}

TEST(Resample2To3, BlocksOfAnySizeJoinWithoutATrace) {
    // A sweep through the passband.
    std::vector<float> in(2 * 3 * static_cast<size_t>(kIn));
    double phase = 0;
    for (size_t i = 0; i < in.size() / 2; ++i) {
        phase += 2 * kPi * (20 + 12000.0 * static_cast<double>(i) / (in.size() / 2.0)) / kIn;
        in[2 * i] = static_cast<float>(0.7 * std::sin(phase));
        in[2 * i + 1] = static_cast<float>(0.7 * std::cos(phase));
    }
    const std::vector<float> whole = convert(in, {kResampleInputFrames});
    // Every output whose newest input frame is there: one and a half per input frame.
    EXPECT_EQ(whole.size() / 2, (3 * in.size() / 2 + 1) / 2);
    for (const std::vector<int>& blocks :
         {std::vector<int>{1}, {7, 1, 100, 3}, {64}, {2047, 1}, {5, 2048, 333}}) {
        const std::vector<float> cut = convert(in, blocks);
        ASSERT_EQ(cut.size(), whole.size()) << blocks[0];
        for (size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(cut[i], whole[i]) << blocks[0] << " " << i;
    }
}

TEST(Resample2To3, AsksForJustTheInputItNeeds) {
    static Resample2To3 r;
    resampleRestart(r);
    std::vector<float> out(2 * 1000);
    for (int frames : {1, 2, 3, 10, 999, 1000, 1, 1, 1}) {
        const int need = resampleInputFor(r, frames);
        int room = 0;
        float* dst = resampleRoom(r, &room);
        ASSERT_LE(need, room);
        std::fill(dst, dst + 2 * need, 0.25f);
        // One input frame short of it makes fewer; with it, all of them.
        resampleAdded(r, need - 1);
        int made = 0;
        if (need > 0) {
            made = resampleOut(r, out.data(), frames);
            EXPECT_LT(made, frames) << frames;
        }
        resampleAdded(r, need > 0 ? 1 : 0);
        made += resampleOut(r, out.data(), frames - made);
        EXPECT_EQ(made, frames) << frames;
        EXPECT_EQ(resampleInputFor(r, 0), 0);
    }
}

}  // namespace
