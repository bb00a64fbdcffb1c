// The "SOUND" and "MUSIK" dialogs against the headless host, and the menu commands around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/menu_commands.h"
#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "config/settings.h"
#include "dialogs/audio_dialogs.h"
#include "fixtures/text_file.h"
#include "fixtures/wave_file.h"
#include "game/play_state.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_file_dialog.h"
#include "platform/headless/headless_help.h"
#include "platform/headless/headless_window.h"
#include "platform/help_host.h"
#include "platform/media_host.h"
#include "platform/mixer_gains.h"
#include "platform/window_host.h"
#include "res/dialog_ids.h"
#include "res/menu_table.h"

namespace {

// Runs the two audio dialogs and their menu commands with scripted input and checks what they
// leave behind. A test queues its script first, then opens the dialog, which plays the script
// through windowHost.runDialog; afterwards the recorded dialog, the settings and the help calls
// show the outcome. Commands to the media device end up in mediaLog by way of a replaced
// mediaHost. Hosts, settings and logs are globals, so SetUp puts them into a known state and
// TearDown detaches the hosts again.
std::vector<std::string> mediaLog;

class AudioDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        settings = Settings{};
        musicPlayer = MusicPlayer{};
        gameRunning = 0;
        useHeadlessWindow();  // a window whose dialogs answer from the script
        resetHeadlessDialogs();
        useHeadlessHelp();
        useHeadlessFileDialog();
        mediaLog.clear();
        mediaHost.sendCommand = [](uint32_t id, uint32_t command, uint32_t, void* parms) {
            if (command == MCI_OPEN) {
                auto* open = static_cast<MciOpenParms*>(parms);
                mediaLog.push_back(std::string("open ") +
                                   (open->elementName ? open->elementName : open->deviceType));
                open->deviceId = 8;
                return MCIERR_FAILED;  // nothing to play in these tests
            }
            mediaLog.push_back(std::to_string(command) + " " + std::to_string(id));
            return MCIERR_NONE;
        };
    }
    void TearDown() override {
        std::string all;
        for (const std::string& f : headlessDialogs.failures) all += f + "\n";
        EXPECT_TRUE(headlessDialogs.failures.empty()) << all;
        EXPECT_TRUE(headlessDialogs.script.empty()) << "dialogs expected but not shown";
        windowHost = WindowHost{};
        mediaHost = MediaHost{};
        fileDialogHost = FileDialogHost{};
        helpHost = HelpHost{};
        gameRunning = 0;
        resetSoundBank();
    }
    static const HeadlessDialogRecord& last() { return headlessDialogs.shown.back(); }
};

// --- SOUND -----------------------------------------------------------------------------------

TEST_F(AudioDialogs, SoundOpensWithTheSettingsAndGreysThePoliciesWhenOff) {
    using namespace sound_dialog;
    struct Case {
        int32_t soundEffects, soundEffWhen;
        int32_t marked;  // 0 for none
    };
    // Policy 1 marks the cut-or-queue button and 3 the queue button, the latter even with effects
    // off, where the button is greyed but stays checked. 9 matches no policy, so no button may be
    // marked.
    for (Case c : {Case{1, 1, kCutIfImportantElseQueue}, Case{0, 3, kQueue}, Case{1, 9, 0}}) {
        SCOPED_TRACE(c.soundEffWhen);
        settings.soundEffects = c.soundEffects;
        settings.soundEffWhen = c.soundEffWhen;
        queueHeadlessDialog(kTemplate, {pressEscape()});
        EXPECT_EQ(showSoundDialog(), 0);
        const HeadlessDialogRecord& r = last();
        EXPECT_EQ(r.openedItem(kEffectsBox)->checked, c.soundEffects != 0);
        // Relies on consecutive control ids from kPolicyText to kDrop. The check mark is tested
        // only from kCutRunning on, where the buttons begin.
        for (int32_t id = kPolicyText; id <= kDrop; ++id) {
            EXPECT_EQ(r.openedItem(id)->enabled, c.soundEffects != 0) << id;
            if (id >= kCutRunning) {
                EXPECT_EQ(r.openedItem(id)->checked, id == c.marked) << id;
            }
        }
    }
}

TEST_F(AudioDialogs, SoundChangesOnlyItsCopiesUntilOk) {
    using namespace sound_dialog;
    for (bool ok : {false, true}) {
        settings.soundEffects = 1;
        settings.soundEffWhen = 1;
        // kDrop is clicked before the box, because switching effects off greys the policies.
        // observe runs while the dialog is still open and shows that the settings are untouched at
        // that point.
        queueHeadlessDialog(kTemplate, {clickItem(kDrop), clickItem(kEffectsBox), observe([] {
                                            EXPECT_EQ(settings.soundEffects, 1);  // not yet
                                            EXPECT_EQ(settings.soundEffWhen, 1);
                                        }),
                                        clickItem(kIdHelp), clickItem(ok ? kIdOk : kIdCancel)});
        EXPECT_EQ(showSoundDialog(), ok ? 1 : 0);
        EXPECT_FALSE(last().item(kDrop)->enabled);
        EXPECT_FALSE(last().item(kPolicyText)->enabled);
        EXPECT_EQ(settings.soundEffects, ok ? 0 : 1);
        // kDrop is stored as policy 4. After Cancel both settings keep their old 1.
        EXPECT_EQ(settings.soundEffWhen, ok ? 4 : 1);
    }
    // One entry for each of the two runs: the help log is not cleared between them.
    EXPECT_EQ(headlessHelp.calls,
              (std::vector<std::string>{"keyword:Soundeffekte", "keyword:Soundeffekte"}));
}

TEST_F(AudioDialogs, SoundCommandLoadsEffectsSwitchedOnWhateverTheAnswer) {
    using namespace sound_dialog;
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/dialog-effects";
    std::filesystem::create_directories(dir);
    for (int n = 1; n <= 7; ++n) {
        // Four samples are enough, as only the loaded flags are tested and nothing is played.
        const auto bytes = simpleWave({1, 2, 3, 4});
        writeText(dir + "/TVSnd" + std::to_string(n) + ".dat",
                  std::string(bytes.begin(), bytes.end()));
    }
    setDataDirectory(dir.c_str());
    struct Case {
        int32_t before;
        std::vector<HeadlessDialogAction> actions;
        int32_t loaded;
    };
    std::vector<Case> cases;
    // What counts is the setting after the dialog closes. On and escaped still loads; switched off
    // with OK does not; switched on loads with OK but not with Cancel.
    cases.push_back({1, {pressEscape()}, 1});
    cases.push_back({1, {clickItem(kEffectsBox), clickItem(kIdOk)}, 0});
    cases.push_back({0, {clickItem(kEffectsBox), clickItem(kIdOk)}, 1});
    cases.push_back({0, {clickItem(kEffectsBox), clickItem(kIdCancel)}, 0});
    for (Case& c : cases) {
        // Empties the bank so that the loaded flags can only come from this case's command.
        resetSoundBank();
        settings.soundEffects = c.before;
        queueHeadlessDialog(kTemplate, c.actions);
        onCommand(kCmdSoundEffects);
        EXPECT_EQ(soundBank.slots[SfxShot].loaded, c.loaded) << c.before;
        EXPECT_EQ(soundBank.slots[SfxObjectHitCopy].loaded, c.loaded) << c.before;
    }
}

// --- MUSIK -----------------------------------------------------------------------------------

TEST_F(AudioDialogs, MusicOpensWithItsGroupEnabledByTheChoice) {
    using namespace music_dialog;
    // -1 is no valid choice: no button is checked and both groups stay disabled.
    for (int32_t music : {0, 1, 2, -1}) {
        SCOPED_TRACE(music);
        settings.music = music;
        std::snprintf(settings.midiFile, sizeof settings.midiFile, "/musik/stück.mid");
        settings.startTrack = 3;
        settings.endTrack = 5;
        queueHeadlessDialog(kTemplate, {pressEscape()});
        EXPECT_EQ(showMusicDialog(), 0);
        const HeadlessDialogRecord& r = last();
        for (int32_t id = kNone; id <= kCd; ++id)
            EXPECT_EQ(r.openedItem(id)->checked, id - kNone == music) << id;
        for (int32_t id = kMidiGroup; id <= kBrowse; ++id)
            EXPECT_EQ(r.openedItem(id)->enabled, music == 1) << id;
        for (int32_t id = kCdGroup; id <= kToUpDown; ++id)
            EXPECT_EQ(r.openedItem(id)->enabled, music == 2) << id;
        EXPECT_EQ(r.openedItem(kNameEdit)->text, "/musik/stück.mid");
        EXPECT_EQ(r.openedItem(kFromEdit)->text, "3");
        EXPECT_EQ(r.openedItem(kToEdit)->text, "5");
        for (int32_t id : {kFromUpDown, kToUpDown}) {
            EXPECT_EQ(r.openedItem(id)->lo, 1);
            EXPECT_EQ(r.openedItem(id)->hi, 50);
        }
    }
}

TEST_F(AudioDialogs, MusicOkClampsTheTracksAndStartsAtTheFirst) {
    using namespace music_dialog;
    struct Case {
        const char* from;
        const char* to;
        int32_t start, end;
    };
    const Case cases[] = {
        {"0", "75", 1, 50}, {"75", "3", 50, 50},    {"", "", 1, 1},
        {"7", "3", 7, 7},   {"12345", "9", 50, 50}, {"4", "12", 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // No case starts at track 9, so a player that OK left alone would be noticed.
        musicPlayer.currentTrack = 9;
        queueHeadlessDialog(
            kTemplate, {clickItem(kCd), observe([] { EXPECT_EQ(settings.music, 2); }),
                        enterText(kFromEdit, c.from), enterText(kToEdit, c.to), clickItem(kIdOk)});
        EXPECT_EQ(showMusicDialog(), 1);
        EXPECT_EQ(settings.music, 2);
        EXPECT_EQ(settings.startTrack, c.start);
        EXPECT_EQ(settings.endTrack, c.end);
        EXPECT_EQ(musicPlayer.currentTrack, c.start);
        EXPECT_TRUE(last().item(kFromEdit)->enabled);
        EXPECT_FALSE(last().item(kBrowse)->enabled);
    }
}

TEST_F(AudioDialogs, MusicBrowseThenCancelPutsEverythingBack) {
    using namespace music_dialog;
    settings.music = 0;
    std::snprintf(settings.midiFile, sizeof settings.midiFile, "/alt.mid");
    // The answers are used in the order queued: the first click on Browse gets the new file, the
    // second is cancelled.
    queueFileChoice("/musik/neu.mid");
    queueFileCancel();
    queueHeadlessDialog(kTemplate, {clickItem(kMidi), clickItem(kBrowse), observe([] {
                                        EXPECT_STREQ(settings.midiFile, "/musik/neu.mid");
                                    }),
                                    clickItem(kBrowse), clickItem(kIdHelp), clickItem(kIdCancel)});
    EXPECT_EQ(showMusicDialog(), 0);
    EXPECT_EQ(last().item(kNameEdit)->text, "/musik/neu.mid");  // a cancelled choice left it
    EXPECT_EQ(settings.music, 0);
    // The chosen file was already in the settings while the dialog was open, so Cancel has to
    // bring the old name back, not merely skip storing the new one.
    EXPECT_STREQ(settings.midiFile, "/alt.mid");
    ASSERT_EQ(headlessFileDialogs.shown.size(), 2u);
    const HeadlessFileRequest& q = headlessFileDialogs.shown[0];
    EXPECT_EQ(q.title, "Durchsuchen");
    EXPECT_EQ(q.filter, "MIDI-Dateien (*.mid *.rmi)");
    EXPECT_EQ(q.defaultExt, "mid");
    EXPECT_EQ(q.initialPath, "/alt.mid");
    EXPECT_FALSE(q.save);
    // The second request starts from the file chosen in the first.
    EXPECT_EQ(headlessFileDialogs.shown[1].initialPath, "/musik/neu.mid");
    EXPECT_EQ(headlessHelp.calls, (std::vector<std::string>{"keyword:Musik"}));
}

TEST_F(AudioDialogs, MusicOkTakesTheTypedNameCutToTheBuffer) {
    using namespace music_dialog;
    const std::string longName = "/" + std::string(1100, 'a') + ".mid";
    for (const std::string& typed : {std::string("/eigene/lied.mid"), longName}) {
        queueHeadlessDialog(
            kTemplate, {clickItem(kMidi), enterText(kNameEdit, typed.c_str()), clickItem(kIdOk)});
        EXPECT_EQ(showMusicDialog(), 1);
        // The last byte of the buffer is kept for the terminator. substr stops at the end of a
        // shorter name, so the same check serves both names.
        EXPECT_EQ(std::string(settings.midiFile), typed.substr(0, kMidiFileSize - 1));
    }
}

// A path in another encoding cannot be shown as it is; OK with the name untouched keeps the
// setting's bytes, so the music still plays at the next start.
TEST_F(AudioDialogs, MusicOkKeepsAnUntouchedNameByteForByte) {
    using namespace music_dialog;
    const std::string latin1 =
        "/musik/st\xFC"
        "ck-\xE4\xF6.mid";
    const std::string truncatedUtf8 = "/musik/lied\xC3";
    for (const std::string& stored : {latin1, truncatedUtf8}) {
        SCOPED_TRACE(stored);
        std::snprintf(settings.midiFile, sizeof settings.midiFile, "%s", stored.c_str());
        settings.music = 1;
        queueHeadlessDialog(kTemplate, {clickItem(kIdOk)});
        EXPECT_EQ(showMusicDialog(), 1);
        EXPECT_NE(last().item(kNameEdit)->text, stored);  // the field showed U+FFFD
        EXPECT_EQ(std::string(settings.midiFile), stored);
    }
    // A name the player changed is taken as typed.
    queueHeadlessDialog(kTemplate, {enterText(kNameEdit, "/musik/neu.mid"), clickItem(kIdOk)});
    EXPECT_EQ(showMusicDialog(), 1);
    EXPECT_STREQ(settings.midiFile, "/musik/neu.mid");
}

TEST_F(AudioDialogs, MusicCommandReopensTheMusicOnlyAfterOkDuringAGame) {
    using namespace music_dialog;
    struct Case {
        bool running, ok;
        std::vector<std::string> after;  // commands after the pause
    };
    const Case cases[] = {
        {true, true, {"2 5", "open /lied.mid"}},
        {true, false, {}},
        {false, true, {"2 5"}},
    };
    for (const Case& c : cases) {
        gameRunning = c.running ? 1 : 0;
        // Set anew for each case, so the expected "2 5" does not depend on what the previous case
        // did to the player.
        musicPlayer.deviceId = 5;
        mediaLog.clear();
        std::snprintf(settings.midiFile, sizeof settings.midiFile, "/lied.mid");
        queueHeadlessDialog(kTemplate, {clickItem(kMidi), clickItem(c.ok ? kIdOk : kIdCancel)});
        onCommand(kCmdMusic);
        std::vector<std::string> after = mediaLog;
        // Removes the pause only if it comes first and goes to device 5; a pause anywhere else
        // stays in the list and fails the comparison.
        if (!after.empty() && after.front() == std::to_string(MCI_PAUSE) + " 5")
            after.erase(after.begin());  // the command's pause of a running game
        EXPECT_EQ(after, c.after) << c.running << c.ok;
    }
}

}  // namespace

namespace {

TEST_F(AudioDialogs, VolumeMovesTheGainsLiveAndAbbrechenPutsThemBack) {
    using namespace volume_dialog;
    settings.effectsVolume = 80;
    settings.musicVolume = 60;
    setMixerVolumes(80, 60);
    float effectsWhileOpen = -1, musicWhileOpen = -1;
    queueHeadlessDialog(kTemplate, {moveItem(kEffectsBar, 0), moveItem(kMusicBar, 10), observe([&] {
                                        effectsWhileOpen = mixerGains.effects.load();
                                        musicWhileOpen = mixerGains.music.load();
                                    }),
                                    clickItem(kIdCancel)});
    mainWindowProc(WM_COMMAND, kCmdVolume, 0);
    EXPECT_EQ(effectsWhileOpen, 0.0f);                    // silent while the slider is at 0
    EXPECT_FLOAT_EQ(musicWhileOpen, kMusicTrim * 0.25f);  // 50 %
    EXPECT_EQ(settings.effectsVolume, 80);
    EXPECT_EQ(settings.musicVolume, 60);
    EXPECT_FLOAT_EQ(mixerGains.effects.load(), 0.64f);
    EXPECT_FLOAT_EQ(mixerGains.music.load(), kMusicTrim * 0.36f);

    queueHeadlessDialog(kTemplate, {moveItem(kEffectsBar, 0), clickItem(kIdOk)});
    mainWindowProc(WM_COMMAND, kCmdVolume, 0);
    EXPECT_EQ(settings.effectsVolume, 0);
    EXPECT_EQ(settings.musicVolume, 60);
    EXPECT_EQ(mixerGains.effects.load(), 0.0f);
    setMixerVolumes(100, 100);
}

}  // namespace
