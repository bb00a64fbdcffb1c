#pragma once
#include <cstddef>
#include <cstdint>

#include "game/loadout.h"

// Saved games: the loadout snapshot of the level being played, with the difficulty, in a file
// of 84 bytes ("TVS1", then ten fields of signed 32-bit little-endian numbers).

constexpr std::size_t kSavedGameSize = 84;

// The last file chosen in either dialog: the full path and its file-name part (UTF-8).
extern char savePath[1024];
extern char saveTitle[256];

// A new game offers no name in the dialogs.
void clearSaveName();

// The open and save dialogs; true when the player chose a file (then in savePath/saveTitle).
bool chooseLoadFile();
bool chooseSaveFile();

// Writes loadoutSnapshot to savePath; tells the player when that failed.
void saveGameFile();

// Reads savePath into loadoutSnapshot; false (with a message, nothing changed) when the file
// cannot be opened or holds no saved game of ours.
bool loadGameFile();

// The file's bytes for a snapshot, and back.
void encodeSavedGame(const LoadoutSnapshot& snapshot, uint8_t out[kSavedGameSize]);

enum class SavedGameCheck { Valid, WrongMagic, TooShort, OutOfRange };

// Valid fills *snapshot; any other result leaves it alone. Bytes after the 84th are ignored.
SavedGameCheck decodeSavedGame(const uint8_t* data, std::size_t size, LoadoutSnapshot* snapshot);
