// The MIDI device on FluidSynth: the bundled tune is heard, loops without a gap at its end notice,
// pauses without hanging notes, and files it cannot play fail the open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/fluid/fluid_library.h"
#include "platform/fluid/fluid_midi.h"
#include "platform/sdl/sdl_audio.h"

namespace {

const std::string kTune = std::string(TOVRIN_DATA_DIR) + "/tovrin.mid";
// The rate the open device renders at.
int rate() {
    return fluidMidiSource()->rate;
}

std::vector<uint32_t> notices;
long framesPulled = 0;

bool haveSoundFont() {
    // With the error_code overload a missing folder gives an empty range instead of an exception,
    // so a machine without it falls through to false and the tests are skipped.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/share/sounds/sf2", ec))
        if (e.path().extension() == ".sf2") return true;
    return false;
}

// Asks the driver whether it claims the file before opening it. An unclaimed file and a failed
// open both give something other than MCIERR_NONE, so callers see one kind of refusal.
uint32_t openFile(const std::string& path, uint32_t id) {
    MciOpenParms open{0, nullptr, path.c_str()};
    if (!fluidMidiDriver.claims(MCI_OPEN_ELEMENT, open)) return MCIERR_FAILED;
    return fluidMidiDriver.open(id, open);
}

// Pulls n frames of stereo float from the open device as the mixer does: what the device does
// not give is silence. The block is filled with a value no sample has, so samples it claims
// without writing them stand out.
std::vector<float> pull(long frames) {
    constexpr int kBlock = 1024;
    std::vector<float> out;
    std::vector<float> block(2 * kBlock);
    const MusicSource* source = fluidMidiSource();
    while (static_cast<long>(out.size()) < 2 * frames) {
        std::fill(block.begin(), block.end(), 9.0f);
        const int bytes = static_cast<int>(block.size() * sizeof(float));
        const int got =
            source->pull(source->context, reinterpret_cast<uint8_t*>(block.data()), bytes);
        EXPECT_TRUE(got >= 0 && got <= bytes && got % 8 == 0) << got << " bytes";
        const long n = std::clamp(got, 0, bytes) / 8;
        out.insert(out.end(), block.begin(), block.begin() + 2 * n);
        out.insert(out.end(), 2 * (kBlock - n), 0.0f);
        framesPulled += kBlock;
    }
    return out;
}

class FluidMidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont in /usr/share/sounds/sf2";
        notices.clear();
        framesPulled = 0;
        sdlMediaSetNotify([](uint32_t id) { notices.push_back(id); });
    }
    void TearDown() override {
        fluidMidiDriver.close();
        sdlMediaSetNotify(nullptr);
    }
};

double dbfs(double rms) {
    // The floor keeps the logarithm finite: digital silence gives -240 instead of minus infinity.
    // An RMS of 0.1 gives -20.
    return 20 * std::log10(rms > 0 ? rms : 1e-12);
}

std::string le32(uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
    return b;
}

std::string chunk(const std::string& id, const std::string& body) {
    return id + le32(static_cast<uint32_t>(body.size())) + body +
           (body.size() % 2 ? std::string(1, '\0') : std::string());
}

// A .rmi as the players of the day wrote it: the tune in "data" after a chunk of odd size.
std::string rmid(const std::string& tune) {
    const std::string inner =
        "RMID" + chunk("DISP", std::string("\1\0\0\0Tovrin", 10) + "!") + chunk("data", tune);
    return "RIFF" + le32(static_cast<uint32_t>(inner.size())) + inner;
}

TEST_F(FluidMidiTest, TheTuneIsHeardAndLoopsWithoutAGap) {
    ASSERT_EQ(openFile(kTune, 41), MCIERR_NONE);
    MciPlayParms from0{0, 0};
    ASSERT_EQ(fluidMidiDriver.command(MCI_PLAY, MCI_NOTIFY, nullptr), MCIERR_NONE);

    // Up to four minutes, in blocks, until the end notice.
    std::vector<float> first;
    while (notices.empty() && framesPulled < 4L * 60 * rate()) {
        std::vector<float> b = pull(rate());
        first.insert(first.end(), b.begin(), b.end());
    }
    ASSERT_EQ(notices, (std::vector<uint32_t>{41}));
    // The game answers the notice with a play from the start; it must not jump again.
    ASSERT_EQ(fluidMidiDriver.command(MCI_PLAY, MCI_NOTIFY | MCI_FROM, &from0), MCIERR_NONE);
    const std::vector<float> after = pull(3 * rate());

    double sum = 0;
    float peak = 0;
    for (float v : first) {
        sum += double{v} * v;
        peak = std::max(peak, std::fabs(v));
    }
    const double rms = std::sqrt(sum / static_cast<double>(first.size()));
    std::printf("tune: %.1f s, %.1f dBFS RMS, peak %.1f dBFS\n", first.size() / 2.0 / rate(),
                dbfs(rms), dbfs(peak));
    // About -16 dBFS, under the effects' -3 dBFS peaks, and never clipping.
    EXPECT_GT(dbfs(rms), -19.0);
    EXPECT_LT(dbfs(rms), -13.0);
    EXPECT_LT(peak, 1.0f);

    // The longest silence (below -60 dBFS) from half a second before the loop point to one after.
    std::vector<float> around(first.end() - rate(), first.end());
    around.insert(around.end(), after.begin(), after.begin() + 2 * rate());
    long longest = 0, run = 0;
    for (size_t i = 0; i < around.size(); i += 2) {
        run = std::fabs(around[i]) < 1e-3f && std::fabs(around[i + 1]) < 1e-3f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::printf("longest silence at the loop point: %.1f ms\n", 1000.0 * longest / rate());
    EXPECT_LT(longest, rate() / 50);  // 20 ms
    EXPECT_EQ(notices.size(), 1u);    // one notice for one end
}

TEST_F(FluidMidiTest, PauseFadesToSilenceAndContinuesWhereItStopped) {
    ASSERT_EQ(openFile(kTune, 42), MCIERR_NONE);
    ASSERT_EQ(fluidMidiDriver.command(MCI_PLAY, MCI_NOTIFY, nullptr), MCIERR_NONE);
    pull(2 * rate());
    ASSERT_EQ(fluidMidiDriver.command(MCI_PAUSE, 0, nullptr), MCIERR_NONE);
    const std::vector<float> fading = pull(rate() / 10);
    // Within a few milliseconds nothing more comes: no note hangs on.
    float late = 0;
    for (size_t i = 2 * (rate() / 100); i < fading.size(); ++i)
        late = std::max(late, std::fabs(fading[i]));
    EXPECT_EQ(late, 0.0f);
    const int32_t pausedAt = fluidMidiTick();
    ASSERT_GT(pausedAt, 0);
    ASSERT_EQ(fluidMidiDriver.command(MCI_PLAY, MCI_NOTIFY, nullptr), MCIERR_NONE);
    const std::vector<float> resumed = pull(rate() / 2);
    // Half a second on from where it stopped, not from the start of the tune.
    EXPECT_GT(fluidMidiTick(), pausedAt);
    double sum = 0;
    for (float v : resumed) sum += double{v} * v;
    EXPECT_GT(dbfs(std::sqrt(sum / static_cast<double>(resumed.size()))), -40.0);
    EXPECT_TRUE(notices.empty());
}

TEST_F(FluidMidiTest, ATuneInARiffWrapperIsHeard) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/midi-rmi";
    std::filesystem::create_directories(dir);
    writeText(dir + "/tune.rmi", rmid(readText(kTune)));
    ASSERT_EQ(openFile(dir + "/tune.rmi", 44), MCIERR_NONE);
    ASSERT_EQ(fluidMidiDriver.command(MCI_PLAY, MCI_NOTIFY, nullptr), MCIERR_NONE);
    const std::vector<float> heard = pull(3 * rate());
    double sum = 0;
    for (float v : heard) sum += double{v} * v;
    EXPECT_GT(dbfs(std::sqrt(sum / static_cast<double>(heard.size()))), -30.0);
}

TEST_F(FluidMidiTest, FilesItCannotPlayFailTheOpen) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/midi";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder.mid");
    const std::string tune = readText(kTune);
    writeText(dir + "/text.mid", "this is not a MIDI file\n");
    writeText(dir + "/half.mid", tune.substr(0, tune.size() / 2));
    writeText(dir + "/empty.mid", "");
    writeText(dir + "/tune.txt", tune);
    const std::string wrapped = rmid(tune);
    writeText(dir + "/cut.rmi", wrapped.substr(0, wrapped.size() - 10));
    writeText(dir + "/wave.rmi", "RIFF" + wrapped.substr(4, 4) + "WAVE" + wrapped.substr(12));
    ASSERT_EQ(mkfifo((dir + "/fifo.mid").c_str(), 0600), 0);
    for (const char* name : {"text.mid", "half.mid", "empty.mid", "tune.txt", "fifo.mid",
                             "folder.mid", "missing.mid", "cut.rmi", "wave.rmi"}) {
        EXPECT_NE(openFile(dir + "/" + name, 43), MCIERR_NONE) << name;
        EXPECT_EQ(fluidMidiSource(), nullptr) << name;
    }
}

TEST_F(FluidMidiTest, WithoutFluidSynthTheDeviceFailsToOpenWithOneLine) {
    // A library not there, and one that is but holds none of FluidSynth's functions.
    for (const char* library : {"/nonexistent/libfluidsynth.so.3", "libm.so.6"}) {
        fluidLibrarySetName(library);
        testing::internal::CaptureStderr();
        EXPECT_EQ(openFile(kTune, 45), MCIERR_FAILED) << library;
        EXPECT_EQ(fluidMidiSource(), nullptr) << library;
        EXPECT_EQ(openFile(kTune, 46), MCIERR_FAILED) << library;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("Tovrin: keine MIDI-Musik, FluidSynth fehlt (", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    fluidLibrarySetName("libfluidsynth.so.3");
    EXPECT_EQ(openFile(kTune, 47), MCIERR_NONE);
}

TEST_F(FluidMidiTest, TheTuneSoundsAsWithTheWholeSoundFont) {
    const char* font = "/usr/share/sounds/sf2/default-GM.sf2";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " missing";
    ASSERT_EQ(openFile(kTune, 48), MCIERR_NONE);
    ASSERT_EQ(fluidMidiDriver.command(MCI_PLAY, MCI_NOTIFY, nullptr), MCIERR_NONE);
    const long frames = 20L * rate();
    const std::vector<float> heard = pull(frames);

    // The same tune from FluidSynth alone, with the device's settings and the whole SoundFont.
    fluid_settings_t* settings = fluid.new_fluid_settings();
    fluid.fluid_settings_setnum(settings, "synth.sample-rate", rate());
    fluid.fluid_settings_setnum(settings, "synth.gain", 0.85);
    fluid.fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid.fluid_settings_setint(settings, "synth.polyphony", 128);
    fluid_synth_t* synth = fluid.new_fluid_synth(settings);
    ASSERT_NE(fluid.fluid_synth_sfload(synth, font, 1), FLUID_FAILED);
    fluid_player_t* player = fluid.new_fluid_player(synth);
    const std::string tune = readText(kTune);
    ASSERT_EQ(fluid.fluid_player_add_mem(player, tune.data(), tune.size()), FLUID_OK);
    fluid.fluid_player_play(player);
    std::vector<float> whole(2 * frames);
    fluid.fluid_synth_write_float(synth, static_cast<int>(frames), whole.data(), 0, 2, whole.data(),
                                  1, 2);
    fluid.fluid_player_stop(player);
    fluid.delete_fluid_player(player);
    fluid.delete_fluid_synth(synth);
    fluid.delete_fluid_settings(settings);

    // Level by level over seconds: the note-ons fall on the synthesizer's blocks, so two
    // synthesizers need not render the tune in the same phase, but a preset missing or another in
    // its place changes the level of every window it sounds in.
    const long window = rate();
    double worst = 0;
    int loudWindows = 0;
    for (long w = 1; w < frames / window; ++w) {
        double a = 0, b = 0;
        for (long i = 2 * w * window; i < 2 * (w + 1) * window; ++i) {
            a += double{heard[i]} * heard[i];
            b += double{whole[i]} * whole[i];
        }
        if (dbfs(std::sqrt(b / (2.0 * window))) < -40.0) continue;
        ++loudWindows;
        worst = std::max(worst, std::fabs(10 * std::log10((a + 1e-12) / (b + 1e-12))));
    }
    std::printf("%d windows, the largest difference in level %.2f dB\n", loudWindows, worst);
    EXPECT_GT(loudWindows, 10);
    EXPECT_LT(worst, 1.0);
}

TEST(MidiFileReader, FindsTheLastTickAndRefusesDamage) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t lastTick;
    };
    const std::string header("MThd\0\0\0\6\0\1\0\2\1\xE0", 14);
    // Note on, 480 ticks, note off, end; and a track that ends at 960.
    const std::string trackA("MTrk\0\0\0\x0D\x00\x90\x3C\x64\x83\x60\x80\x3C\x00\x00\xFF\x2F\x00",
                             21);
    const std::string trackB("MTrk\0\0\0\x09\x87\x40\x90\x3C\x00\x00\xFF\x2F\x00", 17);
    const std::string oneTrack = header.substr(0, 11) + "\1" + header.substr(12);
    // Program change, 480 ticks, channel pressure, 480 ticks, note on, end. Read with two data
    // bytes each, the deltas would come out of the data and the track would end at 192.
    const std::string oneByteMessages(
        "MTrk\0\0\0\x10\x00\xC0\x05\x83\x60\xD0\x40\x83\x60\x90\x3C\x64\x00\xFF\x2F\x00", 24);
    // Each of the two again under running status, 480 ticks apart.
    const std::string oneByteRunning(
        "MTrk\0\0\0\x11\x00\xC0\x05\x83\x60\x06\x83\x60\xD0\x40\x83\x60\x41\x00\xFF\x2F\x00", 25);
    const Case cases[] = {
        {"the later end of two tracks", header + trackA + trackB, 960},
        {"a stray byte between the tracks", header + trackA + std::string("\x00", 1) + trackB, -1},
        {"a track cut short", header + trackA + trackB.substr(0, 14), -1},
        {"one track missing", header + trackA, -1},
        {"running status without a status",
         header.substr(0, 11) + "\1" + header.substr(12) +
             std::string("MTrk\0\0\0\4\0\x3C\x64\0", 12),
         -1},
        {"not MThd", "RIFF" + header.substr(4) + trackA + trackB, -1},
        {"program change and channel pressure carry one data byte", oneTrack + oneByteMessages,
         960},
        {"and so they do under running status", oneTrack + oneByteRunning, 1440},
        {"a program change without its data byte", oneTrack + std::string("MTrk\0\0\0\2\0\xC0", 10),
         -1},
    };
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(midiFileLastTick(data, c.bytes.size()), c.lastTick) << c.what;
    }
    // The programs the tune selects, under running status too; channel pressure selects none.
    const std::string running = oneTrack + oneByteRunning;
    std::bitset<128> programs;
    EXPECT_EQ(midiFileLastTick(reinterpret_cast<const uint8_t*>(running.data()), running.size(),
                               &programs),
              1440);
    EXPECT_EQ(programs, std::bitset<128>().set(5).set(6));
}

TEST(MidiFileReader, FindsTheTuneInsideARiffWrapperAndRefusesDamage) {
    const std::string tune("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\4\0\xFF\x2F\0", 26);
    const std::string wrapped = rmid(tune);
    const size_t at = wrapped.size() - tune.size();
    struct Case {
        const char* what;
        std::string bytes;
        bool found;
        size_t offset, length;
    };
    const std::string afterSize = wrapped.substr(8);
    const Case cases[] = {
        {"a bare file is its own tune", tune, true, 0, tune.size()},
        {"the data chunk after an odd-sized one", wrapped, true, at, tune.size()},
        {"a junk chunk before the form", chunk("JUNK", "abc") + wrapped, true, at + 12,
         tune.size()},
        {"the data chunk cut short", wrapped.substr(0, wrapped.size() - 1), false, 0, 0},
        {"a form of another type", "RIFF" + wrapped.substr(4, 4) + "WAVE" + wrapped.substr(12),
         false, 0, 0},
        {"no data chunk", "RIFF" + le32(14) + "RMID" + chunk("DISP", "ab"), false, 0, 0},
        {"the data chunk outside the form",
         "RIFF" + le32(16) + "RMID" + chunk("DISP", "abcd") + chunk("data", tune), false, 0, 0},
        {"a chunk size past the end",
         "RIFF" + le32(0xFFFFFFF0u) + "RMID" + "data" + le32(0xFFFFFFF0u) + tune, false, 0, 0},
        {"the header alone", wrapped.substr(0, 12), false, 0, 0},
        {"nothing", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        size_t offset = 99, length = 99;
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        ASSERT_EQ(midiFileBody(data, c.bytes.size(), &offset, &length), c.found) << c.what;
        if (!c.found) continue;
        EXPECT_EQ(offset, c.offset) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
        EXPECT_EQ(midiFileLastTick(data + offset, length), 0) << c.what;
    }
}

}  // namespace
