// The CD device on libcdio, against a cue/bin image of three tones that the test writes: the
// track count, each track's own tone from the right place, the last track to the end of the
// disc, pause and continue, the image named by its data file or a table of contents, and
// sources it must refuse at once (a FIFO, a folder or junk as the sheet, its data file or a file
// it names).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/cdio/cdio_audio.h"
#include "platform/sdl/sdl_audio.h"

namespace {

constexpr int kCdRate = 44100;
constexpr int kSectorFrames = 588;  // 2352 bytes of stereo 16-bit
const int kTones[3] = {440, 660, 990};
std::string source;
std::vector<uint32_t> notices;

// Three tracks of one second (75 sectors) each, a sine of its own frequency on both channels.
std::string writeImage(const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::string bin;
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < 75 * kSectorFrames; ++i) {
            const auto v = static_cast<int16_t>(
                std::lround(8000 * std::sin(2 * M_PI * kTones[t] * i / kCdRate)));
            for (int c = 0; c < 2; ++c) {
                bin.push_back(static_cast<char>(v & 0xFF));
                bin.push_back(static_cast<char>((v >> 8) & 0xFF));
            }
        }
    }
    writeText(dir + "/disc.bin", bin);
    writeText(dir + "/disc.cue",
              "FILE \"disc.bin\" BINARY\n"
              "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
              "  TRACK 03 AUDIO\n    INDEX 01 00:02:00\n");
    return dir + "/disc.cue";
}

uint32_t openCd() {
    MciOpenParms open{0, "cdaudio", nullptr};
    if (!cdioAudioDriver.claims(MCI_OPEN_TYPE, open)) return MCIERR_FAILED;
    return cdioAudioDriver.open(9, open);
}

// Left-channel samples until the end notice (or `limit` frames, pulled after a pause).
std::vector<int16_t> pullUntilNotice(size_t limit = 10 * kCdRate) {
    std::vector<int16_t> left;
    std::vector<int16_t> block(2 * 1024);
    const MusicSource* s = cdioAudioSource();
    for (int idle = 0; notices.empty() && left.size() < limit && idle < 2000;) {
        const int got = s->pull(s->context, reinterpret_cast<uint8_t*>(block.data()),
                                static_cast<int>(block.size() * 2));
        if (got == 0) {
            ++idle;
            usleep(1000);  // the reader thread is ahead of us
            continue;
        }
        for (int i = 0; i < got / 4; ++i) left.push_back(block[2 * i]);
    }
    return left;
}

// Frequency from the count of upward zero crossings.
double frequency(const std::vector<int16_t>& x) {
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i) crossings += x[i - 1] < 0 && x[i] >= 0;
    return crossings * static_cast<double>(kCdRate) / static_cast<double>(x.size());
}

class CdioAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = writeImage(std::string(TOVRIN_TEST_TMP) + "/cd");
        cdioAudioSetDeviceName([] { return source.c_str(); });
        notices.clear();
        sdlMediaSetNotify([](uint32_t id) { notices.push_back(id); });
    }
    void TearDown() override {
        cdioAudioDriver.close();
        sdlMediaSetNotify(nullptr);
        cdioAudioSetDeviceName(nullptr);
    }
};

TEST_F(CdioAudioTest, PlaysEachTracksOwnToneAndTheLastOneToTheEnd) {
    ASSERT_EQ(openCd(), MCIERR_NONE);
    MciSetParms set{MCI_FORMAT_TMSF};
    EXPECT_EQ(cdioAudioDriver.command(MCI_SET, MCI_SET_TIME_FORMAT, &set), MCIERR_NONE);
    MciStatusParms status{MCI_STATUS_NUMBER_OF_TRACKS, 0};
    ASSERT_EQ(cdioAudioDriver.command(MCI_STATUS, MCI_STATUS_ITEM, &status), MCIERR_NONE);
    EXPECT_EQ(status.returnValue, 3u);

    for (uint32_t track = 1; track <= 3; ++track) {
        notices.clear();
        MciPlayParms play{track, track + 1};
        const uint32_t flags = MCI_NOTIFY | MCI_FROM | (track < 3 ? MCI_TO : 0);
        ASSERT_EQ(cdioAudioDriver.command(MCI_PLAY, flags, &play), MCIERR_NONE);
        const std::vector<int16_t> heard = pullUntilNotice();
        EXPECT_EQ(notices, (std::vector<uint32_t>{9})) << track;
        EXPECT_EQ(heard.size(), static_cast<size_t>(75 * kSectorFrames)) << track;
        EXPECT_NEAR(frequency(heard), kTones[track - 1], 5) << track;
    }
}

TEST_F(CdioAudioTest, PauseAndContinueHearsTheWholeTrackOnce) {
    ASSERT_EQ(openCd(), MCIERR_NONE);
    MciPlayParms play{2, 3};
    ASSERT_EQ(cdioAudioDriver.command(MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play),
              MCIERR_NONE);
    std::vector<int16_t> heard = pullUntilNotice(kCdRate / 3);
    ASSERT_EQ(cdioAudioDriver.command(MCI_PAUSE, 0, nullptr), MCIERR_NONE);
    // A pause fades out over 5 ms, then nothing more comes until the next play.
    const MusicSource* s = cdioAudioSource();
    int16_t block[2 * 1024];
    const int faded = s->pull(s->context, reinterpret_cast<uint8_t*>(block), sizeof block);
    EXPECT_LE(faded / 4, kCdRate / 200 + 1);
    EXPECT_GT(faded, 0);
    EXPECT_LE(std::abs(block[faded / 2 - 2]), 100);
    for (int i = 0; i < faded / 4; ++i) heard.push_back(block[2 * i]);
    EXPECT_EQ(s->pull(s->context, reinterpret_cast<uint8_t*>(block), sizeof block), 0);
    ASSERT_EQ(cdioAudioDriver.command(MCI_PLAY, MCI_NOTIFY | MCI_TO, &play), MCIERR_NONE);
    const std::vector<int16_t> rest = pullUntilNotice();
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(heard.size(), static_cast<size_t>(75 * kSectorFrames));
    EXPECT_NEAR(frequency(heard), kTones[1], 5);
    EXPECT_EQ(notices.size(), 1u);
}

// The open on its own thread: should it block on a FIFO, a writer opened on each FIFO lets it go
// on and the case fails instead of hanging the run.
uint32_t openCdWithoutHanging(const std::vector<std::string>& fifos) {
    auto result = std::async(std::launch::async, openCd);
    if (result.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return result.get();
    ADD_FAILURE() << "the open blocked on a FIFO";
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        for (const std::string& fifo : fifos) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
    return result.get();
}

TEST_F(CdioAudioTest, RefusesWhatIsNoDiscAndTracksItDoesNotHave) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/cd-bad";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder.cue");
    std::filesystem::create_directories(dir + "/folder.bin");
    const std::vector<std::string> fifos = {dir + "/fifo.cue", dir + "/fifo.bin",
                                            dir + "/stem-fifo.bin"};
    for (const std::string& fifo : fifos) ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string tracks = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    writeText(dir + "/junk.cue", "this is no cue sheet\n");
    writeText(dir + "/small.bin", std::string(2352 * 75, '\0'));
    writeText(dir + "/small.iso", std::string(2352 * 75, '\0'));
    // The data file beside the sheet, which libcdio reads, is a FIFO.
    writeText(dir + "/stem-fifo.cue", "FILE \"small.bin\" BINARY\n" + tracks);
    // Each names a FIFO or a folder in one of its FILE lines; a regular data file is beside it.
    for (const char* sheet : {"names-fifo", "names-folder", "second-names-fifo", "unquoted-fifo"})
        writeText(dir + "/" + sheet + ".bin", std::string(2352 * 75, '\0'));
    writeText(dir + "/names-fifo.cue", "FILE \"fifo.bin\" BINARY\n" + tracks);
    writeText(dir + "/names-folder.cue", "FILE \"folder.bin\" BINARY\n" + tracks);
    writeText(dir + "/second-names-fifo.cue", "FILE \"small.bin\" BINARY\n" + tracks + "FILE \"" +
                                                  dir + "/fifo.bin\" BINARY\n" + tracks);
    writeText(dir + "/unquoted-fifo.cue", "\xEF\xBB\xBF  file fifo.bin BINARY\r\n" + tracks);
    writeText(dir + "/fifo.toc", "CD_DA\nTRACK AUDIO\nAUDIOFILE \"" + dir + "/fifo.bin\" 0\n");
    writeText(dir + "/data-fifo.toc", "CD_DA\nTRACK AUDIO\n  DATAFILE \"fifo.bin\"\n");
    for (const char* name : {"fifo.cue", "folder.cue", "junk.cue", "missing.cue", "fifo.bin",
                             "folder.bin", "stem-fifo.cue", "names-fifo.cue", "names-fifo.bin",
                             "names-folder.cue", "second-names-fifo.cue", "unquoted-fifo.cue",
                             "fifo.toc", "data-fifo.toc", "small.bin", "small.iso", ""}) {
        source = dir + "/" + name;
        EXPECT_NE(openCdWithoutHanging(fifos), MCIERR_NONE) << name;
        EXPECT_EQ(cdioAudioSource(), nullptr) << name;
        cdioAudioDriver.close();
    }
    source = writeImage(std::string(TOVRIN_TEST_TMP) + "/cd");
    ASSERT_EQ(openCd(), MCIERR_NONE);
    MciPlayParms play{4, 5};
    EXPECT_NE(cdioAudioDriver.command(MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play),
              MCIERR_NONE);
}

// The image may be named by its data file or by a cdrdao table of contents as well.
TEST_F(CdioAudioTest, OpensTheImageByItsDataFileAndByATableOfContents) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/cd";
    std::string toc = "CD_DA\n";
    for (const char* at : {"0", "00:01:00", "00:02:00"})
        toc += std::string("TRACK AUDIO\nFILE \"") + dir + "/disc.bin\" " + at + " 00:01:00\n";
    writeText(dir + "/disc.toc", toc);
    for (const char* name : {"disc.bin", "disc.toc"}) {
        source = dir + "/" + name;
        ASSERT_EQ(openCd(), MCIERR_NONE) << name;
        MciStatusParms status{MCI_STATUS_NUMBER_OF_TRACKS, 0};
        ASSERT_EQ(cdioAudioDriver.command(MCI_STATUS, MCI_STATUS_ITEM, &status), MCIERR_NONE);
        EXPECT_EQ(status.returnValue, 3u) << name;
        cdioAudioDriver.close();
    }
}

}  // namespace
