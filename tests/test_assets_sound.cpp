// The seven effect files as the game's loader and the wave device will see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/text_file.h"

namespace {

// Parses the seven effect files into Wave records and checks their format, length, loudness, quiet
// ends and mutual likeness. parseWave turns the raw bytes into samples or an error text, and
// loadEffect keeps that result per effect, so the per-file tests and the two cross-file tests
// share one parse in a process. Tests assert ok before they look at the samples, because a failed
// parse leaves the fields at zero or half filled. Multi-byte numbers are put together from single
// bytes, so the host's byte order plays no part.
uint32_t le32(const uint8_t* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
// Low byte first: 0x22, 0x56 gives 0x5622 = 22050. For samples the caller casts the result to
// int16_t, so 0xFE, 0xFF becomes -2.
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

struct Wave {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> formatChunk;  // the whole "fmt " chunk body, as the loader keeps it
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, byteRate = 0;
    std::vector<int16_t> samples;
};

// Stricter than the platform's reader: RIFF "WAVE" sized to the file, "fmt " first with 16 bytes,
// then "data" filling the rest; no other chunks and no odd sizes.
Wave parseWave(const std::vector<uint8_t>& file) {
    Wave w;
    // Returns a copy of w as filled so far, so fields read before the failure stay visible beside
    // the error.
    auto fail = [&w](const std::string& why) {
        w.ok = false;
        w.error = why;
        return w;
    };
    // Must come first: the checks below read up to byte 11 without looking at the size again.
    if (file.size() < 12) return fail("shorter than a RIFF header");
    if (std::memcmp(file.data(), "RIFF", 4) != 0) return fail("no RIFF");
    // The RIFF size leaves out its own 8-byte header, so a file of 1000 bytes must say 992.
    if (le32(&file[4]) != file.size() - 8) return fail("RIFF size does not match the file");
    if (std::memcmp(&file[8], "WAVE", 4) != 0) return fail("form type is not WAVE");
    size_t pos = 12;
    bool sawFormat = false, sawData = false;
    while (pos < file.size()) {
        if (file.size() - pos < 8) return fail("truncated chunk header");
        const std::string id(reinterpret_cast<const char*>(&file[pos]), 4);
        const uint32_t size = le32(&file[pos + 4]);
        if (size % 2 != 0) return fail("odd size of chunk " + id);
        // Compares with what is left instead of adding to pos, so a huge size cannot wrap around.
        // In a 1044-byte file with pos at 36, up to 1000 bytes fit.
        if (size > file.size() - pos - 8) return fail("chunk " + id + " runs past the end");
        const uint8_t* body = &file[pos + 8];
        if (!sawFormat) {
            if (id != "fmt ") return fail("first chunk is " + id + ", not fmt");
            if (size != 16) return fail("fmt chunk is not 16 bytes");
            sawFormat = true;
            w.formatChunk.assign(body, body + size);
            w.tag = le16(body);
            w.channels = le16(body + 2);
            w.rate = le32(body + 4);
            w.byteRate = le32(body + 8);
            w.blockAlign = le16(body + 12);
            w.bits = le16(body + 14);
        } else if (id == "data" && !sawData) {
            sawData = true;
            // blockAlign is already known here, because the fmt chunk had to come first.
            if (w.blockAlign != 2 || size % 2 != 0) return fail("data is not whole 16-bit samples");
            for (uint32_t i = 0; i < size; i += 2)
                w.samples.push_back(static_cast<int16_t>(le16(body + i)));
            if (pos + 8 + size != file.size()) return fail("bytes after the data chunk");
        } else {
            // A second fmt chunk ends up here too.
            return fail("unexpected chunk " + id);
        }
        pos += 8 + size;
    }
    // A bare 12-byte header never enters the loop and is caught here, as is a file that stops
    // after fmt.
    if (!sawData) return fail("no data chunk");
    w.ok = true;
    return w;
}

struct Effect {
    const char* file;
    const char* name;
    double minSeconds, maxSeconds;
};

// In effect-number order, SfxShot (0) to SfxShipDestroyed (6).
const Effect kEffects[] = {
    {"TVSnd1.dat", "SfxShot", 0.08, 0.249},  // repeats with every shot, so it must be brief
    {"TVSnd2.dat", "SfxShipHit", 0.2, 0.5},       {"TVSnd3.dat", "SfxLevelDone", 0.8, 1.6},
    {"TVSnd4.dat", "SfxPowerUpShot", 0.15, 0.45}, {"TVSnd5.dat", "SfxPowerUpTaken", 0.25, 0.6},
    {"TVSnd6.dat", "SfxObjectHit", 0.2, 0.5},     {"TVSnd7.dat", "SfxShipDestroyed", 1.0, 2.0},
};
constexpr int kEffectCount = sizeof kEffects / sizeof kEffects[0];

// e must lie in 0 to kEffectCount - 1; it is not checked. A failed parse is kept as well, so later
// tests see the same error. The reference stays valid until the process ends.
const Wave& loadEffect(int e) {
    static Wave waves[kEffectCount];
    static bool read[kEffectCount] = {};
    if (!read[e]) {
        waves[e] = parseWave(readBytes(std::string(TOVRIN_DATA_DIR) + "/" + kEffects[e].file));
        read[e] = true;
    }
    return waves[e];
}

// Widening to int lets -32768 become 32768. A peak of 23198 gives about -3.0; silence gives minus
// infinity, which fails the lower bound.
double peakDbfs(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return 20 * std::log10(peak / 32768.0);
}

class EffectFile : public testing::TestWithParam<int> {
protected:
    const Effect& effect() const { return kEffects[GetParam()]; }
    const Wave& wave() const { return loadEffect(GetParam()); }
};

TEST_P(EffectFile, IsA22kHz16BitMonoPcmWave) {
    const Wave& w = wave();
    ASSERT_TRUE(w.ok) << effect().file << ": " << w.error;
    EXPECT_EQ(w.tag, 1) << "not PCM";
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.blockAlign, 2);
    EXPECT_EQ(w.byteRate, w.rate * w.blockAlign);
}

TEST_P(EffectFile, LastsAsLongAsItsEventNeeds) {
    const Wave& w = wave();
    ASSERT_TRUE(w.ok) << w.error;
    // Samples per second equals frames per second only for mono. At 22050 Hz the shot's limits of
    // 0.08 and 0.249 s allow 1764 to 5490 samples.
    const double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, effect().minSeconds) << effect().name;
    EXPECT_LE(seconds, effect().maxSeconds) << effect().name;
}

TEST_P(EffectFile, PeaksNearMinusThreeDbfs) {
    const Wave& w = wave();
    ASSERT_TRUE(w.ok) << w.error;
    const double peak = peakDbfs(w.samples);
    EXPECT_GE(peak, -4.0) << effect().name;
    EXPECT_LE(peak, -2.0) << effect().name;
}

TEST_P(EffectFile, StartsAndEndsAtSilenceWithoutOffset) {
    const Wave& w = wave();
    ASSERT_TRUE(w.ok) << w.error;
    // Guards front() and back() against an empty vector and the loops below against running off:
    // at 22050 Hz they read 11 and 22 samples.
    ASSERT_GT(w.samples.size(), 100u);
    // A jump from or to silence is heard as a click: both ends sit within 1% of full scale.
    EXPECT_LE(std::abs(w.samples.front()), 328) << effect().name;
    EXPECT_LE(std::abs(w.samples.back()), 328) << effect().name;
    // The fades keep the first half millisecond and the last millisecond quiet too.
    int head = 0, tail = 0;
    for (size_t i = 0; i < w.rate / 2000; ++i)
        head = std::max(head, std::abs(static_cast<int>(w.samples[i])));
    for (size_t i = 0; i < w.rate / 1000; ++i)
        tail = std::max(tail, std::abs(static_cast<int>(w.samples[w.samples.size() - 1 - i])));
    // The start may reach 4096, the end only 655, so a sound can set in faster than it dies away.
    EXPECT_LE(head, 32768 / 8) << effect().name << " starts abruptly";
    EXPECT_LE(tail, 32768 / 50) << effect().name << " stops abruptly";
    double sum = 0;
    for (int16_t v : w.samples) sum += v;
    EXPECT_LE(std::fabs(sum / static_cast<double>(w.samples.size())), 0.005 * 32768)
        << effect().name << " has a DC offset";
}

// Range leaves out its end, giving 0 to 6. The names become part of the test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Effects, EffectFile, testing::Range(0, kEffectCount),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kEffects[info.param].name);
                         });

// The device is opened in the first file's format and plays every other buffer in it.
TEST(EffectFiles, AllShareTheFirstFilesFormat) {
    ASSERT_TRUE(loadEffect(0).ok) << loadEffect(0).error;
    for (int e = 1; e < kEffectCount; ++e) {
        ASSERT_TRUE(loadEffect(e).ok) << kEffects[e].file << ": " << loadEffect(e).error;
        EXPECT_EQ(loadEffect(e).formatChunk, loadEffect(0).formatChunk) << kEffects[e].file;
    }
}

// No two effects are the same sound: over their common length their waveforms barely correlate.
TEST(EffectFiles, EachSoundsDifferent) {
    for (int a = 0; a < kEffectCount; ++a) {
        for (int b = a + 1; b < kEffectCount; ++b) {
            const Wave& x = loadEffect(a);
            const Wave& y = loadEffect(b);
            ASSERT_TRUE(x.ok && y.ok);
            const size_t n = std::min(x.samples.size(), y.samples.size());
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < n; ++i) {
                // Normalised correlation, independent of volume: a copy at half volume gives 0.5 /
                // sqrt(0.25) = 1. The sums are doubles because a few products of loud samples
                // would already overflow an int.
                xy += static_cast<double>(x.samples[i]) * y.samples[i];
                xx += static_cast<double>(x.samples[i]) * x.samples[i];
                yy += static_cast<double>(y.samples[i]) * y.samples[i];
            }
            ASSERT_GT(xx * yy, 0) << kEffects[a].name << " or " << kEffects[b].name << " is silent";
            // fabs makes an inverted copy count as alike too.
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.5)
                << kEffects[a].name << " and " << kEffects[b].name << " sound alike";
        }
    }
}

}  // namespace
