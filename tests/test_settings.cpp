#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/settings.h"
#include "fixtures/text_file.h"
#include "platform/profile.h"
#include "store/high_scores.h"

namespace fs = std::filesystem;

namespace {

// Every field changed from its default, so a field that is not read or written shows.
Settings oddSettings() {
    Settings s;
    s.gameSpeed = 30;
    s.gameSpeedUT = 2;
    s.gameSpeedMS = 15;
    s.perfDisplay = 1;
    s.shadows = 0;
    s.backText = 0;
    s.quickHelp = 0;
    s.joystick = 1;
    s.music = 2;
    std::strcpy(s.midiFile, "/home/anna/Musik/Weltraum Lied.mid");
    s.soundEffects = 0;
    s.soundEffWhen = 4;
    s.startTrack = 7;
    s.endTrack = 50;
    s.zoom = 3;
    s.fullscreen = 1;
    s.effectsVolume = 35;
    s.musicVolume = 0;
    return s;
}

// The file as the options see it: the high-score list, written in the same save, left out.
std::string withoutTheList(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(at, 2, "HS") != 0) out.append(text, at, end - at);
        at = end;
    }
    return out;
}

void expectSame(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.gameSpeed, b.gameSpeed);
    EXPECT_EQ(a.gameSpeedUT, b.gameSpeedUT);
    EXPECT_EQ(a.gameSpeedMS, b.gameSpeedMS);
    EXPECT_EQ(a.perfDisplay, b.perfDisplay);
    EXPECT_EQ(a.shadows, b.shadows);
    EXPECT_EQ(a.backText, b.backText);
    EXPECT_EQ(a.quickHelp, b.quickHelp);
    EXPECT_EQ(a.joystick, b.joystick);
    EXPECT_EQ(a.music, b.music);
    EXPECT_STREQ(a.midiFile, b.midiFile);
    EXPECT_EQ(a.soundEffects, b.soundEffects);
    EXPECT_EQ(a.soundEffWhen, b.soundEffWhen);
    EXPECT_EQ(a.startTrack, b.startTrack);
    EXPECT_EQ(a.endTrack, b.endTrack);
    EXPECT_EQ(a.zoom, b.zoom);
    EXPECT_EQ(a.fullscreen, b.fullscreen);
    EXPECT_EQ(a.effectsVolume, b.effectsVolume);
    EXPECT_EQ(a.musicVolume, b.musicVolume);
}

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(TOVRIN_TEST_TMP) + "/settings/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        setProfileDirectory(dir);
        file = dir + "/" + kSettingsFile;
        settings = Settings{};
        clearHighScores();
    }
    void TearDown() override { setProfileDirectory(""); }
    std::string dir;
    std::string file;
};

TEST_F(SettingsStore, FirstStartGivesDefaultsAndCreatesNoFile) {
    // Starting from odd values shows that loading without a file resets the fields instead of
    // leaving them alone.
    settings = oddSettings();
    loadSettings();
    expectSame(settings, Settings{});
    // The comparison with Settings{} holds for whatever defaults the struct has, so these numbers
    // pin some of them.
    EXPECT_EQ(settings.gameSpeed, 48);
    EXPECT_EQ(settings.gameSpeedUT, 3);
    EXPECT_EQ(settings.gameSpeedMS, 16);
    EXPECT_EQ(settings.music, -1);
    EXPECT_STREQ(settings.midiFile, "");
    EXPECT_EQ(settings.endTrack, 25);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsStore, SaveWritesEveryKeyInItsOrder) {
    saveSettingsAndHighScores();
    const std::string text = readText(file);
    EXPECT_NE(text.find("\nHS10Level=0\nGameSpeed=48\n"), std::string::npos) << "the list first";
    EXPECT_EQ(withoutTheList(text),
              "[Tovrin]\n"
              "GameSpeed=48\n"
              "GameSpeedUT=3\n"
              "GameSpeedMS=16\n"
              "PerfDisplay=0\n"
              "Shadows=1\n"
              "BackText=1\n"
              "QuickHelp=1\n"
              "SoundEffects=1\n"
              "SoundEffWhen=1\n"
              "Joystick=0\n"
              "Music=-1\n"
              "MidiFile=\n"
              "StartTrack=1\n"
              "EndTrack=25\n"
              "Zoom=1\n"
              "Fullscreen=0\n"
              "EffectsVolume=100\n"
              "MusicVolume=100\n");
}

TEST_F(SettingsStore, SavedValuesLoadBack) {
    const Settings saved = oddSettings();
    settings = saved;
    saveSettingsAndHighScores();
    settings = Settings{};
    loadSettings();
    expectSame(settings, saved);
}

TEST_F(SettingsStore, SaveKeepsOtherSectionsAndHighScoresAndUpdatesInPlace) {
    writeText(file,
              "[Tovrin]\r\n"
              "HS01Name=Anna\r\n"
              "gamespeed=36\r\n"
              "HS01Score=12000\r\n"
              "\r\n"
              "; von Hand\r\n"
              "[Fremd]\r\n"
              "GameSpeed=1\r\n");
    loadHighScores();
    loadSettings();
    EXPECT_EQ(settings.gameSpeed, 36);
    settings.gameSpeed = 54;
    saveSettingsAndHighScores();
    const std::string text = readText(file);
    EXPECT_EQ(text.rfind("[Tovrin]\r\nHS01Name=Anna\r\ngamespeed=54\r\nHS01Score=12000\r\n", 0),
              0u);
    EXPECT_EQ(withoutTheList(text),
              "[Tovrin]\r\n"
              "gamespeed=54\r\n"
              "GameSpeedUT=3\r\n"
              "GameSpeedMS=16\r\n"
              "PerfDisplay=0\r\n"
              "Shadows=1\r\n"
              "BackText=1\r\n"
              "QuickHelp=1\r\n"
              "SoundEffects=1\r\n"
              "SoundEffWhen=1\r\n"
              "Joystick=0\r\n"
              "Music=-1\r\n"
              "MidiFile=\r\n"
              "StartTrack=1\r\n"
              "EndTrack=25\r\n"
              "Zoom=1\r\n"
              "Fullscreen=0\r\n"
              "EffectsVolume=100\r\n"
              "MusicVolume=100\r\n"
              "\r\n"
              "; von Hand\r\n"
              "[Fremd]\r\n"
              "GameSpeed=1\r\n");
}

TEST_F(SettingsStore, HandEditedValuesAreTakenUnlessTheyBreakTheClock) {
    const struct {
        const char* line;
        int32_t Settings::*field;
        int32_t expected;
    } cases[] = {
        {"GameSpeed=0", &Settings::gameSpeed, 48},
        {"GameSpeed=-6", &Settings::gameSpeed, 48},
        {"GameSpeed=1001", &Settings::gameSpeed, 48},
        {"GameSpeed=1", &Settings::gameSpeed, 1},
        {"GameSpeed=1000", &Settings::gameSpeed, 1000},
        {"GameSpeed=31", &Settings::gameSpeed, 31},
        {"GameSpeedUT=0", &Settings::gameSpeedUT, 3},
        {"GameSpeedUT=-1", &Settings::gameSpeedUT, 3},
        {"GameSpeedUT=99999999999", &Settings::gameSpeedUT, 3},
        {"GameSpeedUT=5", &Settings::gameSpeedUT, 5},
        {"GameSpeedUT=1000", &Settings::gameSpeedUT, 1000},
        {"GameSpeedMS=0", &Settings::gameSpeedMS, 16},
        {"GameSpeedMS=-1", &Settings::gameSpeedMS, 16},
        {"GameSpeedMS=100000000", &Settings::gameSpeedMS, 16},
        {"GameSpeedMS=1001", &Settings::gameSpeedMS, 16},
        {"GameSpeedMS=1", &Settings::gameSpeedMS, 1},
        {"GameSpeedMS=1000", &Settings::gameSpeedMS, 1000},
        {"GameSpeedMS=22", &Settings::gameSpeedMS, 22},
        {"SoundEffWhen=7", &Settings::soundEffWhen, 7},
        {"Joystick=abc", &Settings::joystick, 0},
        {"Joystick=1x", &Settings::joystick, 1},
        {"Music=-1", &Settings::music, -1},
        {"StartTrack=60", &Settings::startTrack, 60},
        {"EndTrack=", &Settings::endTrack, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        writeText(file, std::string("[Tovrin]\n") + c.line + "\n");
        settings = Settings{};
        loadSettings();
        EXPECT_EQ(settings.*c.field, c.expected);
    }
}

TEST_F(SettingsStore, DisplayAndVolumeKeysOutOfRangeOrJunkGiveTheirDefaults) {
    const struct {
        const char* line;
        int32_t Settings::*field;
        int32_t expected;
    } cases[] = {
        {"Zoom=3", &Settings::zoom, 3},
        {"Zoom=4", &Settings::zoom, 4},
        {"Zoom=0", &Settings::zoom, 1},
        {"Zoom=5", &Settings::zoom, 1},
        {"Zoom=-2", &Settings::zoom, 1},
        {"Zoom=zwei", &Settings::zoom, 1},
        {"Zoom=", &Settings::zoom, 1},
        {"Zoom=2x", &Settings::zoom, 2},
        {"Fullscreen=1", &Settings::fullscreen, 1},
        {"Fullscreen=2", &Settings::fullscreen, 0},
        {"Fullscreen=ja", &Settings::fullscreen, 0},
        {"EffectsVolume=0", &Settings::effectsVolume, 0},
        {"EffectsVolume=55", &Settings::effectsVolume, 55},
        {"EffectsVolume=101", &Settings::effectsVolume, 100},
        {"EffectsVolume=-5", &Settings::effectsVolume, 100},
        {"EffectsVolume=laut", &Settings::effectsVolume, 100},
        {"MusicVolume= 40", &Settings::musicVolume, 40},
        {"MusicVolume=", &Settings::musicVolume, 100},
        {"MusicVolume=99999999999", &Settings::musicVolume, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        writeText(file, std::string("[Tovrin]\n") + c.line + "\n");
        settings = Settings{};
        loadSettings();
        EXPECT_EQ(settings.*c.field, c.expected);
    }
}

TEST_F(SettingsStore, LongMidiFileIsCutOnLoadAndWrittenBackCut) {
    const std::string path = "/" + std::string(1100, 'm');
    writeText(file, "[Tovrin]\nMusic=-1\nMidiFile=" + path + "\n");
    loadSettings();
    EXPECT_EQ(std::string(settings.midiFile), path.substr(0, 1023));
    EXPECT_EQ(settings.music, -1);  // a chosen file keeps "not chosen yet" as it is
    saveSettingsAndHighScores();
    const std::string text = readText(file);
    EXPECT_NE(text.find("\nMusic=-1\n"), std::string::npos);
    EXPECT_NE(text.find("\nMidiFile=" + path.substr(0, 1023) + "\n"), std::string::npos);
    EXPECT_EQ(text.find(path.substr(0, 1024)), std::string::npos);
}

TEST_F(SettingsStore, MidiFileFilledToTheLastByteIsWrittenWithinItsBuffer) {
    std::memset(settings.midiFile, 'x', sizeof settings.midiFile);  // no terminator at all
    saveSettingsAndHighScores();
    EXPECT_NE(readText(file).find("\nMidiFile=" + std::string(1023, 'x') + "\n"),
              std::string::npos);
}

}  // namespace
