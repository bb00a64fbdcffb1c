// The music's open, play, pause and loop sequences against a scripted media-control device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/music_player.h"
#include "config/settings.h"
#include "platform/media_host.h"

namespace {

// Records each command as a line of text, so a test can compare a whole sequence, order included.
// The switches make the open or the status query fail. Ids start at 7, hence the "close 7" in the
// expected logs.
struct FakeMedia {
    std::vector<std::string> log;
    uint32_t tracks = 12;
    bool openFails = false;
    bool statusFails = false;
    uint32_t nextId = 7;
};
FakeMedia media;

// The letters come out in a fixed order, N, F, T, whatever order the caller combined the flags in.
// Other bits are not shown.
std::string flagText(uint32_t flags) {
    std::string s;
    if (flags & MCI_NOTIFY) s += "N";
    if (flags & MCI_FROM) s += "F";
    if (flags & MCI_TO) s += "T";
    return s;
}

uint32_t fakeCommand(uint32_t id, uint32_t command, uint32_t flags, void* parms) {
    std::string e;
    switch (command) {
        case MCI_OPEN: {
            auto* p = static_cast<MciOpenParms*>(parms);
            // The flags are compared as a whole, not bit by bit, so an open with an additional
            // flag is logged as wrong and fails the comparison.
            e = flags == MCI_OPEN_ELEMENT ? std::string("open ") + p->elementName
                : flags == MCI_OPEN_TYPE  ? std::string("open type ") + p->deviceType
                                          : std::string("open with wrong flags");
            // Logged before the failure is decided, so an attempt that fails still shows. The id
            // is handed out only on success.
            media.log.push_back(e);
            if (media.openFails) return MCIERR_FAILED;
            p->deviceId = media.nextId++;
            return MCIERR_NONE;
        }
        case MCI_CLOSE:
            media.log.push_back("close " + std::to_string(id));
            return MCIERR_NONE;
        case MCI_SET:
            media.log.push_back(flags == MCI_SET_TIME_FORMAT &&
                                        static_cast<MciSetParms*>(parms)->timeFormat ==
                                            MCI_FORMAT_TMSF
                                    ? "set tmsf"
                                    : "set wrong");
            return MCIERR_NONE;
        case MCI_STATUS: {
            auto* p = static_cast<MciStatusParms*>(parms);
            media.log.push_back(flags == MCI_STATUS_ITEM && p->item == MCI_STATUS_NUMBER_OF_TRACKS
                                    ? "status tracks"
                                    : "status wrong");
            // On failure returnValue is left untouched, so the player has to go by the error code
            // and not by the count.
            if (media.statusFails) return MCIERR_FAILED;
            p->returnValue = media.tracks;
            return MCIERR_NONE;
        }
        case MCI_PLAY: {
            // The parameters are read only under their flags. A play with neither MCI_FROM nor
            // MCI_TO may therefore pass null.
            e = "play " + flagText(flags);
            if (flags & MCI_FROM)
                e += " from " + std::to_string(static_cast<MciPlayParms*>(parms)->from);
            if (flags & MCI_TO) e += " to " + std::to_string(static_cast<MciPlayParms*>(parms)->to);
            media.log.push_back(e);
            return MCIERR_NONE;
        }
        case MCI_PAUSE:
            media.log.push_back("pause" + std::string(flags ? " with flags" : ""));
            return MCIERR_NONE;
    }
    return MCIERR_FAILED;
}

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings, the player and the host are globals shared by the whole test program, so
        // each test starts from fresh ones.
        settings = Settings{};
        musicPlayer = MusicPlayer{};
        media = FakeMedia{};
        mediaHost.sendCommand = fakeCommand;
    }
    void TearDown() override { mediaHost = MediaHost{}; }
    // A new game, as the menu command starts it.
    void newGame() {
        // Set before the level is prepared, since preparing does not choose the first track
        // itself: a restart that skips this line stays on the track it had.
        musicPlayer.currentTrack = settings.startTrack;
        prepareForLevel();
        resumeMusic();
    }
    // A won level with a successor, in the order the level outcome calls them.
    void nextLevel() {
        // This call is what sets a won level apart from a restart, which closes, prepares and
        // resumes but keeps its track. The step to the next track depends on it.
        pauseMusicForNextLevel();
        prepareForLevel();
        resumeMusic();
    }
    // The track numbers of the plays logged.
    std::vector<std::string> plays() const {
        std::vector<std::string> out;
        // A match at position 0 means the entry starts with "play", so "pause" entries are left
        // out.
        for (const std::string& e : media.log)
            if (e.rfind("play", 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(MusicPlayerTest, CdTracksThreeToFiveOnATwelveTrackDiscCycle) {
    settings.music = 2;
    settings.startTrack = 3;
    settings.endTrack = 5;
    newGame();
    // The track count must be known before the first play. In TMSF a track number stands for the
    // start of that track, so "from 3 to 4" plays track 3 alone.
    EXPECT_EQ(media.log, (std::vector<std::string>{"open type cdaudio", "set tmsf", "status tracks",
                                                   "play NFT from 3 to 4"}));
    // Four wins after track 3 give 4, 5, 3, 4: after endTrack the cycle returns to startTrack, not
    // to track 1.
    for (int i = 0; i < 4; ++i) nextLevel();
    EXPECT_EQ(plays(), (std::vector<std::string>{"play NFT from 3 to 4", "play NFT from 4 to 5",
                                                 "play NFT from 5 to 6", "play NFT from 3 to 4",
                                                 "play NFT from 4 to 5"}));
    // A restart or a retry opens the level again on the same track.
    closeMusic();
    prepareForLevel();
    resumeMusic();
    EXPECT_EQ(plays().back(), "play NFT from 4 to 5");
}

TEST_F(MusicPlayerTest, ADiscShorterThanTheStartTrackPlaysItsLastTrackToTheEnd) {
    settings.music = 2;
    settings.startTrack = 3;
    // Start track 3 does not exist here, so track 2 is played. As no track 3 marks where it ends,
    // the play carries no MCI_TO and runs to the end of the disc.
    media.tracks = 2;
    newGame();
    nextLevel();
    EXPECT_EQ(plays(), (std::vector<std::string>{"play NF from 2", "play NF from 2"}));
    // Stands for the device's end notice, which must start the same track over with the same
    // flags.
    onPlayFinished();
    EXPECT_EQ(plays().back(), "play NF from 2");
}

TEST_F(MusicPlayerTest, PausedCdContinuesAndLoopsItsOwnTrack) {
    settings.music = 2;
    settings.startTrack = 4;
    newGame();
    pauseMusic();
    resumeMusic();
    onPlayFinished();
    pauseMusic();
    resumeMusic();
    // Continuing leaves out the start but repeats the end, without which the play would run on
    // into track 5. The loop names both again. The second pause shows that a looped track
    // continues just like a fresh one.
    EXPECT_EQ(media.log,
              (std::vector<std::string>{"open type cdaudio", "set tmsf", "status tracks",
                                        "play NFT from 4 to 5", "pause", "play NT to 5",
                                        "play NFT from 4 to 5", "pause", "play NT to 5"}));
}

TEST_F(MusicPlayerTest, MidiContinuesAfterAPauseAndLoopsFromItsStart) {
    settings.music = 1;
    std::snprintf(settings.midiFile, sizeof settings.midiFile, "/music/level.mid");
    newGame();
    pauseMusic();
    resumeMusic();
    onPlayFinished();
    closeMusic();
    // Continuing sends no position, while the loop must ask for 0 explicitly, because the device
    // then stands at the end of the tune.
    EXPECT_EQ(media.log, (std::vector<std::string>{"open /music/level.mid", "play N", "pause",
                                                   "play N", "play NF from 0", "close 7"}));
    EXPECT_FALSE(musicDeviceOpen());
}

TEST_F(MusicPlayerTest, OnlyMusicOneOrTwoOpensADevice) {
    // Values on either side of the two valid ones. A file name is set as well, so that a missing
    // name cannot be what keeps the device shut.
    for (int32_t music : {-1, 0, 3, 7}) {
        media.log.clear();
        settings.music = music;
        std::snprintf(settings.midiFile, sizeof settings.midiFile, "/music/level.mid");
        newGame();
        pauseMusic();
        onPlayFinished();
        EXPECT_TRUE(media.log.empty()) << music;
        EXPECT_FALSE(musicDeviceOpen()) << music;
    }
}

TEST_F(MusicPlayerTest, FailuresLeaveNoDeviceAndSilence) {
    settings.music = 2;
    media.statusFails = true;
    newGame();
    // The device was already open when the query failed, so it has to be closed again, and no play
    // may follow.
    EXPECT_EQ(media.log, (std::vector<std::string>{"open type cdaudio", "set tmsf", "status tracks",
                                                   "close 7"}));
    EXPECT_FALSE(musicDeviceOpen());

    // Clears the log and the earlier failure switch, so the second half tests the failed open
    // alone.
    media = FakeMedia{};
    media.openFails = true;
    settings.music = 1;
    newGame();
    pauseMusic();
    closeMusic();
    // After the failed open there is no device, so the play, pause and close that follow must send
    // nothing.
    EXPECT_EQ(media.log, (std::vector<std::string>{"open "}));
}

TEST_F(MusicPlayerTest, LevelStartClosesTheOldDeviceFirst) {
    settings.music = 1;
    prepareForLevel();
    settings.music = 2;
    prepareForLevel();
    // The close comes before the second open and carries the first device's id, though the kind of
    // music has changed in between.
    EXPECT_EQ(media.log, (std::vector<std::string>{"open ", "close 7", "open type cdaudio",
                                                   "set tmsf", "status tracks"}));
}

TEST_F(MusicPlayerTest, FirstRunProbesTheBundledTune) {
    struct Case {
        const char* what;
        int32_t music;
        const char* midiFile;
        bool openFails;
        const char* expectedFile;
        int32_t expectedMusic;
        size_t commands;
        std::string dataDirectory = "/data";
    };
    const Case cases[] = {
        {"first run, tune opens", -1, "", false, "/data/tovrin.mid", 0, 2},
        {"first run, no MIDI device", -1, "", true, "", 0, 1},
        {"music stored", 0, "", false, "", 0, 0},
        {"file stored", -1, "/mine.mid", false, "/mine.mid", -1, 0},
        // Its cut form would be another path: no tune is tried.
        {"a data folder too long for the setting", -1, "", false, "", 0, 0,
         "/" + std::string(1015, 'd')},
    };
    for (const Case& c : cases) {
        media = FakeMedia{};
        media.openFails = c.openFails;
        settings.music = c.music;
        std::snprintf(settings.midiFile, sizeof settings.midiFile, "%s", c.midiFile);
        probeDefaultMidi(c.dataDirectory.c_str());
        EXPECT_STREQ(settings.midiFile, c.expectedFile) << c.what;
        EXPECT_EQ(settings.music, c.expectedMusic) << c.what;
        EXPECT_EQ(media.log.size(), c.commands) << c.what;
        EXPECT_FALSE(musicDeviceOpen()) << c.what;
    }
}

}  // namespace
