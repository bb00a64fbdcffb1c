// The program's audio output through SDL's disk driver: what is written comes out in order, a
// reset cuts at once without a click, effects and music sound together, the output and its thread
// go away while nothing can sound and come back at the next open or play, and no device is
// silence.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/mixer_gains.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_media.h"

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
// The left channel of stereo float output as the disk driver wrote it.
std::vector<float> leftChannel(const std::string& bytes) {
    std::vector<float> left(bytes.size() / 8);
    for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &bytes[i * 8], 4);
    return left;
}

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
        return leftChannel(readText(file));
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

// SDL's own audio threads of this process (SDL names them "SDLAudioP<id>", from the thread itself
// once it runs: a new one may still be nameless for a moment).
int audioThreads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        n += readText(task.path().string() + "/comm").rfind("SDLAudio", 0) == 0;
    return n;
}

// Where the last sample that is not silence is, plus one.
size_t soundEnd(const std::vector<float>& x) {
    size_t end = x.size();
    while (end > 0 && x[end - 1] == 0.0f) --end;
    return end;
}

float steepestStep(const std::vector<float>& x, size_t from, size_t to) {
    float steepest = 0;
    for (size_t i = from; i + 1 < to; ++i)
        steepest = std::max(steepest, std::fabs(x[i + 1] - x[i]));
    return steepest;
}

TEST_F(SdlAudioTest, BuffersPlayWholeInTheOrderWritten) {
    startDisk("order");
    Buffer first(level(0.25, 0.1)), second(level(-0.5, 0.1));
    SDL_Delay(50);
    const size_t writtenBefore = readText(file).size() / 8;
    play(first);
    const size_t writtenAfter = readText(file).size() / 8;
    const int period = sdlAudioPeriodFrames();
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
    // For the figures: how far behind what had gone out the effect began.
    std::printf("effect began %.1f ms after the output written before it\n",
                1000.0 * (static_cast<double>(a) - static_cast<double>(writtenBefore)) / rate);
    // An effect goes into the next period that is mixed, not behind a queue of them.
    ASSERT_GT(period, 0);
    EXPECT_GE(a, writtenBefore);
    EXPECT_LE(a, writtenAfter + 2 * static_cast<size_t>(period));
    // A tenth of a second each, the second straight after the first.
    const double tenth = rate / 10.0;
    EXPECT_NEAR(static_cast<double>(b - a), tenth, tenth * 0.05);
    EXPECT_NEAR(static_cast<double>(countNear(out, 0.25f)), tenth, tenth * 0.05);
    EXPECT_NEAR(static_cast<double>(countNear(out, -0.5f)), tenth, tenth * 0.05);
}

// A buffer's length need not be whole frames (a hand-made effect file may end in the middle of
// one): its whole frames play, the rest is left out, and the next buffer follows at once.
TEST_F(SdlAudioTest, BuffersEndingInPartOfAFramePlayTheirWholeFrames) {
    struct Case {
        const char* what;
        int channels;
        int frames;
        int strayBytes;
    };
    const Case cases[] = {
        {"whole frames", 1, 1000, 0},        {"a stray byte after mono frames", 1, 1000, 1},
        {"half a stereo frame", 2, 1000, 2}, {"three bytes of a stereo frame", 2, 1000, 3},
        {"part of a frame alone", 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t format[16];
        std::memcpy(format, kFormat, sizeof format);
        format[2] = static_cast<uint8_t>(c.channels);
        format[12] = static_cast<uint8_t>(2 * c.channels);
        const uint32_t bytesPerSecond = kEffectRate * 2u * static_cast<uint32_t>(c.channels);
        std::memcpy(format + 8, &bytesPerSecond, 4);
        startDisk("stray");
        sdlWaveHost.close();
        ASSERT_EQ(sdlWaveHost.open(format, sizeof format), WAVERR_NONE);
        // The stray bytes are there to be read, so only the length says where the buffer ends.
        std::vector<int16_t> samples(static_cast<size_t>(c.frames * c.channels + 2),
                                     static_cast<int16_t>(0.25 * 32767));
        Buffer first(std::move(samples));
        first.header.bufferLength = static_cast<uint32_t>(c.frames * c.channels * 2 + c.strayBytes);
        Buffer next(std::vector<int16_t>(static_cast<size_t>(kEffectRate / 20 * c.channels),
                                         static_cast<int16_t>(-0.5 * 32767)));
        play(first);
        play(next);
        ASSERT_TRUE(waitFor([&] { return first.done() && next.done(); }));
        const int rate = sdlAudioOutputRate();
        const std::vector<float> out = output();

        const double heard = static_cast<double>(c.frames) * rate / kEffectRate;
        EXPECT_NEAR(static_cast<double>(countNear(out, 0.25f)), heard, heard * 0.05 + 2);
        EXPECT_NEAR(static_cast<double>(countNear(out, -0.5f)), rate / 20.0, rate / 400.0);
        if (c.frames > 0) {
            const size_t a = firstWhere(out, 0, [](float v) { return v > 0.2f; });
            const size_t b = firstWhere(out, 0, [](float v) { return v < -0.4f; });
            EXPECT_NEAR(static_cast<double>(b) - static_cast<double>(a), heard, heard * 0.05);
        }
    }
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
    EXPECT_LT(steepestStep(out, start + 64, next - 64), 0.02f);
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

// How many samples lie within a hair of value.
size_t countAt(const std::vector<float>& x, float value) {
    size_t n = 0;
    for (float v : x) n += std::fabs(v - value) < 0.002f;
    return n;
}

// Stereo float at 32 kHz, as FluidSynth renders: a 1 kHz sine, the left channel the right's
// negative.
struct SineMusic {
    long frame = 0;
    static int pull(void* context, uint8_t* dst, int bytes) {
        auto* m = static_cast<SineMusic*>(context);
        auto* out = reinterpret_cast<float*>(dst);
        for (int i = 0; i < bytes / 8; ++i, ++m->frame) {
            out[2 * i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * m->frame / 32000));
            out[2 * i + 1] = -out[2 * i];
        }
        return bytes - bytes % 8;
    }
};

TEST_F(SdlAudioTest, MusicAtItsOwnRateIsConvertedWithoutAClickOrAChange) {
    startDisk("converted");
    SineMusic music;
    const MusicSource source{PcmFormat::F32, 2, 32000, SineMusic::pull, &music};
    ASSERT_TRUE(sdlAudioSetMusic(&source));
    SDL_Delay(300);
    const int rate = sdlAudioOutputRate();
    ASSERT_TRUE(sdlAudioSetMusic(nullptr));
    const std::vector<float> out = output();
    const size_t start = firstWhere(out, 0, [](float v) { return std::fabs(v) > 0.01f; });
    ASSERT_GT(out.size(), start + rate / 5);
    // A tenth of a second from 20 ms in: its peak, its crossings, and no step steeper than the
    // sine's own (a join of two pulls that slipped would be one).
    const size_t from = start + rate / 50, to = from + rate / 10;
    float peak = 0;
    int crossings = 0;
    for (size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::fabs(out[i]));
        crossings += (out[i - 1] < 0) != (out[i] < 0);
    }
    EXPECT_NEAR(peak, 0.5f, 0.005f);
    EXPECT_NEAR(crossings, 200, 2);
    EXPECT_LT(steepestStep(out, from, to), 0.5 * 2 * M_PI * 1000.0 / rate * 1.02);
}

TEST_F(SdlAudioTest, ThePlayersVolumesScaleEachInputOfTheMix) {
    // Music at 0.4 and an effect at 0.4 (full scale 1): at 100 % the music is 6 dB under the
    // effect, and a volume's gain is its share squared.
    const struct {
        int32_t effects, music;
        float musicAlone, both;
    } cases[] = {
        {100, 100, 0.2f, 0.6f}, {50, 100, 0.2f, 0.3f}, {100, 50, 0.05f, 0.45f},
        {0, 100, 0.2f, 0.2f},   {100, 0, 0.0f, 0.4f},  {20, 20, 0.008f, 0.024f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.effects) + " % effects, " + std::to_string(c.music) +
                     " % music");
        setMixerVolumes(c.effects, c.music);
        startDisk("gains");
        ConstantMusic music{static_cast<int16_t>(0.4 * 32767)};
        const MusicSource source{PcmFormat::S16, 2, 44100, ConstantMusic::pull, &music};
        ASSERT_TRUE(sdlAudioSetMusic(&source));
        SDL_Delay(60);
        Buffer effect(level(0.4, 0.1));
        play(effect);
        ASSERT_TRUE(waitFor([&] { return effect.done(); }));
        SDL_Delay(60);
        ASSERT_TRUE(sdlAudioSetMusic(nullptr));
        const size_t enough = static_cast<size_t>(sdlAudioOutputRate() / 25);
        const std::vector<float> out = output();
        EXPECT_GT(countAt(out, c.musicAlone), enough);
        EXPECT_GT(countAt(out, c.both), enough);
    }
    mixerGains.effects.store(1.0f);
    mixerGains.music.store(1.0f);
}

TEST_F(SdlAudioTest, TheOutputGoesAwayWhileNothingCanSoundAndComesBackAtTheNextOpen) {
    startDisk("idle");
    EXPECT_TRUE(waitFor([] { return audioThreads() == 1; }));
    // Closed in the middle of a long effect, as at a pause: the buffer is done at once, the
    // output closes after the fade has come out, and nothing more is written.
    Buffer cut(level(0.25, 2.0));
    play(cut);
    SDL_Delay(100);
    sdlWaveHost.close();
    EXPECT_TRUE(cut.done());
    EXPECT_FALSE(cut.header.flags.load() & WHDR_INQUEUE);
    ASSERT_TRUE(waitFor([] { return audioThreads() == 0; }));
    EXPECT_EQ(sdlAudioOutputRate(), 0);
    // SDL's audio goes with the output: none of its threads is left to wake the idle game.
    EXPECT_TRUE(waitFor([] { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }));
    const std::vector<float> closed = leftChannel(readText(file));
    SDL_Delay(100);
    EXPECT_EQ(leftChannel(readText(file)).size(), closed.size());
    const size_t start = firstWhere(closed, 0, [](float v) { return v > 0.2f; });
    ASSERT_LT(start + 64, soundEnd(closed));
    EXPECT_LT(steepestStep(closed, start + 64, soundEnd(closed)), 0.02f);
    EXPECT_LT(closed[soundEnd(closed) - 1], 0.01f) << "the fade came out before the close";

    // The next open plays again, on a new output (the disk driver starts its file anew).
    const auto opening = std::chrono::steady_clock::now();
    ASSERT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    Buffer next(level(-0.5, 0.1));
    play(next);
    ASSERT_TRUE(waitFor([&] {
        const std::vector<float> x = leftChannel(readText(file));
        return firstWhere(x, 0, [](float v) { return v < -0.4f; }) < x.size();
    }));
    // For the figures: from the open at a resume to the effect's first samples in the file.
    std::printf(
        "open to first sound written: %.1f ms\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opening)
            .count());
    EXPECT_TRUE(waitFor([] { return audioThreads() == 1; }));
    ASSERT_TRUE(waitFor([&] { return next.done(); }));
    const int rate = sdlAudioOutputRate();
    EXPECT_NEAR(static_cast<double>(countNear(output(), -0.5f)), rate / 10.0, rate / 200.0);
}

// A music device on the media control whose pause fades its tone out over 5 ms, then gives
// nothing, as the real ones do.
struct FadingTone {
    std::atomic<bool> playing{false};
    float gain = 0;
    MusicSource source{PcmFormat::F32, 2, 48000, pull, this};
    static int pull(void* context, uint8_t* dst, int bytes) {
        auto* m = static_cast<FadingTone*>(context);
        auto* out = reinterpret_cast<float*>(dst);
        int frames = 0;
        for (; frames < bytes / 8; ++frames) {
            m->gain = m->playing ? 1.0f : std::max(0.0f, m->gain - 1.0f / 240);
            if (m->gain <= 0) break;
            out[2 * frames] = out[2 * frames + 1] = 0.2f * m->gain;
        }
        return frames * 8;
    }
};
FadingTone tone;

const MediaDriver toneDriver{
    [](uint32_t, const MciOpenParms& open) { return open.deviceType != nullptr; },
    [](uint32_t, const MciOpenParms&) { return MCIERR_NONE; },
    [](uint32_t command, uint32_t, void*) {
        if (command == MCI_PLAY) {
            tone.playing = true;
            return sdlAudioSetMusic(&tone.source) ? MCIERR_NONE : MCIERR_FAILED;
        }
        if (command == MCI_PAUSE) tone.playing = false;
        return command == MCI_PAUSE ? MCIERR_NONE : MCIERR_FAILED;
    },
    [] { sdlAudioSetMusic(nullptr); }};

TEST_F(SdlAudioTest, MusicKeepsTheOutputUntilPausedAndFadedOrClosed) {
    startDisk("idle-music");
    sdlMediaAddDriver(&toneDriver);
    MciOpenParms open{0, "tone", nullptr};
    ASSERT_EQ(sdlMediaHost.sendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, &open), MCIERR_NONE);
    const auto send = [&](uint32_t command) {
        return sdlMediaHost.sendCommand(open.deviceId, command, 0, nullptr);
    };
    ASSERT_EQ(send(MCI_PLAY), MCIERR_NONE);
    sdlWaveHost.close();
    SDL_Delay(100);
    EXPECT_TRUE(waitFor([] { return audioThreads() == 1; })) << "the music still plays";
    const size_t playing = readText(file).size();
    EXPECT_TRUE(waitFor([&] { return readText(file).size() > playing; }));

    // Paused as the game pauses it: the tone fades out whole, then the output closes.
    ASSERT_EQ(send(MCI_PAUSE), MCIERR_NONE);
    ASSERT_TRUE(waitFor([] { return audioThreads() == 0; }));
    const std::vector<float> paused = leftChannel(readText(file));
    EXPECT_GT(countNear(paused, 0.2f), static_cast<size_t>(48000 / 20));
    ASSERT_GT(soundEnd(paused), 0u);
    EXPECT_LT(paused[soundEnd(paused) - 1], 0.01f) << "the fade came out before the close";

    // Played again: the output comes back with the music.
    ASSERT_EQ(send(MCI_PLAY), MCIERR_NONE);
    EXPECT_TRUE(waitFor([] { return audioThreads() == 1; }));
    EXPECT_TRUE(waitFor([&] { return countNear(leftChannel(readText(file)), 0.2f) > 4800; }));
    // Closed: nothing can sound, the output goes.
    ASSERT_EQ(send(MCI_CLOSE), MCIERR_NONE);
    EXPECT_TRUE(waitFor([] { return audioThreads() == 0; }));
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

// The threads of this process besides the test's own.
int threadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

TEST(SdlAudioAndJoystick, EachSubsystemComesAndGoesOnItsOwn) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(sdlJoystickInit());
    sdlJoystickHost.numDevs();  // the joystick subsystem starts at the first question
    ASSERT_TRUE(sdlAudioInit());
    EXPECT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    sdlAudioQuit();
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ASSERT_TRUE(sdlAudioInit());
    EXPECT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    sdlJoystickQuit();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sdlAudioQuit();
}

// With effects and music off nothing is opened: then no audio is initialised and no thread of
// ours or of SDL's waits.
TEST(SdlAudioAndJoystick, NothingStartsUntilSomethingCanSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int before = threadCount();
    ASSERT_TRUE(sdlAudioInit());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(sdlAudioOutputRate(), 0);
    EXPECT_EQ(threadCount(), before);
    sdlAudioSetMusic(nullptr);
    sdlWaveHost.reset();
    sdlWaveHost.close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(threadCount(), before);
    sdlAudioQuit();
}

}  // namespace
