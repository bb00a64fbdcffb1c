#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/profile.h"

constexpr const char* kSettingsFile = "Quenmar.ini";
constexpr const char* kSettingsSection = "Tovrin";
constexpr int32_t kMidiFileSize = 1024;  // with the terminator
constexpr int32_t kCdDeviceSize = 1024;

// The options kept in the initialisation file, one field per key.
struct Settings {
    int32_t gameSpeed = 48;
    int32_t gameSpeedUT = 3;
    int32_t gameSpeedMS = 16;
    int32_t perfDisplay = 0;
    int32_t shadows = 1;
    int32_t backText = 1;
    int32_t quickHelp = 1;
    int32_t joystick = 0;
    int32_t music = -1;
    char midiFile[kMidiFileSize] = "";
    int32_t soundEffects = 1;
    int32_t soundEffWhen = 1;
    int32_t startTrack = 1;
    int32_t endTrack = 25;
    // The CD drive or disc image (.cue, .nrg, .toc) for CD music; empty for the default drive.
    // Written only when set.
    char cdDevice[kCdDeviceSize] = "";
    // Our own additions: the window's integer zoom (1 to 4), fullscreen (0/1) and the two
    // volumes in per cent (0 to 100), all taken in range or as their default.
    int32_t zoom = 1;
    int32_t fullscreen = 0;
    int32_t effectsVolume = 100;
    int32_t musicVolume = 100;
};

extern Settings settings;

// Read once while the main window is created. Written once when it is destroyed, by
// saveSettingsAndHighScores (store/high_scores.h), in one replacement with the high-score list.
void loadSettings();

// The keys of one save with their texts, for a save that writes them together with other keys
// of the section (the quit writes the high-score list in the same replacement).
constexpr std::size_t kSettingsKeyCount = 19;
struct SettingsWrites {
    char numbers[kSettingsKeyCount][16];
    char midiFile[kMidiFileSize];
    char cdDevice[kCdDeviceSize];
    ProfileWrite writes[kSettingsKeyCount];
    std::size_t count;  // the drive key only when it is set
};
void collectSettingsWrites(SettingsWrites& out);
