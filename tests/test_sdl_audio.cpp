// The program's audio output through SDL's disk driver: what is written comes out in order, a
// reset cuts at once without a click, effects and music sound together, and no device is silence.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"

namespace {

// The effects' device format, as the generated effect files have it.
const uint8_t kFormat[16] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
constexpr int kEffectRate = 22050;

std::vector<int16_t> level(double value, double seconds) {
    return std::vector<int16_t>(static_cast<size_t>(seconds * kEffectRate),
                                static_cast<int16_t>(value * 32767));
}

struct Buffer {
    std::vector<int16_t> samples;
    WaveHeader header;
    explicit Buffer(std::vector<int16_t> s) : samples(std::move(s)) {
        header.data = reinterpret_cast<const uint8_t*>(samples.data());
        header.bufferLength = static_cast<uint32_t>(samples.size() * 2);
    }
    bool done() const { return (header.flags.load() & WHDR_DONE) != 0; }
};

// Waits for a condition the audio thread brings about; the bound only keeps a broken build from
// hanging.
template <typename F>
bool waitFor(F condition) {
    for (int i = 0; i < 2000 && !condition(); ++i) SDL_Delay(5);
    return condition();
}

class SdlAudioTest : public ::testing::Test {
protected:
    std::string file;
    void startDisk(const char* name) {
        file = std::string(TOVRIN_TEST_TMP) + "/" + name + ".raw";
        std::remove(file.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        ASSERT_TRUE(sdlAudioInit());
        ASSERT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    }
    void TearDown() override { sdlAudioQuit(); }
    // The left channel of everything the output wrote, once the last period has come out.
    std::vector<float> output() {
        SDL_Delay(100);
        sdlAudioQuit();
        const std::string bytes = readText(file);
        std::vector<float> left(bytes.size() / 8);
        for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &bytes[i * 8], 4);
        return left;
    }
    void play(Buffer& b) {
        ASSERT_EQ(sdlWaveHost.prepareHeader(&b.header), WAVERR_NONE);
        ASSERT_EQ(sdlWaveHost.write(&b.header), WAVERR_NONE);
    }
};

size_t firstWhere(const std::vector<float>& x, size_t from, bool (*test)(float)) {
    for (size_t i = from; i < x.size(); ++i)
        if (test(x[i])) return i;
    return x.size();
}

size_t countNear(const std::vector<float>& x, float value) {
    size_t n = 0;
    for (float v : x) n += std::fabs(v - value) < 0.01f;
    return n;
}

TEST_F(SdlAudioTest, BuffersPlayWholeInTheOrderWritten) {
    startDisk("order");
    Buffer first(level(0.25, 0.1)), second(level(-0.5, 0.1));
    SDL_Delay(50);
    const size_t writtenBefore = readText(file).size() / 8;
    play(first);
    play(second);
    EXPECT_EQ(sdlWaveHost.write(&first.header), WAVERR_STILLPLAYING);  // queued once at a time
    ASSERT_TRUE(waitFor([&] { return first.done() && second.done(); }));
    EXPECT_FALSE(first.header.flags.load() & WHDR_INQUEUE);
    const int rate = sdlAudioOutputRate();
    const std::vector<float> out = output();

    const size_t a = firstWhere(out, 0, [](float v) { return v > 0.2f; });
    const size_t b = firstWhere(out, 0, [](float v) { return v < -0.4f; });
    ASSERT_LT(a, b);
    ASSERT_LT(b, out.size());
    // For the figures: how far behind what had gone out the effect began (not checked).
    std::printf("effect began %.1f ms after the output written before it\n",
                1000.0 * (static_cast<double>(a) - static_cast<double>(writtenBefore)) / rate);
    // A tenth of a second each, the second straight after the first.
    const double tenth = rate / 10.0;
    EXPECT_NEAR(static_cast<double>(b - a), tenth, tenth * 0.05);
    EXPECT_NEAR(static_cast<double>(countNear(out, 0.25f)), tenth, tenth * 0.05);
    EXPECT_NEAR(static_cast<double>(countNear(out, -0.5f)), tenth, tenth * 0.05);
}

TEST_F(SdlAudioTest, ResetCutsAtOnceMarksAllDoneAndFadesOut) {
    startDisk("reset");
    Buffer sounding(level(0.25, 2.0)), waiting(level(0.25, 2.0)), later(level(-0.5, 0.05));
    play(sounding);
    play(waiting);
    SDL_Delay(100);
    sdlWaveHost.reset();
    EXPECT_TRUE(sounding.done());  // no waiting for the audio thread
    EXPECT_TRUE(waiting.done());
    EXPECT_EQ(sdlWaveHost.unprepareHeader(&sounding.header), WAVERR_NONE);
    SDL_Delay(50);
    play(later);
    ASSERT_TRUE(waitFor([&] { return later.done(); }));
    const int rate = sdlAudioOutputRate();
    const std::vector<float> out = output();

    const size_t start = firstWhere(out, 0, [](float v) { return v > 0.2f; });
    const size_t next = firstWhere(out, 0, [](float v) { return v < -0.4f; });
    ASSERT_LT(next, out.size());
    EXPECT_LT(countNear(out, 0.25f), static_cast<size_t>(rate));  // far less than the 4 s written
    // From the steady level down to silence in small steps, not one jump.
    float steepest = 0;
    for (size_t i = start + 64; i + 64 < next; ++i)
        steepest = std::max(steepest, std::fabs(out[i + 1] - out[i]));
    EXPECT_LT(steepest, 0.02f);
}

struct ConstantMusic {
    int16_t value;
    static int pull(void* context, uint8_t* dst, int bytes) {
        const int16_t v = static_cast<ConstantMusic*>(context)->value;
        auto* out = reinterpret_cast<int16_t*>(dst);
        for (int i = 0; i < bytes / 2; ++i) out[i] = v;
        return bytes - bytes % 4;
    }
};

TEST_F(SdlAudioTest, MusicAndAnEffectSoundTogether) {
    startDisk("mixer");
    ConstantMusic music{static_cast<int16_t>(0.1 * 32767)};
    const MusicSource source{PcmFormat::S16, 2, 44100, ConstantMusic::pull, &music};
    ASSERT_TRUE(sdlAudioSetMusic(&source));
    SDL_Delay(50);
    Buffer effect(level(0.25, 0.1));
    play(effect);
    ASSERT_TRUE(waitFor([&] { return effect.done(); }));
    SDL_Delay(50);
    ASSERT_TRUE(sdlAudioSetMusic(nullptr));
    const int rate = sdlAudioOutputRate();
    const std::vector<float> out = output();
    EXPECT_GT(countNear(out, 0.1f), static_cast<size_t>(rate / 20));   // music alone
    EXPECT_GT(countNear(out, 0.35f), static_cast<size_t>(rate / 20));  // music and the effect
}

TEST(SdlAudioWithoutDevice, EverythingFailsQuietly) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool init = sdlAudioInit();
    EXPECT_NE(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    WaveHeader h;
    EXPECT_NE(sdlWaveHost.write(&h), WAVERR_NONE);
    sdlWaveHost.reset();
    sdlWaveHost.close();
    ConstantMusic music{0};
    const MusicSource source{PcmFormat::S16, 2, 44100, ConstantMusic::pull, &music};
    EXPECT_FALSE(sdlAudioSetMusic(&source));
    EXPECT_EQ(sdlAudioOutputRate(), 0);
    if (init) sdlAudioQuit();
}

TEST_F(SdlAudioTest, RefusesFormatsItCannotPlay) {
    startDisk("formats");
    sdlWaveHost.close();
    uint8_t f[16];
    struct Case {
        const char* what;
        int at;
        uint8_t value;
    } cases[] = {{"float tag", 0, 3},
                 {"no channels", 2, 0},
                 {"24 bits", 14, 24},
                 {"block size off", 12, 3},
                 {"rate 0", 4, 0}};
    for (const Case& c : cases) {
        std::memcpy(f, kFormat, sizeof f);
        f[c.at] = c.value;
        if (c.at == 4) f[5] = 0;
        EXPECT_NE(sdlWaveHost.open(f, sizeof f), WAVERR_NONE) << c.what;
    }
    EXPECT_NE(sdlWaveHost.open(kFormat, 14), WAVERR_NONE) << "short format chunk";
    EXPECT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
}

TEST(SdlAudioAndJoystick, EachSubsystemComesAndGoesOnItsOwn) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(sdlJoystickInit());
    ASSERT_TRUE(sdlAudioInit());
    sdlAudioQuit();
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ASSERT_TRUE(sdlAudioInit());
    sdlJoystickQuit();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    sdlAudioQuit();
}

}  // namespace
