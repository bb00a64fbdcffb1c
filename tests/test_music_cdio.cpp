// The CD device on libcdio, against a cue/bin image of three tones that the test writes: the
// track count, each track's own tone from the right place, the last track to the end of the
// disc, pause and continue, the image named by its data file or a table of contents, and
// sources it must refuse at once (a FIFO, a folder or junk as the sheet, its data file or a file
// it names). libcdio is loaded at the first open, and without it there is no CD.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/cdio/cd_image_check.h"
#include "platform/cdio/cdio_audio.h"
#include "platform/cdio/cdio_library.h"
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

bool openedBefore = false;  // in this process: libcdio may be loaded since

uint32_t openCd() {
    openedBefore = true;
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
        cdioSetLibraryName(nullptr);
    }
};

TEST_F(CdioAudioTest, LoadsTheLibraryOnlyAtTheFirstOpen) {
    if (openedBefore) GTEST_SKIP() << "an earlier case of this process opened a disc";
    EXPECT_EQ(dlopen(TOVRIN_CDIO_SONAME, RTLD_NOW | RTLD_NOLOAD), nullptr);
    ASSERT_EQ(openCd(), MCIERR_NONE);
    void* loaded = dlopen(TOVRIN_CDIO_SONAME, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    if (loaded) dlclose(loaded);
}

TEST_F(CdioAudioTest, WithoutTheLibraryThereIsNoCdAndSaysSoOnce) {
    cdioSetLibraryName("libtovrin-no-such-cdio.so.0");
    testing::internal::CaptureStderr();
    EXPECT_NE(openCd(), MCIERR_NONE);
    EXPECT_EQ(cdioAudioSource(), nullptr);
    MciPlayParms play{1, 2};
    EXPECT_NE(cdioAudioDriver.command(MCI_PLAY, MCI_FROM | MCI_TO, &play), MCIERR_NONE);
    EXPECT_NE(openCd(), MCIERR_NONE);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Tovrin: Ohne libtovrin-no-such-cdio.so.0 spielt keine CD-Musik"), 0u)
        << said;
    EXPECT_EQ(said.find("Tovrin:", 1), std::string::npos) << said;
    cdioAudioDriver.close();

    // The library the program was built with plays again.
    cdioSetLibraryName(nullptr);
    ASSERT_EQ(openCd(), MCIERR_NONE);
    ASSERT_EQ(cdioAudioDriver.command(MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play),
              MCIERR_NONE);
    EXPECT_NEAR(frequency(pullUntilNotice()), kTones[0], 5);
}

TEST_F(CdioAudioTest, ALibraryWithoutTheFunctionsIsNoCd) {
    // A real library, but not libcdio: none of its functions are there.
    cdioSetLibraryName("libz.so.1");
    testing::internal::CaptureStderr();
    EXPECT_NE(openCd(), MCIERR_NONE);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("libz.so.1"), std::string::npos) << said;
    EXPECT_EQ(cdioAudioSource(), nullptr);
}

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

// ---- damaged images: refused by our own pass before libcdio reads them

void put32be(std::string& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<char>(v >> (8 * i)));
}

void put64be(std::string& b, uint64_t v) {
    put32be(b, static_cast<uint32_t>(v >> 32));
    put32be(b, static_cast<uint32_t>(v));
}

std::string nrgChunk(const char* id, const std::string& body) {
    std::string b(id, 4);
    put32be(b, static_cast<uint32_t>(body.size()));
    return b + body;
}

// The chunk chain of a disc-at-once image of `tracks` tracks of one second each.
std::string nrgChain(int tracks) {
    std::string cue;
    const auto entry = [&cue](int track, int index, int32_t lsn) {
        cue += std::string{1, static_cast<char>(track), static_cast<char>(index), 0};
        put32be(cue, static_cast<uint32_t>(lsn));
    };
    entry(0, 0, -150);
    for (int t = 0; t < tracks; ++t) {
        entry(t + 1, 0, t == 0 ? -150 : 75 * t);
        entry(t + 1, 1, 75 * t);
    }
    entry(0xAA, 1, 75 * tracks);
    std::string dao(22, '\0');
    dao[20] = 1;
    dao[21] = static_cast<char>(tracks);
    for (int t = 0; t < tracks; ++t) {
        dao += std::string(10, '\0');
        put32be(dao, 2352);
        dao += std::string(4, '\0');
        for (int64_t at : {t, t, t + 1}) put64be(dao, static_cast<uint64_t>(at * 75 * 2352));
    }
    return nrgChunk("CUEX", cue) + nrgChunk("DAOX", dao) + nrgChunk("SINF", std::string(4, '\1')) +
           nrgChunk("END!", "");
}

// Track-at-once entries for `count` tracks of one second from sector `first`, of one mode.
std::string trackAtOnce(int first, int count, uint32_t mode) {
    std::string b;
    for (int t = first; t < first + count; ++t) {
        put32be(b, static_cast<uint32_t>(t * 75 * 2352));
        put32be(b, 75 * 2352);
        put32be(b, mode);
        put32be(b, static_cast<uint32_t>(t * 75));
        put32be(b, 0);
    }
    return b;
}

// Data, then the chain, then the NER5 footer that points at it.
std::string nrgImage(int tracks, const std::string& chain) {
    std::string b(static_cast<size_t>(tracks) * 75 * 2352, '\0');
    const uint64_t at = b.size();
    b += chain + "NER5";
    put64be(b, at);
    return b;
}

// The three tones again, as a Nero image written track at once: each track starts with its own
// tone. (libcdio puts two seconds of gap of its own making between the tracks of such an image.)
TEST_F(CdioAudioTest, PlaysEachTrackOfANeroImage) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/cd";
    std::string image = readText(dir + "/disc.bin");
    const uint64_t chain = image.size();
    image += nrgChunk("ETNF", trackAtOnce(0, 3, 7)) + nrgChunk("END!", "") + "NER5";
    put64be(image, chain);
    writeText(dir + "/disc.nrg", image);
    source = dir + "/disc.nrg";
    ASSERT_EQ(openCd(), MCIERR_NONE);
    for (uint32_t track = 1; track <= 3; ++track) {
        notices.clear();
        MciPlayParms play{track, track + 1};
        const uint32_t flags = MCI_NOTIFY | MCI_FROM | (track < 3 ? MCI_TO : 0);
        ASSERT_EQ(cdioAudioDriver.command(MCI_PLAY, flags, &play), MCIERR_NONE);
        const std::vector<int16_t> heard = pullUntilNotice(kCdRate / 2);
        EXPECT_NEAR(frequency(heard), kTones[track - 1], 5) << track;
    }
}

TEST_F(CdioAudioTest, DamagedImagesAreNoDiscAndNeverReachLibcdio) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/cd-damaged";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    writeText(dir + "/good.nrg", nrgImage(3, nrgChain(3)));
    // Each of these crashed libcdio 2.1 or sent it into an endless loop.
    writeText(dir + "/lone-89.cue",
              "FILE \"lone-89.bin\" BINARY\n  TRACK 89 AUDIO\n"
              "    INDEX 01 00:00:00\n");
    writeText(dir + "/lone-89.bin", std::string(2352 * 75, '\0'));
    std::string wild = nrgChunk("CUEX", std::string(16, '\0'));
    wild.replace(4, 4, std::string("\x7F\xFF\xFF\xF8", 4));
    writeText(dir + "/wild-cue.nrg", nrgImage(1, wild));
    std::string endless = nrgChunk("SINF", std::string(4, '\0'));
    endless.replace(4, 4, std::string("\xFF\xFF\xFF\xF0", 4));
    writeText(dir + "/endless.nrg", nrgImage(1, endless));
    for (const char* name : {"lone-89.cue", "wild-cue.nrg", "endless.nrg"}) {
        source = dir + "/" + name;
        EXPECT_NE(openCdWithoutHanging({}), MCIERR_NONE) << name;
        cdioAudioDriver.close();
    }
    source = dir + "/good.nrg";
    ASSERT_EQ(openCd(), MCIERR_NONE);
    MciStatusParms status{MCI_STATUS_NUMBER_OF_TRACKS, 0};
    ASSERT_EQ(cdioAudioDriver.command(MCI_STATUS, MCI_STATUS_ITEM, &status), MCIERR_NONE);
    EXPECT_EQ(status.returnValue, 3u);
}

const int64_t kDiscBytes = 3 * 75 * 2352;

int64_t discBinOnly(const std::string& name) {
    return name == "disc.bin" ? kDiscBytes : -1;
}

TEST(CdImageCheck, CueSheetsInOrderWithTimesInsideTheDataPass) {
    const std::string file = "FILE \"disc.bin\" BINARY\n";
    const std::string one = "TRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    struct Case {
        const char* what;
        std::string sheet;
        bool sound;
    };
    const Case cases[] = {
        {"three tracks",
         file + one + "TRACK 02 AUDIO\nINDEX 00 00:00:70\nINDEX 01 00:01:00\n" +
             "TRACK 03 AUDIO\nINDEX 01 00:02:00\n",
         true},
        {"with the statements around them",
         "\xEF\xBB\xBFREM made by hand\r\nCATALOG 0000000000000\r\nPERFORMER \"Wir\"\r\n" + file +
             "  TRACK 01 AUDIO\r\n    TITLE \"Eins\"\r\n    FLAGS DCP PRE\r\n    PREGAP "
             "00:02:00\r\n    INDEX 01 00:00:00\r\n    POSTGAP 00:00:10\r\n",
         true},
        {"a lone track 89", file + "TRACK 89 AUDIO\nINDEX 01 00:00:00\n", false},
        {"track 2 first", file + "TRACK 02 AUDIO\nINDEX 01 00:00:00\n", false},
        {"a track number skipped", file + one + "TRACK 03 AUDIO\nINDEX 01 00:01:00\n", false},
        {"a track number repeated", file + one + one, false},
        {"a track before the file", one + file, false},
        {"an index before the track", file + "INDEX 01 00:00:00\n" + one, false},
        {"a track without index 01", file + "TRACK 01 AUDIO\nINDEX 00 00:00:00\n", false},
        {"index 02 before 01", file + "TRACK 01 AUDIO\nINDEX 02 00:00:00\n", false},
        {"times going back",
         file + one + "TRACK 02 AUDIO\nINDEX 01 00:01:00\n" + "TRACK 03 AUDIO\nINDEX 01 00:00:50\n",
         false},
        {"a time past the data", file + "TRACK 01 AUDIO\nINDEX 01 00:03:00\n", false},
        {"seconds of 60", file + "TRACK 01 AUDIO\nINDEX 01 00:60:00\n", false},
        {"frame 75", file + "TRACK 01 AUDIO\nINDEX 01 00:00:75\n", false},
        {"a time that is no time", file + "TRACK 01 AUDIO\nINDEX 01 0:0\n", false},
        {"an unknown mode", file + "TRACK 01 VINYL\nINDEX 01 00:00:00\n", false},
        {"a missing data file", "FILE \"other.bin\" BINARY\n" + one, false},
        {"an unknown statement", file + one + "SHUFFLE ON\n", false},
        {"a quote left open", "FILE \"disc.bin BINARY\n" + one, false},
        {"no tracks", file, false},
        {"a line of a kilobyte", file + one + "REM " + std::string(1024, 'x') + "\n", false},
        {"a zero byte", file + one + std::string(1, '\0'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(cueSheetSound(c.sheet, discBinOnly), c.sound) << c.what;
    std::string hundred = file;
    for (int t = 1; t <= 100; ++t)
        hundred += "TRACK " + std::to_string(t) + " AUDIO\nINDEX 01 00:00:00\n";
    EXPECT_FALSE(cueSheetSound(hundred, discBinOnly)) << "a hundred tracks";
}

TEST(CdImageCheck, TablesOfContentsWithTheirDataInsideTheFilesPass) {
    const std::string track = "TRACK AUDIO\nFILE \"disc.bin\" ";
    struct Case {
        const char* what;
        std::string toc;
        bool sound;
    };
    const Case cases[] = {
        {"three tracks",
         "CD_DA\n" + track + "0 00:01:00\n" + track + "00:01:00 00:01:00\n" + track + "00:02:00\n",
         true},
        {"with flags, text and comments",
         "// ours\nCD_DA\nCD_TEXT { LANGUAGE_MAP { 0 : EN } LANGUAGE 0 { TITLE \"}\" } }\n"
         "TRACK AUDIO\nNO COPY\nPRE_EMPHASIS\nISRC \"DEXXX0000001\"\nSILENCE 00:00:10\n"
         "AUDIOFILE \"disc.bin\" 0 00:01:00 // first\nSTART 00:00:10\nINDEX 00:00:50\n",
         true},
        {"no disc type", track + "0\n", false},
        {"no track", "CD_DA\n", false},
        {"a track without data", "CD_DA\nTRACK AUDIO\n" + track + "0\n", false},
        {"past the end of its file", "CD_DA\n" + track + "00:02:00 00:01:01\n", false},
        {"starting past the end", "CD_DA\n" + track + "00:03:00\n", false},
        {"a sample count past the end", "CD_DA\n" + track + "132301\n", false},
        {"a missing file", "CD_DA\nTRACK AUDIO\nFILE \"gone.bin\" 0\n", false},
        {"standard input", "CD_DA\nTRACK AUDIO\nFILE \"-\" 0\n", false},
        {"an unknown mode", "CD_DA\nTRACK VINYL\nFILE \"disc.bin\" 0\n", false},
        {"an unknown statement", "CD_DA\n" + track + "0\nSHUFFLE\n", false},
        {"a text block left open", "CD_DA\nCD_TEXT {\n" + track + "0\n", false},
        {"a string left open", "CD_DA\n" + track.substr(0, track.size() - 2) + " 0\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(tocSheetSound(c.toc, discBinOnly), c.sound) << c.what;
    std::string hundred = "CD_DA\n";
    for (int t = 1; t <= 100; ++t) hundred += track + "0 1\n";
    EXPECT_FALSE(tocSheetSound(hundred, discBinOnly)) << "a hundred tracks";
}

TEST(CdImageCheck, NeroChunkChainsInsideTheFilePass) {
    const auto sound = [](const std::string& image) {
        return nrgImageSound(image.size(), [&image](uint64_t at, void* dst, size_t n) {
            if (at > image.size() || image.size() - at < n) return false;
            std::memcpy(dst, image.data() + at, n);
            return true;
        });
    };
    const std::string chain = nrgChain(2);
    const size_t dao = chain.find("DAOX");
    const std::string etnf = trackAtOnce(0, 1, 7);
    struct Case {
        const char* what;
        std::string image;
        bool sound;
    };
    std::string oldFooter(2 * 75 * 2352, '\0');
    oldFooter += chain + "NERO";
    put32be(oldFooter, 2 * 75 * 2352);
    const auto edited = [&](size_t at, const std::string& bytes) {
        std::string c = chain;
        c.replace(at, bytes.size(), bytes);
        return nrgImage(2, c);
    };
    const Case cases[] = {
        {"disc at once", nrgImage(2, chain), true},
        {"the old footer", oldFooter, true},
        {"track at once", nrgImage(2, nrgChunk("ETNF", etnf) + nrgChunk("END!", "")), true},
        {"a track of an unknown mode",
         nrgImage(2, nrgChunk("ETNF", trackAtOnce(0, 1, 5)) + nrgChunk("END!", "")), false},
        {"a track apart from its first sector",
         nrgImage(2, nrgChunk("ETNF", trackAtOnce(1, 1, 7).replace(0, 4, std::string(4, '\0'))) +
                         nrgChunk("END!", "")),
         false},
        {"a track of part sectors",
         nrgImage(2, nrgChunk("ETNF", trackAtOnce(0, 1, 0)) + nrgChunk("END!", "")), false},
        {"no footer", nrgImage(2, chain).substr(0, 2 * 75 * 2352 + chain.size()), false},
        {"a footer pointing past itself",
         nrgImage(2, chain).substr(0, 100) + "NER5" + std::string(7, '\0') + "\x70", false},
        {"no END!", nrgImage(2, chain.substr(0, chain.size() - 8)), false},
        {"a chunk past the footer", edited(dao + 4, std::string("\0\0\x10\0", 4)), false},
        {"an unknown chunk", nrgImage(2, nrgChunk("JUNK", "") + chain), false},
        {"a cue chunk of no whole entries", edited(4, std::string("\0\0\0\x29", 4)), false},
        {"a track's data past the image's", edited(dao + 8 + 22 + 34, std::string(8, '\x7F')),
         false},
        {"an odd sector size", edited(dao + 8 + 22 + 10, std::string("\0\0\x09\x31", 4)), false},
        {"tracks from 0", edited(dao + 8 + 20, std::string(1, '\0')), false},
        {"more tracks than entries", edited(dao + 8 + 21, std::string(1, '\3')), false},
        {"two chains of one kind", nrgImage(2, nrgChunk("SINF", "abcd") + chain), false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sound(c.image), c.sound) << c.what;
}

}  // namespace
