#pragma once
#include <cstdint>

// The menu bar "MENU_1" as data: popups, items with their command ids and texts (with their
// mnemonics), separators and the input-device submenu. The window builds its menu from it.
enum class MenuEntryKind : uint8_t { Popup, Item, Separator, SubmenuBegin, SubmenuEnd, PopupEnd };

struct MenuEntry {
    MenuEntryKind kind;
    int32_t id;        // command id of an item, 0 otherwise
    const char* text;  // UTF-8
    bool grey;         // starts disabled
};

extern const MenuEntry kMainMenu[];
extern const int32_t kMainMenuCount;

// Every command id is below this, so a window can keep its menu items in arrays of this size.
constexpr int32_t kMenuIdLimit = 400;

// Command ids the program refers to by name.
enum MenuCommand : int32_t {
    kCmdNewGame = 101,
    kCmdLoadGame = 102,
    kCmdSaveGame = 103,
    kCmdHighScores = 104,
    kCmdRestartLevel = 105,
    kCmdQuit = 120,
    kCmdSpeed = 201,
    kCmdKeyboard = 211,
    kCmdJoystick = 212,
    kCmdSoundEffects = 241,
    kCmdMusic = 242,
    kCmdCentreWindow = 291,
    kCmdHelpContents = 301,
    kCmdHelpOnHelp = 303,
    kCmdQuickHelp = 305,
    kCmdAbout = 310,
    kCmdCheats = 320,
    kCmdHelpPowerUps = 330,
    // Our own additions, above every id of the original menu.
    kCmdFullscreen = 350,
    kCmdZoom1 = 351,  // to kCmdZoom1 + 3 for 4x
    kCmdVolume = 360,
};
constexpr int32_t kMostZoom = 4;

// What a playback leaves out (greyed, and refused if sent): it plays one recorded game, which
// nothing may change.
constexpr int32_t kPlaybackBlockedCommands[] = {kCmdNewGame,  kCmdLoadGame,     kCmdSaveGame,
                                                kCmdCheats,   kCmdRestartLevel, kCmdKeyboard,
                                                kCmdJoystick, kCmdSpeed};
