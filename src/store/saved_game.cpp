#include "store/saved_game.h"

#include <cstdio>
#include <cstring>

#include "platform/file_dialog_host.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "platform/window_host.h"

char savePath[1024] = "";
char saveTitle[256] = "";

namespace {

// Four bytes without a closing zero, so it is compared by length and not as a string.
constexpr char kMagic[4] = {'T', 'V', 'S', '1'};
constexpr char kFilter[] = "Tovrin Spielstand (*.tvs)";
constexpr char kCannotOpen[] = "Kann die Datei nicht öffnen!";
constexpr char kNotASavedGame[] =
    "Diese Datei enthält keinen gespeicherten Tovrin Spielstand!\n"
    "Möglicherweise benötigen Sie eine neuere Version von Tovrin, um diese Datei öffnen zu "
    "können.";

void putInt(uint8_t* out, int32_t v) {
    // Writes the lowest byte first on any machine: 300 becomes 44, 1, 0, 0. Shifting the unsigned
    // value keeps negative numbers well defined.
    const uint32_t u = static_cast<uint32_t>(v);
    out[0] = static_cast<uint8_t>(u);
    out[1] = static_cast<uint8_t>(u >> 8);
    out[2] = static_cast<uint8_t>(u >> 16);
    out[3] = static_cast<uint8_t>(u >> 24);
}

int32_t getInt(const uint8_t* in) {
    // Each byte is widened before the shift, because a byte of 128 or more moved up by 24 would
    // overflow an int.
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 |
                                static_cast<uint32_t>(in[3]) << 24);
}

bool within(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

// Every field indexes a table or a picture somewhere; a file that strays is not taken at all.
bool inRange(const LoadoutSnapshot& s) {
    return loadoutInRange(s.loadout) && within(s.difficulty, 0, 4);
}

void error(const char* text) {
    windowHost.messageBox(text, "Fehler", MB_OK | MB_ICONERROR);
}

// The dialog's answer becomes savePath and saveTitle. A path that does not fit is a file we
// cannot open, and the player hears so: silence would pass for a save that never happened.
bool choose(const char* title, bool save) {
    char chosen[sizeof savePath + 1];
    const FileDialogRequest request{title, kFilter, "tvs", savePath, save};
    if (!fileDialogHost.chooseFile(request, chosen, sizeof chosen)) return false;
    const std::size_t length = std::strlen(chosen);
    if (length == 0 || length >= sizeof savePath) {
        error(kCannotOpen);
        return false;
    }
    std::memcpy(savePath, chosen, length + 1);
    const char* slash = std::strrchr(savePath, '/');
    const char* name = slash != nullptr ? slash + 1 : savePath;
    std::size_t n = std::strlen(name);
    if (n >= sizeof saveTitle) n = sizeof saveTitle - 1;
    // Not in the middle of a character.
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0u) == 0x80u) --n;
    std::memcpy(saveTitle, name, n);
    saveTitle[n] = 0;
    return true;
}

}  // namespace

void clearSaveName() {
    savePath[0] = 0;
    saveTitle[0] = 0;
}

bool chooseLoadFile() {
    return choose("Spielstand laden", false);
}

bool chooseSaveFile() {
    return choose("Spielstand speichern", true);
}

void encodeSavedGame(const LoadoutSnapshot& s, uint8_t out[kSavedGameSize]) {
    std::memcpy(out, kMagic, 4);
    putInt(out + 4, s.loadout.level);
    putInt(out + 8, s.loadout.score);
    putInt(out + 12, s.loadout.energy);
    putInt(out + 16, s.loadout.lives);
    putInt(out + 20, s.loadout.range);
    putInt(out + 24, s.loadout.rangeTarget);
    // The offsets are fixed for six weapons: 28 + 24 = 52 starts the shot counts and 52 + 24 = 76
    // the weapon. Another kWeaponCount would make the blocks overlap or leave holes.
    for (int w = 0; w < kWeaponCount; ++w) putInt(out + 28 + 4 * w, s.loadout.autofire[w]);
    for (int w = 0; w < kWeaponCount; ++w) putInt(out + 52 + 4 * w, s.loadout.shotCount[w]);
    putInt(out + 76, s.loadout.weapon);
    putInt(out + 80, s.difficulty);
}

SavedGameCheck decodeSavedGame(const uint8_t* data, std::size_t size, LoadoutSnapshot* snapshot) {
    // The size test comes first so that memcmp does not read past a very short file.
    if (size < 4 || std::memcmp(data, kMagic, 4) != 0) return SavedGameCheck::WrongMagic;
    if (size < kSavedGameSize) return SavedGameCheck::TooShort;
    // Filled locally and copied out only once all checks have passed.
    LoadoutSnapshot s{};
    s.loadout.level = getInt(data + 4);
    s.loadout.score = getInt(data + 8);
    s.loadout.energy = getInt(data + 12);
    s.loadout.lives = getInt(data + 16);
    s.loadout.range = getInt(data + 20);
    s.loadout.rangeTarget = getInt(data + 24);
    for (int w = 0; w < kWeaponCount; ++w) s.loadout.autofire[w] = getInt(data + 28 + 4 * w);
    for (int w = 0; w < kWeaponCount; ++w) s.loadout.shotCount[w] = getInt(data + 52 + 4 * w);
    s.loadout.weapon = getInt(data + 76);
    s.difficulty = getInt(data + 80);
    if (!inRange(s)) return SavedGameCheck::OutOfRange;
    *snapshot = s;
    return SavedGameCheck::Valid;
}

void saveGameFile() {
    uint8_t bytes[kSavedGameSize];
    encodeSavedGame(loadoutSnapshot, bytes);
    if (!replaceFile(savePath, bytes, sizeof bytes)) error(kCannotOpen);
}

bool loadGameFile() {
    uint8_t bytes[kSavedGameSize];
    std::FILE* file = openRegularFile(savePath);
    if (file == nullptr) {
        error(kCannotOpen);
        return false;
    }
    const std::size_t length = std::fread(bytes, 1, sizeof bytes, file);
    // Has to be asked before fclose, after which the stream may not be used. A short file is no
    // read error; its length goes to decodeSavedGame, which turns it down.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error(kCannotOpen);
        return false;
    }
    // The player gets one message for all three kinds of refusal.
    if (decodeSavedGame(bytes, length, &loadoutSnapshot) != SavedGameCheck::Valid) {
        error(kNotASavedGame);
        return false;
    }
    return true;
}
