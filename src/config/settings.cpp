#include "config/settings.h"

#include <cstdio>
#include <cstring>

#include "platform/profile.h"

Settings settings;

namespace {

const Settings kDefaults{};

int32_t readInt(const char* key, int32_t def) {
    return getPrivateProfileInt(kSettingsSection, key, def, kSettingsFile);
}

// Out of range, or no number at all (which the integer read would take as 0), gives the default.
int32_t readInRange(const char* key, int32_t def, int32_t lowest, int32_t highest) {
    char text[16];
    getPrivateProfileString(kSettingsSection, key, "", text, sizeof text, kSettingsFile);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return def;
    const int32_t v = readInt(key, def);
    return v < lowest || v > highest ? def : v;
}

}  // namespace

void loadSettings() {
    // Hand-edited files are taken as they are, except where a value would break the clock: the
    // speed dialog divides by both speeds and the frame statistic multiplies gameSpeedUT by 50, so
    // 0 would divide by zero and a huge value would overflow; and a timer interval the timer
    // refuses would leave every game standing still. Everything else only selects nothing in a
    // dialog.
    settings.gameSpeed = readInRange("GameSpeed", kDefaults.gameSpeed, 1, 1000);
    settings.gameSpeedUT = readInRange("GameSpeedUT", kDefaults.gameSpeedUT, 1, 1000);
    settings.gameSpeedMS = readInRange("GameSpeedMS", kDefaults.gameSpeedMS, 1, 1000);
    settings.perfDisplay = readInt("PerfDisplay", kDefaults.perfDisplay);
    settings.shadows = readInt("Shadows", kDefaults.shadows);
    settings.backText = readInt("BackText", kDefaults.backText);
    settings.quickHelp = readInt("QuickHelp", kDefaults.quickHelp);
    settings.joystick = readInt("Joystick", kDefaults.joystick);
    settings.music = readInt("Music", kDefaults.music);
    getPrivateProfileString(kSettingsSection, "MidiFile", kDefaults.midiFile, settings.midiFile,
                            sizeof settings.midiFile, kSettingsFile);
    settings.soundEffects = readInt("SoundEffects", kDefaults.soundEffects);
    settings.soundEffWhen = readInt("SoundEffWhen", kDefaults.soundEffWhen);
    settings.startTrack = readInt("StartTrack", kDefaults.startTrack);
    settings.endTrack = readInt("EndTrack", kDefaults.endTrack);
    getPrivateProfileString(kSettingsSection, "CdDevice", kDefaults.cdDevice, settings.cdDevice,
                            sizeof settings.cdDevice, kSettingsFile);
    settings.zoom = readInRange("Zoom", kDefaults.zoom, 1, 4);
    settings.fullscreen = readInRange("Fullscreen", kDefaults.fullscreen, 0, 1);
    settings.effectsVolume = readInRange("EffectsVolume", kDefaults.effectsVolume, 0, 100);
    settings.musicVolume = readInRange("MusicVolume", kDefaults.musicVolume, 0, 100);
}

void collectSettingsWrites(SettingsWrites& out) {
    std::size_t used = 0;
    // Braced initialisers run in order, so each number gets the next text buffer.
    const auto number = [&](int32_t value) {
        (void)std::snprintf(out.numbers[used], sizeof out.numbers[used], "%ld",
                            static_cast<long>(value));
        return out.numbers[used++];
    };
    // Copied so that a path filled to the last byte still ends inside the buffer.
    std::memcpy(out.midiFile, settings.midiFile, sizeof out.midiFile);
    out.midiFile[kMidiFileSize - 1] = '\0';
    std::memcpy(out.cdDevice, settings.cdDevice, sizeof out.cdDevice);
    out.cdDevice[kCdDeviceSize - 1] = '\0';
    const ProfileWrite writes[kSettingsKeyCount] = {
        {"GameSpeed", number(settings.gameSpeed)},
        {"GameSpeedUT", number(settings.gameSpeedUT)},
        {"GameSpeedMS", number(settings.gameSpeedMS)},
        {"PerfDisplay", number(settings.perfDisplay)},
        {"Shadows", number(settings.shadows)},
        {"BackText", number(settings.backText)},
        {"QuickHelp", number(settings.quickHelp)},
        {"SoundEffects", number(settings.soundEffects)},
        {"SoundEffWhen", number(settings.soundEffWhen)},
        {"Joystick", number(settings.joystick)},
        {"Music", number(settings.music)},
        {"MidiFile", out.midiFile},
        {"StartTrack", number(settings.startTrack)},
        {"EndTrack", number(settings.endTrack)},
        {"Zoom", number(settings.zoom)},
        {"Fullscreen", number(settings.fullscreen)},
        {"EffectsVolume", number(settings.effectsVolume)},
        {"MusicVolume", number(settings.musicVolume)},
        {"CdDevice", out.cdDevice},
    };
    std::memcpy(out.writes, writes, sizeof writes);
    // The drive key is optional: a file without it keeps none.
    out.count = kSettingsKeyCount - (out.cdDevice[0] == '\0' ? 1 : 0);
}
