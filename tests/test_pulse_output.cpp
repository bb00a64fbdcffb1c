// The output on a real sound server: a PulseAudio of the test's own with a null sink, its monitor
// recorded. Music (a tone) plays, effects come on top of it at their time, one after another
// without a gap, and a cut fades out; in the recording every effect arrives once and whole, and
// the tone runs on without a break where the stream was written over. Skipped where pulseaudio
// or parec is missing (the build never needs them).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/mixer_gains.h"
#include "platform/sdl/sdl_audio.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr double kTone = 375.0;  // a whole number of periods in 128 frames
constexpr float kToneLevel = 0.2f;

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        if (fs::exists(dirs.substr(at, end - at) + "/" + program)) return true;
        at = end + 1;
    }
    return false;
}

pid_t spawn(const std::vector<std::string>& args, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A tone in the output's format, so that it is mixed as it is: sample n of the run is known.
struct Tone {
    int64_t frame = 0;
    MusicSource source{PcmFormat::F32, 2, kRate, pull, this};
    static int pull(void* context, uint8_t* dst, int bytes) {
        auto* t = static_cast<Tone*>(context);
        auto* out = reinterpret_cast<float*>(dst);
        for (int i = 0; i < bytes / 8; ++i, ++t->frame)
            out[2 * i] = out[2 * i + 1] =
                kToneLevel * static_cast<float>(std::sin(2 * M_PI * kTone * t->frame / kRate));
        return bytes - bytes % 8;
    }
};

// Mono 16-bit effects at 22050 Hz, as the game's files are: a steady level for a while.
const uint8_t kFormat[16] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
struct Effect {
    std::vector<int16_t> samples;
    WaveHeader header;
    Effect(double level, double seconds)
        : samples(static_cast<size_t>(seconds * 22050), static_cast<int16_t>(level * 32767)) {
        header.data = reinterpret_cast<const uint8_t*>(samples.data());
        header.bufferLength = static_cast<uint32_t>(samples.size() * 2);
    }
    bool done() const { return (header.flags.load() & WHDR_DONE) != 0; }
};

class PulseOutputTest : public ::testing::Test {
protected:
    std::string dir;
    pid_t server = 0, recorder = 0;
    void SetUp() override {
        if (!onPath("pulseaudio") || !onPath("parec") || !onPath("pactl"))
            GTEST_SKIP() << "no pulseaudio here";
        dir = std::string(TOVRIN_TEST_TMP) + "/pulse-" + std::to_string(getpid());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all);
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH"})
            setenv(name, dir.c_str(), 1);
        const std::string socket = dir + "/native";
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("TOVRIN_AUDIO");
        startServer(kRate);
    }
    // The server with its null sink at `rate`, answering on the test's socket.
    void startServer(int rate) {
        const std::string socket = dir + "/native";
        server = spawn(
            {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--log-target=stderr", "-L",
             "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
             "module-null-sink sink_name=null rate=" + std::to_string(rate) + " format=float32le"},
            dir + "/server.log");
        ASSERT_GT(server, 0);
        bool up = false;
        for (int i = 0; i < 100 && !up; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const pid_t p = spawn({"pactl", "info"}, dir + "/info.txt");
            int status = 0;
            waitpid(p, &status, 0);
            up = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        ASSERT_TRUE(up) << "the test's pulseaudio did not start";
    }
    // As a crash: no goodbye to the clients.
    void killServer() {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        server = 0;
    }
    void TearDown() override {
        sdlAudioQuit();
        stop(recorder);
        stop(server);
        for (const char* name : {"PULSE_SERVER", "HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH"})
            unsetenv(name);
        if (!dir.empty()) fs::remove_all(dir);
    }
    // The monitor of the null sink, recorded from now on as stereo float at the output's rate.
    void record(int rate = kRate) {
        recorder =
            spawn({"parec", "-d", "null.monitor", "--format=float32le",
                   "--rate=" + std::to_string(rate), "--channels=2", "--latency-msec=10", "--raw"},
                  dir + "/monitor.raw");
        ASSERT_GT(recorder, 0);
        // Once the recording runs, the sink's time goes on with the clock.
        for (int i = 0; i < 200 && fs::file_size(dir + "/monitor.raw") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(fs::file_size(dir + "/monitor.raw"), 0u);
    }
    std::vector<float> recorded() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop(recorder);
        recorder = 0;
        const std::string bytes = readText(dir + "/monitor.raw");
        std::vector<float> left(bytes.size() / 8);
        for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &bytes[i * 8], 4);
        return left;
    }
};

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The recording less the tone: the tone's phase is found where it plays alone, then taken off
// everywhere; what is left is the effects alone, and anything else is a fault.
std::vector<float> withoutTone(const std::vector<float>& x, size_t toneStart) {
    constexpr int kPeriod = 128;  // 375 Hz at 48 kHz
    double best = 1e9;
    int phase = 0;
    for (int p = 0; p < kPeriod; ++p) {
        double err = 0;
        for (size_t i = toneStart + 4800; i < toneStart + 9600; ++i)
            err += std::fabs(x[i] - kToneLevel * std::sin(2 * M_PI * kTone *
                                                          static_cast<double>(i + p) / kRate));
        if (err < best) best = err, phase = p;
    }
    std::vector<float> r(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        r[i] = i < toneStart
                   ? x[i]
                   : x[i] - kToneLevel *
                                static_cast<float>(std::sin(
                                    2 * M_PI * kTone * static_cast<double>(i + phase) / kRate));
    return r;
}

// Runs of the residual near `level`: [start, end) each.
std::vector<std::pair<size_t, size_t>> runsAt(const std::vector<float>& r, float level) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < r.size();) {
        if (std::fabs(r[i] - level) > 0.01f) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < r.size() && std::fabs(r[j] - level) <= 0.01f) ++j;
        if (j - i > 48) runs.emplace_back(i, j);  // longer than a millisecond
        i = j;
    }
    return runs;
}

TEST_F(PulseOutputTest, EffectsArriveOnceWholeAtTheirTimeOverMusicThatRunsOnUnbroken) {
    mixerGains.effects.store(1.0f);
    mixerGains.music.store(1.0f);
    record();
    ASSERT_TRUE(sdlAudioInit());
    Tone tone;
    ASSERT_TRUE(sdlAudioSetMusic(&tone.source));
    ASSERT_EQ(sdlAudioOutputRate(), kRate) << "the stream runs at the server's rate";
    const Clock::time_point musicSet = Clock::now();
    ASSERT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    Effect first(0.25, 0.1), second(-0.25, 0.1), cut(0.25, 1.0);
    for (Effect* e : {&first, &second, &cut})
        ASSERT_EQ(sdlWaveHost.prepareHeader(&e->header), WAVERR_NONE);
    sleepMs(400);

    // Two effects, the second queued behind the first: done only once heard ending.
    const double firstAt = msSince(musicSet);
    const Clock::time_point written = Clock::now();
    ASSERT_EQ(sdlWaveHost.write(&first.header), WAVERR_NONE);
    ASSERT_EQ(sdlWaveHost.write(&second.header), WAVERR_NONE);
    while (!first.done() && msSince(written) < 2000) sleepMs(1);
    const double firstDone = msSince(written);
    while (!second.done() && msSince(written) < 2000) sleepMs(1);
    const double secondDone = msSince(written);
    // Done near when heard ending, not when rendered (a stretch earlier) or a request later.
    EXPECT_GT(firstDone, 100 * 0.6);
    EXPECT_LT(firstDone, 100 + 150);
    EXPECT_GT(secondDone - firstDone, 100 * 0.6);

    // A long one cut in its middle: it fades out, the tone goes on.
    sleepMs(200);
    ASSERT_EQ(sdlWaveHost.write(&cut.header), WAVERR_NONE);
    sleepMs(300);
    sdlWaveHost.reset();
    EXPECT_TRUE(cut.done());
    sleepMs(300);
    sdlWaveHost.close();
    sleepMs(100);
    ASSERT_TRUE(sdlAudioSetMusic(nullptr));
    const std::vector<float> x = recorded();

    size_t toneStart = 0;
    while (toneStart < x.size() && std::fabs(x[toneStart]) < 0.001f) ++toneStart;
    ASSERT_LT(toneStart + 4 * kRate / 10, x.size()) << "the tone was not recorded";
    // The tone ends where it was taken off; up to there, less the tone, only the effects are left.
    size_t toneEnd = x.size();
    while (toneEnd > toneStart && std::fabs(x[toneEnd - 1]) < 0.001f) --toneEnd;
    const std::vector<float> r = withoutTone(x, toneStart);
    const auto up = runsAt(r, 0.25f), down = runsAt(r, -0.25f);
    ASSERT_EQ(up.size(), 2u) << "the first effect and the cut one, each once";
    ASSERT_EQ(down.size(), 1u) << "the second effect, once";
    const double frames100ms = kRate / 10.0;
    EXPECT_NEAR(static_cast<double>(up[0].second - up[0].first), frames100ms, frames100ms * 0.03);
    EXPECT_NEAR(static_cast<double>(down[0].second - down[0].first), frames100ms,
                frames100ms * 0.03);
    // The second straight after the first (the converter's ramp between them, under 1 ms).
    EXPECT_LT(down[0].first - up[0].second, 48u);
    // The first at its time after the tone's start, within the margin and a little.
    const double heardAt = 1000.0 * static_cast<double>(up[0].first - toneStart) / kRate;
    EXPECT_NEAR(heardAt, firstAt, 25.0);
    std::printf("music set to first effect: %.1f ms written, %.1f ms heard\n", firstAt, heardAt);
    // The cut one sounds for about the 300 ms before the cut, far from its second.
    const double cutMs = 1000.0 * static_cast<double>(up[1].second - up[1].first) / kRate;
    EXPECT_GT(cutMs, 200.0);
    EXPECT_LT(cutMs, 500.0);
    // Nothing but the effects and their fades: the tone was not broken where it was written over.
    size_t strays = 0;
    float steepest = 0;
    for (size_t i = toneStart; i + 1 < toneEnd - 64; ++i) {
        // The converter rings for a few samples around an effect's edges.
        const bool inEffect = (i + 48 >= up[0].first && i < down[0].second + 48) ||
                              (i + 48 >= up[1].first && i < up[1].second + kRate / 200);
        if (!inEffect && std::fabs(r[i]) > 0.01f) ++strays;
        if (i > up[1].first + 4 && i + 1 < up[1].second + kRate / 200 + 4)
            steepest = std::max(steepest, std::fabs(r[i + 1] - r[i]));
    }
    EXPECT_EQ(strays, 0u);
    // The cut's way down from 0.25 takes some 4 ms, not one step.
    EXPECT_LT(steepest, 0.02f);
}

// A music source that fades out over 5 ms once paused and then gives nothing, as the real ones do.
struct FadingLevel {
    std::atomic<bool> playing{true};
    float gain = 0;
    MusicSource source{PcmFormat::F32, 2, kRate, pull, this};
    static int pull(void* context, uint8_t* dst, int bytes) {
        auto* m = static_cast<FadingLevel*>(context);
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

// The stream's thread of this process.
bool audioThread() {
    for (const auto& task : fs::directory_iterator("/proc/self/task"))
        if (readText(task.path().string() + "/comm").rfind("tovrin-audio", 0) == 0) return true;
    return false;
}

template <typename F>
bool waitFor(F condition) {
    for (int i = 0; i < 400 && !condition(); ++i) sleepMs(5);
    return condition();
}

TEST_F(PulseOutputTest, AMusicPauseClosesTheStreamOnceFadedAndPlayOpensItAgain) {
    mixerGains.music.store(1.0f);
    record();
    ASSERT_TRUE(sdlAudioInit());
    FadingLevel music;
    ASSERT_TRUE(sdlAudioSetMusic(&music.source));
    EXPECT_TRUE(waitFor(audioThread));
    sleepMs(300);
    music.playing = false;
    sdlAudioMusicPaused();
    ASSERT_TRUE(waitFor([] { return !audioThread(); })) << "the stream's thread ended";
    EXPECT_EQ(sdlAudioOutputRate(), 0);
    music.playing = true;
    ASSERT_TRUE(sdlAudioSetMusic(&music.source));
    EXPECT_TRUE(waitFor(audioThread));
    sleepMs(300);
    ASSERT_TRUE(sdlAudioSetMusic(nullptr));
    const std::vector<float> x = recorded();

    // Twice the level, for about the 300 ms each time; the first ends in its fade, not a step.
    const auto runs = runsAt(x, 0.2f);
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs) {
        const double ms = 1000.0 * static_cast<double>(run.second - run.first) / kRate;
        EXPECT_GT(ms, 200.0);
        EXPECT_LT(ms, 700.0);
    }
    float steepest = 0;
    for (size_t i = runs[0].second - 4; i < runs[0].second + kRate / 100; ++i)
        steepest = std::max(steepest, std::fabs(x[i + 1] - x[i]));
    EXPECT_LT(steepest, 0.01f);
}

// A call of the game's that must not wait for the lost server: it returns within a moment.
template <typename F>
double timedMs(F call) {
    const Clock::time_point t = Clock::now();
    call();
    return msSince(t);
}

TEST_F(PulseOutputTest, ALostServerEndsTheSoundingEffectAtOnceAndTheGamePlaysOnSilently) {
    ASSERT_TRUE(sdlAudioInit());
    Tone tone;
    ASSERT_TRUE(sdlAudioSetMusic(&tone.source));
    ASSERT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    Effect cut(0.25, 3.0), during(0.25, 0.3), next(0.25, 0.1);
    for (Effect* e : {&cut, &during, &next})
        ASSERT_EQ(sdlWaveHost.prepareHeader(&e->header), WAVERR_NONE);
    ASSERT_EQ(sdlWaveHost.write(&cut.header), WAVERR_NONE);
    sleepMs(300);
    killServer();
    const Clock::time_point lost = Clock::now();
    // Far less than the 2.7 s left of it: done because the server is gone, not because heard.
    while (!cut.done() && msSince(lost) < 1500) sleepMs(1);
    EXPECT_TRUE(cut.done());

    // Without a server an effect lasts as long as it would have sounded, and the music moves on
    // with the clock: what waits on either is neither held up nor hurried.
    const int64_t toneBefore = tone.frame;
    const Clock::time_point silentFrom = Clock::now();
    EXPECT_LT(timedMs([&] { ASSERT_EQ(sdlWaveHost.write(&during.header), WAVERR_NONE); }), 250.0);
    while (!during.done() && msSince(silentFrom) < 3000) sleepMs(1);
    const double duringMs = msSince(silentFrom);
    EXPECT_TRUE(during.done());
    EXPECT_GT(duringMs, 300 * 0.6);
    EXPECT_LT(duringMs, 300 + 600);
    sleepMs(1000);
    const double seconds = msSince(silentFrom) / 1000;
    const double tonePace = static_cast<double>(tone.frame - toneBefore) / (seconds * kRate);
    EXPECT_GT(tonePace, 0.7);
    EXPECT_LT(tonePace, 1.3);
    // A reset and a close of the effects do not wait on the server either.
    ASSERT_EQ(sdlWaveHost.write(&next.header), WAVERR_NONE);
    EXPECT_LT(timedMs([] { sdlWaveHost.reset(); }), 250.0);
    EXPECT_TRUE(next.done());
    EXPECT_LT(timedMs([] { sdlWaveHost.close(); }), 250.0);
}

// Zero crossings upwards of the samples in [from, to) per second: the tone's pitch.
double pitchOf(const std::vector<float>& x, size_t from, size_t to, int rate) {
    int rises = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (x[i - 1] < 0 && x[i] >= 0) ++rises;
    return rises * static_cast<double>(rate) / static_cast<double>(to - from);
}

TEST_F(PulseOutputTest, SoundComesBackWhenTheServerDoesEvenAtAnotherRate) {
    mixerGains.effects.store(1.0f);
    mixerGains.music.store(1.0f);
    ASSERT_TRUE(sdlAudioInit());
    Tone tone;
    ASSERT_TRUE(sdlAudioSetMusic(&tone.source));
    ASSERT_EQ(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
    sleepMs(300);
    killServer();
    sleepMs(700);
    constexpr int kNewRate = 44100;
    startServer(kNewRate);
    record(kNewRate);
    // The next attempt is at most 5 s away (and one more, should that one have come too early).
    const std::string monitor = dir + "/monitor.raw";
    const auto toneHeard = [&] {
        const std::string bytes = readText(monitor);
        float loudest = 0;
        for (size_t i = bytes.size() > 80000 ? bytes.size() - 80000 : 0; i + 4 <= bytes.size();
             i += 8) {
            float v = 0;
            std::memcpy(&v, &bytes[i], 4);
            loudest = std::max(loudest, std::fabs(v));
        }
        return loudest > kToneLevel * 0.8f;
    };
    const Clock::time_point back = Clock::now();
    while (!toneHeard() && msSince(back) < 12000) sleepMs(20);
    ASSERT_TRUE(toneHeard()) << "the music was not heard again";
    sleepMs(500);
    Effect effect(0.25, 0.2);
    ASSERT_EQ(sdlWaveHost.prepareHeader(&effect.header), WAVERR_NONE);
    ASSERT_EQ(sdlWaveHost.write(&effect.header), WAVERR_NONE);
    const Clock::time_point written = Clock::now();
    while (!effect.done() && msSince(written) < 2000) sleepMs(1);
    EXPECT_TRUE(effect.done());
    sleepMs(200);
    sdlWaveHost.close();
    const std::vector<float> x = recorded();

    // The effect (a steady level over the tone) in 10 ms windows: their mean is the effect's.
    const size_t window = kNewRate / 100;
    std::vector<size_t> loud;
    for (size_t at = 0; at + window <= x.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += x[i];
        if (sum / static_cast<double>(window) > 0.2) loud.push_back(at);
    }
    ASSERT_FALSE(loud.empty()) << "the effect was not heard";
    const double effectMs = static_cast<double>(loud.size()) * 10;
    EXPECT_GT(effectMs, 200 * 0.7);
    EXPECT_LT(effectMs, 200 * 1.3);
    EXPECT_LT(loud.back() - loud.front(), window * 25) << "heard once, in one piece";
    // The tone alone before it keeps its pitch: the stream plays at the rate the mixer makes.
    ASSERT_GT(loud.front(), static_cast<size_t>(kNewRate / 2));
    const double pitch = pitchOf(x, loud.front() - kNewRate / 2, loud.front() - window, kNewRate);
    EXPECT_NEAR(pitch, kTone, kTone * 0.03);
}

// A socket that takes the connection and never answers: an attempt on it hangs until given up.
int silentServer(const std::string& path) {
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(PulseOutputTest, AnOutputClosedWhileTheServerIsAwayEndsCleanlyAndOpensAgainLater) {
    ASSERT_TRUE(sdlAudioInit());
    for (const bool duringAttempt : {false, true}) {
        SCOPED_TRACE(duringAttempt ? "closed during an attempt" : "closed between attempts");
        FadingLevel music;
        ASSERT_TRUE(sdlAudioSetMusic(&music.source));
        ASSERT_TRUE(waitFor(audioThread));
        sleepMs(200);
        killServer();
        const int silent = duringAttempt ? silentServer(dir + "/native") : -1;
        ASSERT_TRUE(!duringAttempt || silent >= 0);
        // Past the first attempt (at 0.5 s): it failed, or it hangs on the silent socket.
        sleepMs(800);
        music.playing = false;
        sdlAudioMusicPaused();
        EXPECT_TRUE(waitFor([] { return !audioThread(); })) << "the stream's thread ended";
        EXPECT_EQ(sdlAudioOutputRate(), 0);
        // Played again while the server is still away: silent, waiting for it, not on SDL's
        // device for good.
        music.playing = true;
        ASSERT_TRUE(sdlAudioSetMusic(&music.source));
        EXPECT_EQ(sdlAudioOutputRate(), kRate);
        EXPECT_TRUE(waitFor(audioThread));
        if (silent >= 0) close(silent);
        startServer(kRate);
        record();
        const auto heard = [&] {
            const std::string bytes = readText(dir + "/monitor.raw");
            float v = 0;
            if (bytes.size() >= 8) std::memcpy(&v, &bytes[bytes.size() / 8 * 8 - 8], 4);
            return std::fabs(v - 0.2f) < 0.01f;
        };
        const Clock::time_point back = Clock::now();
        while (!heard() && msSince(back) < 12000) sleepMs(20);
        EXPECT_TRUE(heard()) << "the music was not heard again";
        stop(recorder);
        recorder = 0;
        ASSERT_TRUE(sdlAudioSetMusic(nullptr));
        ASSERT_TRUE(waitFor([] { return !audioThread(); }));
    }
}

}  // namespace
