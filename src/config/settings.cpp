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

void writeInt(const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    writePrivateProfileString(kSettingsSection, key, text, kSettingsFile);
}

}  // namespace

void loadSettings() {
    settings.gameSpeed = readInt("GameSpeed", kDefaults.gameSpeed);
    settings.gameSpeedUT = readInt("GameSpeedUT", kDefaults.gameSpeedUT);
    settings.gameSpeedMS = readInt("GameSpeedMS", kDefaults.gameSpeedMS);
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

    // Hand-edited files are taken as they are, except where a value would break arithmetic: the
    // speed dialog divides by both and the frame statistic multiplies gameSpeedUT by 50, so 0 would
    // divide by zero and a huge value would overflow. Everything else only selects nothing in a
    // dialog or fails visibly later (a bad timer interval gets its message when the clock starts).
    if (settings.gameSpeed < 1 || settings.gameSpeed > 1000)
        settings.gameSpeed = kDefaults.gameSpeed;
    if (settings.gameSpeedUT < 1 || settings.gameSpeedUT > 1000) {
        settings.gameSpeedUT = kDefaults.gameSpeedUT;
    }
}

void saveSettings() {
    writeInt("GameSpeed", settings.gameSpeed);
    writeInt("GameSpeedUT", settings.gameSpeedUT);
    writeInt("GameSpeedMS", settings.gameSpeedMS);
    writeInt("PerfDisplay", settings.perfDisplay);
    writeInt("Shadows", settings.shadows);
    writeInt("BackText", settings.backText);
    writeInt("QuickHelp", settings.quickHelp);
    writeInt("SoundEffects", settings.soundEffects);
    writeInt("SoundEffWhen", settings.soundEffWhen);
    writeInt("Joystick", settings.joystick);
    writeInt("Music", settings.music);
    // Copied so that a path filled to the last byte still ends inside the buffer.
    char midiFile[kMidiFileSize];
    std::memcpy(midiFile, settings.midiFile, sizeof midiFile);
    midiFile[kMidiFileSize - 1] = '\0';
    writePrivateProfileString(kSettingsSection, "MidiFile", midiFile, kSettingsFile);
    writeInt("StartTrack", settings.startTrack);
    writeInt("EndTrack", settings.endTrack);
}
