// The effect table, its loading and the five overlap policies, against a scripted wave device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "config/settings.h"
#include "fixtures/text_file.h"
#include "fixtures/wave_file.h"

namespace {

namespace fs = std::filesystem;

// A device that plays nothing by itself: buffers finish when the test says so.
struct FakeDevice {
    // Headers in playing order, the front one sounding. They belong to soundBank's slots; the
    // device only points at them.
    std::vector<WaveHeader*> queue;
    // What the bank asked of the device, separated by spaces: "open", "w4" for slot 4 queued,
    // "!w4" for a refused write, "x" for a reset, "close".
    std::string log;
    bool openFails = false;
    bool open = false;

    // Recognises a header by its address inside soundBank, so it works only for headers that live
    // in the slots; others give -1.
    static int slotOf(const WaveHeader* h) {
        for (int i = 0; i < kEffectSlots; ++i)
            if (&soundBank.slots[i].header == h) return i;
        return -1;
    }
    void add(const std::string& entry) {
        if (!log.empty()) log.push_back(' ');
        log.append(entry);
    }
    // Ends the front buffer the way a wave device does: off the queue, in-queue flag cleared, done
    // flag set. With nothing queued it does nothing, so a script may say "f" at any time.
    void finishFront() {
        if (queue.empty()) return;
        WaveHeader* h = queue.front();
        queue.erase(queue.begin());
        h->flags = (h->flags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
};
FakeDevice device;

// Starts from an empty queue and log and points waveHost at the fake. The callbacks capture
// nothing and work on the global `device`.
void installFakeDevice() {
    device = FakeDevice{};
    waveHost.open = [](const uint8_t* format, uint32_t size) {
        // Logged before the checks, so that a refused attempt can be told from no attempt at all.
        device.add("open");
        if (device.openFails || format == nullptr || size < 16) return WAVERR_FAILED;
        device.open = true;
        return WAVERR_NONE;
    };
    waveHost.prepareHeader = [](WaveHeader* h) {
        // A slot without samples stays unprepared. That is how a missing file later shows up as
        // "!w" in the log.
        if (!device.open || h->data == nullptr) return WAVERR_FAILED;
        h->flags |= WHDR_PREPARED;
        return WAVERR_NONE;
    };
    waveHost.unprepareHeader = [](WaveHeader* h) {
        // A queued header may not be unprepared, as with the real wave functions; the bank has to
        // reset the device or wait for the buffer to end first.
        if (h->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        h->flags &= ~WHDR_PREPARED;
        return WAVERR_NONE;
    };
    waveHost.write = [](WaveHeader* h) {
        const int slot = FakeDevice::slotOf(h);
        // A write needs an open device and a prepared header that is not already queued. This is
        // why one slot cannot be queued behind itself and the frequent effects have a second copy.
        if (!device.open || !(h->flags & WHDR_PREPARED) || (h->flags & WHDR_INQUEUE)) {
            device.add(std::string("!w").append(std::to_string(slot)));
            return WAVERR_UNPREPARED;
        }
        h->flags = (h->flags & ~WHDR_DONE) | WHDR_INQUEUE;
        device.queue.push_back(h);
        device.add(std::string("w").append(std::to_string(slot)));
        return WAVERR_NONE;
    };
    waveHost.reset = [] {
        device.add("x");
        while (!device.queue.empty()) device.finishFront();
    };
    waveHost.close = [] {
        device.add("close");
        device.open = false;
    };
}

// The seven files in a fresh directory; `missing` lists file numbers (1..7) left out.
std::string writeEffectFiles(const std::string& name, std::vector<int> missing = {}) {
    std::string dir = std::string(TOVRIN_TEST_TMP) + "/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int n = 1; n <= 7; ++n) {
        if (std::find(missing.begin(), missing.end(), n) != missing.end()) continue;
        const auto bytes = simpleWave(std::vector<uint8_t>(static_cast<size_t>(40 * n), 1));
        writeText(dir + "/TVSnd" + std::to_string(n) + ".dat",
                  std::string(bytes.begin(), bytes.end()));
    }
    return dir;
}

class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = Settings{};
        resetSoundBank();
        installFakeDevice();
    }
    void TearDown() override {
        resetSoundBank();
        // Takes the fake callbacks out again, so that they do not reach into later tests.
        waveHost = WaveHost{};
    }
    // Plays a script: a digit asks for that effect, "f" lets the sounding buffer finish.
    void play(const std::string& script) {
        std::istringstream in(script);
        std::string word;
        while (in >> word) {
            if (word == "f")
                device.finishFront();
            else
                playEffect(std::stoi(word));
        }
    }
};

// Alternates come in pairs that point at each other, 0 with 7 and 5 with 8, and both slots of a
// pair name the same file. -1 means the effect has no second copy.
TEST_F(SoundBankTest, TableHasTheNamesImportanceAndAlternates) {
    const char* names[kEffectSlots] = {"TVSnd1.dat", "TVSnd2.dat", "TVSnd3.dat",
                                       "TVSnd4.dat", "TVSnd5.dat", "TVSnd6.dat",
                                       "TVSnd7.dat", "TVSnd1.dat", "TVSnd6.dat"};
    const int important[kEffectSlots] = {0, 1, 1, 1, 1, 0, 1, 0, 0};
    const int alternate[kEffectSlots] = {7, -1, -1, -1, -1, 8, -1, 0, 5};
    for (int i = 0; i < kEffectSlots; ++i) {
        EXPECT_STREQ(soundBank.slots[i].fileName, names[i]) << i;
        EXPECT_EQ(soundBank.slots[i].important, important[i]) << i;
        EXPECT_EQ(soundBank.slots[i].alternate, alternate[i]) << i;
    }
}

TEST_F(SoundBankTest, LoadsGoodFilesAndRetriesTheOthersAtTheNextLoad) {
    const std::string dir = writeEffectFiles("load", {2, 3, 4, 5});
    // Hostile entries where files should be: a FIFO must be refused without waiting for a writer.
    ASSERT_EQ(mkfifo((dir + "/TVSnd2.dat").c_str(), 0600), 0);
    fs::create_directory(dir + "/TVSnd3.dat");
    writeText(dir + "/TVSnd5.dat", std::string("RIFF\x04\0\0\0WAVE", 12));  // no chunks at all

    loadEffects(dir.c_str());
    const int loadedFirst[kEffectSlots] = {1, 0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < kEffectSlots; ++i)
        EXPECT_EQ(soundBank.slots[i].loaded, loadedFirst[i]) << i;
    EXPECT_EQ(soundBank.slots[SfxShipHit].format, nullptr);
    EXPECT_EQ(soundBank.slots[SfxShipHit].samples, nullptr);
    EXPECT_EQ(soundBank.slots[SfxShot].header.bufferLength, 40u);
    EXPECT_EQ(soundBank.slots[SfxShotCopy].header.bufferLength, 40u);
    EXPECT_NE(soundBank.slots[SfxShot].samples, soundBank.slots[SfxShotCopy].samples);
    EXPECT_EQ(soundBank.slots[SfxShipDestroyed].formatSize, 16u);

    const uint8_t* shotSamples = soundBank.slots[SfxShot].samples;
    fs::remove(dir + "/TVSnd2.dat");
    fs::remove(dir + "/TVSnd3.dat");
    writeEffectFiles("load-fixed");
    for (int n : {2, 3, 4, 5})
        fs::copy_file(dir + "-fixed/TVSnd" + std::to_string(n) + ".dat",
                      dir + "/TVSnd" + std::to_string(n) + ".dat",
                      fs::copy_options::overwrite_existing);
    loadEffects(dir.c_str());
    for (int i = 0; i < kEffectSlots; ++i) EXPECT_EQ(soundBank.slots[i].loaded, 1) << i;
    EXPECT_EQ(soundBank.slots[SfxShot].samples, shotSamples);  // loaded slots are left alone
    EXPECT_EQ(soundBank.slots[SfxLevelDone].header.bufferLength, 120u);
}

// A file far larger than any effect is refused by its size, before its chunks are read: a
// sparse gigabyte that claims to be one long sound costs neither the memory nor the time.
TEST_F(SoundBankTest, AnEffectFileOfAGigabyteIsRefusedWithoutReadingIt) {
    const std::string dir = writeEffectFiles("huge");
    const std::string path = dir + "/TVSnd1.dat";
    constexpr uint32_t kGiB = 1u << 30;
    RiffBuilder header;
    header.raw("RIFF").u32(kGiB - 8).raw("WAVE").chunk("fmt ", pcmFormat());
    header.raw("data").u32(kGiB - static_cast<uint32_t>(header.bytes.size()) - 4);
    writeText(path, std::string(header.bytes.begin(), header.bytes.end()));
    ASSERT_EQ(truncate(path.c_str(), kGiB), 0);

    const auto start = std::chrono::steady_clock::now();
    loadEffects(dir.c_str());
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("a sparse 1 GiB TVSnd1.dat refused in %.3f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
    const int loaded[kEffectSlots] = {0, 1, 1, 1, 1, 1, 1, 0, 1};
    for (int i = 0; i < kEffectSlots; ++i) EXPECT_EQ(soundBank.slots[i].loaded, loaded[i]) << i;
    EXPECT_EQ(soundBank.slots[SfxShot].samples, nullptr);
    fs::remove_all(dir);
}

struct PolicyCase {
    const char* what;
    int32_t policy;
    std::vector<int> missing;  // effect files left out
    const char* script;
    const char* expected;  // the device's log after open
};

// In a script "0 0 f 0" the first shot takes slot 0 and the second slot 7; "f" ends slot 0, which
// is then free for the third shot, giving "w0 w7 w0". With file 5 missing, effect 4 under policies
// 0 and 1 still logs "x" before its write fails, so the sounding shot is cut and nothing replaces
// it. Under policy 3 there is no "x" and the shot plays on.
const PolicyCase kPolicyCases[] = {
    {"nothing sounding: every policy plays", 4, {}, "0 f 5", "w0 w5"},
    {"default: a shot behind a shot takes the second copy", 1, {}, "0 0", "w0 w7"},
    {"default: a third shot while both copies queue is dropped", 1, {}, "0 0 0", "w0 w7"},
    {"default: after the first copy ends, the next shot queues slot 0",
     1,
     {},
     "0 0 f 0",
     "w0 w7 w0"},
    {"default: object hits use their copy too", 1, {}, "5 5", "w5 w8"},
    {"default: an unimportant effect without a copy waits", 1, {}, "1 f 0 5", "w1 w0 w5"},
    {"default: a power-up cuts a shot", 1, {}, "0 4", "w0 x w4"},
    {"default: an important effect cuts even itself", 1, {}, "1 1", "w1 x w1"},
    {"policy 2: a power-up cuts a shot", 2, {}, "0 4", "w0 x w4"},
    {"policy 2: an unimportant effect is dropped", 2, {}, "0 5", "w0"},
    {"policy 0: anything cuts", 0, {}, "4 5", "w4 x w5"},
    {"policy 0: a shot cuts a shot", 0, {}, "0 0", "w0 x w0"},
    {"policy 3: an important effect waits", 3, {}, "0 4", "w0 w4"},
    {"policy 3: with two queued an important one is dropped", 3, {}, "0 4 1", "w0 w4"},
    {"policy 3: an effect without a copy cannot queue behind itself", 3, {}, "1 1", "w1"},
    {"policy 4: nothing new while anything sounds", 4, {}, "0 4 0", "w0"},
    {"missing file under policy 0 still cuts", 0, {5}, "0 4", "w0 x !w4"},
    {"missing important file under policy 1 still cuts", 1, {5}, "0 4", "w0 x !w4"},
    {"missing file under policy 3 only fails to queue", 3, {5}, "0 4", "w0 !w4"},
    {"an unknown policy acts as the default", 9, {}, "0 0 4", "w0 w7 x w4"},
    {"numbers outside 0 to 6 are ignored", 0, {}, "-1 7 8 99", ""},
};

TEST_F(SoundBankTest, OverlapPolicies) {
    for (const PolicyCase& c : kPolicyCases) {
        // Each case needs an empty bank as well as a new device, since slots once loaded are not
        // read again and would hide a missing file.
        resetSoundBank();
        installFakeDevice();
        settings.soundEffWhen = c.policy;
        const std::string dir = writeEffectFiles("policy", c.missing);
        loadEffects(dir.c_str());
        openDevice();
        ASSERT_TRUE(soundBank.deviceOpen) << c.what;
        // Drops "open", so that the expected strings hold only what the script caused.
        device.log.clear();
        play(c.script);
        EXPECT_EQ(device.log, c.expected) << c.what;
        closeDevice();
    }
}

TEST_F(SoundBankTest, PauseCutsTheEffectAndResumeDoesNotReplayIt) {
    loadEffects(writeEffectFiles("pause").c_str());
    openDevice();
    play("0 0");
    closeDevice();
    // The reset comes before the close and empties the queue, which the headers need before they
    // can be unprepared.
    EXPECT_EQ(device.log, "open w0 w7 x close");
    EXPECT_TRUE(device.queue.empty());
    EXPECT_FALSE(soundBank.deviceOpen);
    playEffect(SfxShot);  // the device is closed: nothing
    device.log.clear();
    openDevice();
    play("4");  // nothing is counted as sounding after the reopen
    // An "x" in front of "w4" would mean that the shots from before the pause still counted as
    // sounding.
    EXPECT_EQ(device.log, "open w4");
}

TEST_F(SoundBankTest, DeviceStaysClosedWithoutEffectsOrWithoutTheFirstFile) {
    struct Case {
        const char* what;
        int32_t soundEffects;
        std::vector<int> missing;
        bool openFails;
        // The whole log, "open" included. An empty one shows that the device was not even asked,
        // and that playing and closing afterwards did not touch it.
        const char* log;
    };
    const Case cases[] = {
        {"effects off", 0, {}, false, ""},
        {"no TVSnd1.dat", 1, {1}, false, ""},
        {"the device refuses", 1, {}, true, "open"},
    };
    for (const Case& c : cases) {
        resetSoundBank();
        installFakeDevice();
        device.openFails = c.openFails;
        loadEffects(writeEffectFiles("closed", c.missing).c_str());
        // Set after loading, so that it is openDevice that meets the switch.
        settings.soundEffects = c.soundEffects;
        openDevice();
        playEffect(SfxPowerUpTaken);
        closeDevice();
        EXPECT_FALSE(soundBank.deviceOpen) << c.what;
        EXPECT_EQ(device.log, c.log) << c.what;
    }
}

}  // namespace
